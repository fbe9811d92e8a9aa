#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "PurchaseFixture.h"
#include "core/ProgramClock.h"
#include "purchase/IpatVoteRec.h"
#include "purchase/VoteRaceDay.h"
#include "support/MachineZone.h"

namespace kestrova::test {
namespace {

using namespace kaime;

// Sunday 15 March 2026, 中山 11R.
constexpr const char* kSunday = "2026031506020611";

// The moment Japan's clock shows 2026-03-dd hh:mm:ss.
std::time_t march(int day, int hour, int minute = 0, int second = 0) {
    return JapanMoment(2026, 3, day, hour, minute, second);
}

// Whether a race may be voted is Japan's today or tomorrow by the clock, never the machine's date:
// each case is tried with the machine in Japan's zone, in UTC and in New York (summer time from
// 8 March 2026), where some of these moments fall on another date.
TEST(VoteRaceDay, OnlyJapansTodayAndTomorrowAreVoted) {
    struct Case {
        const char* what;
        std::time_t now;
        bool votes;
    } const cases[] = {
        {"the race day, morning", march(15, 10), true},
        {"the race day, 00:00:00", march(15, 0), true},
        {"the race day, 23:59:59", march(15, 23, 59, 59), true},
        {"Saturday evening, Sunday's race", march(14, 18, 30), true},
        {"Saturday 23:59", march(14, 23, 59), true},
        {"Saturday 00:30 (Friday in UTC and New York)", march(14, 0, 30), true},
        {"Friday 23:59:59, two days ahead", march(13, 23, 59, 59), false},
        {"Monday 00:00, yesterday's race", march(16, 0), false},
        {"Monday 08:00 (still Sunday in UTC and New York)", march(16, 8), false},
        {"Monday evening", march(16, 19), false},
        {"a week later, the same weekday", march(22, 11), false},
        {"a week earlier, next week's race", march(8, 11), false},
        {"a week earlier, the evening before", march(7, 18), false},
        {"a year later, the same date", JapanMoment(2027, 3, 15, 11, 0, 0), false},
    };
    for (const char* zone : {"JST-9", MachineZone::kUtc, MachineZone::kNewYork}) {
        MachineZone machine(zone);
        for (const Case& c : cases)
            EXPECT_EQ(IsVoteDayRace(kSunday, c.now), c.votes) << c.what << " (TZ " << zone << ")";
    }
    // A key whose date is no calendar date is never on sale.
    EXPECT_FALSE(IsVoteDayRace("2026023006020611", JapanMoment(2026, 2, 28, 11, 0, 0)));
    EXPECT_FALSE(IsVoteDayRace("2026022906020611", JapanMoment(2026, 2, 28, 11, 0, 0)));
    EXPECT_FALSE(IsVoteDayRace("", march(15, 10)));
}

TEST(VoteRaceDay, TheRefusalNamesTheRaceAndItsDate) {
    EXPECT_EQ(VoteDayRefusalText(kSunday),
              "中山11R（2026年3月15日(日)）は本日・明日のレースではないため、IPAT投票できません。");
    EXPECT_EQ(VoteDayRefusalText("2024060105030501"),
              "東京1R（2024年6月1日(土)）は本日・明日のレースではないため、IPAT投票できません。");
    // Only pending records count: a record already taken (-1 or 9) of another day is not refused.
    std::vector<IpatVoteRec> records(3);
    records[0].RaceKey = records[1].RaceKey = records[2].RaceKey = kSunday;
    EXPECT_EQ(VoteDayRefusal(records, march(15, 10)), "");
    records[1].RaceKey = "2026030806020611";
    EXPECT_EQ(VoteDayRefusal(records, march(15, 10)),
              "中山11R（2026年3月8日(日)）は本日・明日のレースではないため、IPAT投票できません。");
    records[1].VoteStat = -1;
    EXPECT_EQ(VoteDayRefusal(records, march(15, 10)), "");
}

// Counts what the vote handed over; accepts every record.
class CountingRunner : public IpatVoteRunner {
public:
    int runs = 0;
    int listsTold = 0;
    int finishes = 0;
    bool run(std::vector<IpatVoteRec>& records) override {
        ++runs;
        for (auto& r : records) {
            r.VoteStat = 9;
            r.AcctNo = "1";
            r.UkeNo = "0001";
            r.VoteTime = ProgramTimeText();
        }
        return true;
    }
    void listOfVote(const Grid&) override { ++listsTold; }
    void finish(bool) override { ++finishes; }
};

class VoteDayTest : public PurchaseTest {
protected:
    // Every cell of the purchase list, to tell that a refusal changed none.
    std::vector<std::string> cells() const {
        std::vector<std::string> out;
        const Grid& g = area.GridKaimeLst();
        for (int r = 0; r < g.rows(); ++r)
            for (int c = 0; c < g.cols(); ++c) out.push_back(g.text(r, c));
        return out;
    }
    // Every file under the install folder with its bytes.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir()))
            out[e.path().string()] = e.is_regular_file() ? readFile(e.path().string()) : "<folder>";
        return out;
    }
    CountingRunner runner;
};

// The bet window's vote of the fixture's race (Saturday 1 June 2024, 東京 11R) at moments around
// it, in both voting modes: a race of another day gets the box naming it and nothing else happens:
// the runner (journal, browser, IPAT) is never reached and the list and every file stay as they were.
TEST_F(VoteDayTest, AVoteOfARaceOfAnotherDayIsRefusedBeforeAnythingIsSent) {
    const std::string refusal =
        "東京11R（2024年6月1日(土)）は本日・明日のレースではないため、IPAT投票できません。";
    struct Case {
        const char* what;
        std::time_t now;
        bool votes;
    } const cases[] = {
        {"the race day", JapanMoment(2024, 6, 1, 10, 0, 0), true},
        {"Friday evening, Saturday's race", JapanMoment(2024, 5, 31, 19, 0, 0), true},
        {"Friday 23:59", JapanMoment(2024, 5, 31, 23, 59, 0), true},
        {"the race day 23:59", JapanMoment(2024, 6, 1, 23, 59, 0), true},
        {"Sunday 00:00, yesterday's race", JapanMoment(2024, 6, 2, 0, 0, 0), false},
        {"Sunday afternoon", JapanMoment(2024, 6, 2, 15, 0, 0), false},
        {"a week later, the same weekday", JapanMoment(2024, 6, 8, 11, 0, 0), false},
        {"a week earlier", JapanMoment(2024, 5, 25, 11, 0, 0), false},
    };
    MachineZone machine(MachineZone::kNewYork);
    for (int mode : {1, 0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (mode ? ", confirm voting" : ", automatic voting"));
            area.KaimeCls();
            addWithOdds({"2.0", "3.0"});
            for (int r = 1; r < area.GridKaimeLst().rows(); ++r) setCell(r, kStake, "100");
            std::error_code ec;
            std::filesystem::remove(path("appdata/IpatLst/2024060105030511.lst"), ec);
            IpatVoteMode = static_cast<int16_t>(mode);
            SetProgramClock([now = c.now] { return now; });
            const auto cellsBefore = cells();
            const auto filesBefore = files();
            runner = CountingRunner();
            box.clear();
            box.setNextAnswer(mb::kResultYes);
            area.cmdIpatGo_Click(runner);
            if (c.votes) {
                EXPECT_EQ(runner.runs, 1);
                EXPECT_EQ(column(kVoteMark), (std::vector<std::string>{"済", "済"}));
                continue;
            }
            ASSERT_EQ(shown().size(), 2u);
            EXPECT_EQ(shown().back(), refusal);
            EXPECT_EQ(runner.runs, 0);
            EXPECT_EQ(runner.listsTold, 0);
            EXPECT_EQ(runner.finishes, 0);
            EXPECT_TRUE(IpatVoteList.empty());
            EXPECT_EQ(cells(), cellsBefore);
            EXPECT_EQ(files(), filesBefore);
            // The simulated vote is not the IPAT's: it records the race whatever its day.
            box.clear();
            box.setNextAnswer(mb::kResultYes);
            area.cmdIpatSim_Click();
            EXPECT_EQ(column(kVoteMark), (std::vector<std::string>{"仮", "仮"}));
        }
    }
}

}  // namespace
}  // namespace kestrova::test
