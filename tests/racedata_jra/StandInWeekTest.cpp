// The stand-in JRA site's week, read by the program's own client and parsers: results, refunds and
// final odds of every race of the finished day, the sale day's results under the stand-in clock,
// and an earlier meeting week.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <map>

#include "core/Encoding.h"
#include "core/Globals.h"
#include "core/Grid.h"
#include "core/HtmlDocument.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "racedata/jra/RaceResultParser.h"
#include "racedata/jra/TanPukuOddsParser.h"
#include "racedata/jra/cJRA.h"
#include "sites/SiteServer.h"
#include "sites/StandInWeek.h"
#include "support/LogSandbox.h"

namespace kestrova {
namespace {

// Keeps the last result and win/place odds page and whether the walk ended with its closing event.
class PageHolder : public JraEvents {
public:
    std::string result, odds;
    bool resultOff = false;
    void SetRaceRestAuto(std::string& html, bool&) override { result = html; }
    void SetRaceRestAutoOff() override { resultOff = true; }
    void SetGridOzTanPuku(ResponseStream& s, bool&) override { odds = Cp932ToUtf8(s.body); }
};

// What the program reads of one race: runner rows (place, number) and refund rows (type, combination).
struct ReadRace {
    int found = 0;
    bool closed = false;  // the walk ended normally (no failed request)
    std::vector<std::pair<std::string, std::string>> runners;
    std::multimap<std::string, std::string> refunds;
    std::string kaisaiKey, raceNo;
};

class StandInWeekTest : public test::LogSandbox {
protected:
    void SetUp() override {
        LogSandbox::SetUp();
        ASSERT_NO_FATAL_FAILURE(startWith({}));
    }
    void TearDown() override {
        m_sites.stop();
        LogSandbox::TearDown();
    }
    void startWith(const std::map<std::string, std::string>& switches) {
        m_sites.stop();
        m_sites.options().switches = switches;
        ASSERT_TRUE(m_sites.start({sites::Site::Jra}));
        ASSERT_TRUE(m_sites.writeSysHost(IniFilePath(), false));
    }
    static std::string clockAt(const std::string& time) {
        return time + "@" + std::to_string(static_cast<long long>(std::time(nullptr)));
    }

    ReadRace readResult(const std::string& raceKey) {
        PageHolder holder;
        AutoRaceKey = raceKey;
        ReadRace out;
        out.found = cJRA(holder).GetRaceRestAuto();
        out.closed = holder.resultOff;
        if (holder.result.empty()) return out;
        Grid grid(1, 17, 0, 0);
        int32_t row = 0;
        ParseRaceResult(holder.result, grid, row, "test");
        for (int r = 1; r < grid.rows(); ++r) {
            out.kaisaiKey = grid.text(r, 0);
            out.raceNo = grid.text(r, 1);
            // Refund rows carry the amount ("400円") in column 4, runner rows the horse number.
            if (grid.text(r, 4).find("円") != std::string::npos)
                out.refunds.insert({grid.text(r, 2), grid.text(r, 3)});
            else
                out.runners.push_back({grid.text(r, 2), grid.text(r, 4)});
        }
        return out;
    }

