// The demo week's whole loop under the stand-in clock: a list voted before the race, the race's
// result coming out after its post time, the refund fetch reading it and the purchase history
// settling the list.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "core/IniFile.h"
#include "core/Paths.h"
#include "purchase/PurchaseFixture.h"
#include "racedata/jra/cJRA.h"
#include "racefiles/PurchaseHistory.h"
#include "sites/SiteServer.h"
#include "sites/StandInWeek.h"
#include "ui/main/RefundFetch.h"

namespace kestrova::test {
namespace {

using namespace kaime;

// 中山6R of the sale day, post time 12:45: its result is out from 12:50.
constexpr const char* kRace = "2026032206020806";

class DemoWeekLoopTest : public PurchaseTest {
protected:
    void SetUp() override {
        PurchaseTest::SetUp();
        CurRaceKey = kRace;
        host.race = kRace;
        std::filesystem::create_directories(path("appdata/DividendLst"));
    }
    void TearDown() override {
        m_sites.stop();
        PurchaseTest::TearDown();
    }
    // The JRA stand-in with its clock at `time` on the sale day from now on.
    void jraSiteAt(const std::string& time) {
        m_sites.stop();
        m_sites.options().switches["clock"] =
            "2026-03-22T" + time + "@" + std::to_string(static_cast<long long>(std::time(nullptr)));
        ASSERT_TRUE(m_sites.start({sites::Site::Jra}));
        ASSERT_TRUE(m_sites.writeSysHost(IniFilePath(), false));
    }
    Grid history(int32_t& count) {
        Grid g(1, hist::kColumns, 1, 0);
        EXPECT_TRUE(VoteCsvHist(g, "", "", "", "----", count));
        return g;
    }

    sites::StandInSites m_sites;
};

TEST_F(DemoWeekLoopTest, AListVotedBeforeTheRaceIsSettledOnceItsResultIsOut) {
    // A simulated vote of 100 yen on the win of every runner, at 12:40.
    ASSERT_NO_FATAL_FAILURE(jraSiteAt("12:40"));
    std::vector<std::string> lines;
    for (const sites::WeekRace& race : sites::ReadWeekDay(m_sites.options(), "20260322"))
        if (race.raceKey == kRace)
            for (const sites::WeekRunner& r : race.runners) lines.push_back(r.number);
    ASSERT_GE(lines.size(), 8u);
    add(lines, 0);
    ASSERT_EQ(area.GridKaimeLst().rows(), static_cast<int>(lines.size()) + 1);
    for (int r = 1; r < area.GridKaimeLst().rows(); ++r) setCell(r, kStake, "100");
    box.setNextAnswer(mb::kResultYes);
    area.cmdIpatSim_Click();
    ASSERT_TRUE(std::filesystem::exists(path(std::string("appdata/IpatLst/") + kRace + ".lst")));

    // Before the result is out the race is not final and nothing is paid.
    RefundFetch fetch(cJRA::Factory());
    EXPECT_EQ(fetch.FetchRace(kRace), RefundStatus::NotFinal);
    int32_t count = 0;
    Grid before = history(count);
    ASSERT_EQ(count, static_cast<int32_t>(lines.size()));
    for (int r = 1; r <= count; ++r) EXPECT_EQ(before.text(r, hist::kPayout), "0") << r;

    // Five minutes after the post time the result is out: the fetch writes the refunds and the
    // history pays the winner's stake times its refund.
    ASSERT_NO_FATAL_FAILURE(jraSiteAt("12:51"));
    ASSERT_EQ(fetch.FetchRace(kRace), RefundStatus::Fetched);
    std::string winner, refund;
    for (int r = 1; r < fetch.GridRaceRestAuto.rows(); ++r)
        if (fetch.GridRaceRestAuto.text(r, 2) == "単勝") {
            winner = fetch.GridRaceRestAuto.text(r, 3);
            refund = fetch.GridRaceRestAuto.text(r, 4);  // "1,230円"
        }
    ASSERT_FALSE(winner.empty());
    refund = refund.substr(0, refund.find("円"));
    Grid after = history(count);
    int hits = 0;
    for (int r = 1; r <= count; ++r) {
        const bool won = std::stoi(after.text(r, hist::kKumi)) == std::stoi(winner);
        SCOPED_TRACE(after.text(r, hist::kKumi));
        EXPECT_EQ(after.text(r, hist::kStatus), won ? "的中" : "外れ");
        EXPECT_EQ(after.text(r, hist::kPayout), won ? refund : "0");
        hits += won;
    }
    EXPECT_EQ(hits, 1);
}

}  // namespace
}  // namespace kestrova::test