    sites::StandInSites m_sites;
};

std::vector<std::string> placesOf(const ReadRace& race, const std::string& place) {
    std::vector<std::string> numbers;
    for (const auto& [p, n] : race.runners)
        if (p == place) numbers.push_back(n);
    return numbers;
}

size_t count(const ReadRace& race, const std::string& type) {
    return race.refunds.count(type);
}

TEST_F(StandInWeekTest, EveryRaceOfTheFinishedDayHasItsResultRefundsAndFinalOdds) {
    const std::vector<sites::WeekRace> day = sites::ReadWeekDay(m_sites.options(), "20260321");
    ASSERT_EQ(day.size(), 36u);
    for (const sites::WeekRace& race : day) {
        SCOPED_TRACE(race.raceKey);
        const ReadRace read = readResult(race.raceKey);
        ASSERT_EQ(read.found, 1);
        EXPECT_EQ(read.kaisaiKey, race.raceKey.substr(0, 14));
        EXPECT_EQ(read.raceNo, race.raceKey.substr(14, 2));
        EXPECT_EQ(read.runners.size(), race.runners.size());
        for (const char* type : {"単勝", "複勝", "枠連", "ワイド", "馬連", "馬単", "３連複", "３連単"})
            EXPECT_GE(count(read, type), 1u) << type;
        // The winner's number is the win refund's combination.
        std::vector<std::string> winners = placesOf(read, "1"), paid;
        for (auto [at, end] = read.refunds.equal_range("単勝"); at != end; ++at) paid.push_back(at->second);
        std::sort(winners.begin(), winners.end());
        std::sort(paid.begin(), paid.end());
        EXPECT_EQ(paid, winners);
        EXPECT_GE(count(read, "複勝"), 3u);

        PageHolder holder;
        CurRaceKey = race.raceKey;
        ASSERT_GT(cJRA(holder).GetGridOzTanPuku(), 0);
        HtmlDocument doc;
        ASSERT_TRUE(doc.load(holder.odds, "UTF-8"));
        Grid odds(1, 15, 0, 0);
        int32_t row = 0;
        ParseTanPukuOdds(doc, odds, row, "test");
        EXPECT_EQ(odds.rows(), static_cast<int>(race.runners.size()) + 1);
        EXPECT_EQ(odds.text(1, 0), race.raceKey.substr(0, 14));
    }
}

// The rarer outcomes: a dead heat for first and for third place, a scratched horse whose bets are
// returned (no refund line names it).
TEST_F(StandInWeekTest, DeadHeatsAndAScratchedHorse) {
    const struct {
        const char* race;
        const char* place;  // the place two horses share
        std::map<std::string, size_t> lines;
    } ties[] = {
        {"2026032106020711", "1", {{"単勝", 2}, {"複勝", 3}, {"馬連", 1}, {"馬単", 2}, {"３連複", 1}, {"３連単", 2}}},
        {"2026032109010911", "3", {{"単勝", 1}, {"複勝", 4}, {"ワイド", 5}, {"馬単", 1}, {"３連複", 2}, {"３連単", 2}}},
    };
    for (const auto& t : ties) {
        SCOPED_TRACE(t.race);
        const ReadRace read = readResult(t.race);
        EXPECT_EQ(placesOf(read, t.place).size(), 2u);
        for (const auto& [type, n] : t.lines) EXPECT_EQ(count(read, type), n) << type;
    }

    const ReadRace scratched = readResult("2026032107010311");
    const std::vector<std::string> out = placesOf(scratched, "取消");
    ASSERT_EQ(out.size(), 1u);
    for (const auto& [type, combination] : scratched.refunds) {
        std::string padded = "-" + combination + "-";
        EXPECT_EQ(padded.find("-" + std::to_string(std::stoi(out[0])) + "-"), std::string::npos) << type;
    }
}

// Under the clock a race of the sale day has its result five minutes after its post time; a race
// whose result is not out is not listed (no failed request). Without the clock the sale day shows
// the one real result page.
TEST_F(StandInWeekTest, TheClockBringsEachResultOfTheSaleDayAfterItsPostTime) {
    const struct {
        const char* clock;  // "" : no clock
        const char* race;
        bool out;
    } cases[] = {
        {"", "2026032206020811", true},                  // the real page, 15:30
        {"", "2026032206020812", false},
        {"", "2026032209011001", false},
        {"2026-03-22T15:34", "2026032206020811", false},
        {"2026-03-22T15:35", "2026032206020811", true},
        {"2026-03-22T15:35", "2026032206020812", false},
        {"2026-03-22T10:05", "2026032209011001", true},  // 阪神1R, 10:00
        {"2026-03-22T10:04", "2026032209011001", false},
        {"2026-03-21T23:59", "2026032206020801", false},
        {"2026-03-23T09:00", "2026032207010412", true},
        {"2026-03-22T09:00", "2026032106020712", true},  // the day before is finished
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.clock) + " " + c.race);
        ASSERT_NO_FATAL_FAILURE(
            startWith(*c.clock ? std::map<std::string, std::string>{{"clock", clockAt(c.clock)}}
                               : std::map<std::string, std::string>{}));
        const ReadRace read = readResult(c.race);
        EXPECT_EQ(read.found, c.out ? 1 : 0);
        EXPECT_TRUE(read.closed);
        EXPECT_EQ(read.runners.empty(), !c.out);
    }
    // The sale day's real result page is the one served for 中山11R.
    ASSERT_NO_FATAL_FAILURE(startWith({}));
    const ReadRace real = readResult("2026032206020811");
    ASSERT_EQ(real.refunds.count("単勝"), 1u);
    EXPECT_EQ(real.refunds.find("単勝")->second, "10");
}

TEST_F(StandInWeekTest, AnEarlierMeetingWeekIsServed) {
    for (const char* dayKey : {"20260314", "20260315"}) {
        const std::vector<sites::WeekRace> day = sites::ReadWeekDay(m_sites.options(), dayKey);
        ASSERT_EQ(day.size(), 36u) << dayKey;
        const ReadRace read = readResult(day.back().raceKey);
        EXPECT_EQ(read.found, 1) << dayKey;
        EXPECT_EQ(read.runners.size(), day.back().runners.size());
    }
    for (const char* page : {"SCA20260315.html", "SCB20260314.html", "SYB20260315.html"})
        EXPECT_FALSE(sites::ReadDataFile(m_sites.options(), std::string("vendor/bgmdata/") + page).empty()) << page;
}

TEST(StandInClock, ReadsItsSwitch) {
    const struct {
        const char* value;
        bool valid;
        const char* day;
        int minute;
    } cases[] = {
        {"2026-03-22T11:20@0", true, "20260322", 11 * 60 + 20},
        {"2026-03-22T11:20", true, "20260322", 11 * 60 + 20},
        {"2026-03-22 11:20", false, "", 0},
        {"2026-13-22T11:20", false, "", 0},
        {"2026-03-22T24:00", false, "", 0},
        {"2026-03-22T11:20@", false, "", 0},
        {"2026-03-22T11:20@12x", false, "", 0},
        {"11:20", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        sites::SiteOptions options;
        std::string value = c.value;
        // "@0" is the start of 1970: anchor it to now instead, so the clock shows the time given.
        if (value.ends_with("@0")) value = value.substr(0, value.size() - 1) + std::to_string(std::time(nullptr));
        options.switches["clock"] = value;
        const auto clock = sites::StandInClock::FromOptions(options);
        ASSERT_EQ(clock.has_value(), c.valid);
        if (!clock) continue;
        EXPECT_EQ(clock->dayKey(), c.day);
        EXPECT_NEAR(clock->minuteOfDay(), c.minute, 1);
    }
}

}  // namespace
}  // namespace kestrova
