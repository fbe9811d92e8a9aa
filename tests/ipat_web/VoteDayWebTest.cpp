// A vote of a race of another day against the stand-in IPAT site, which sells this Sunday's
// 中山 (2026-03-22): its vote page names the meeting "中山(日)", so a bet of last Sunday's 中山11R
// or of next Sunday's would be entered there as this Sunday's race.
#include <gtest/gtest.h>

#include "VoteWebFixture.h"
#include "ipat/IpatAccounts.h"
#include "ipat/IpatJournal.h"
#include "ipat/IpatVoteDriver.h"
#include "support/MachineZone.h"
#include "ui/ipat/QtIpatBrowser.h"

namespace kestrova::test {
namespace {

constexpr const char* kLastSunday = "2026031506020611";  // 中山 11R a week before the sale day
constexpr const char* kNextSunday = "2026032906021011";  // 中山 11R a week after
const std::vector<Bet> kBets = {{0, "03", 2}, {3, "01－05", 5}};

class VoteDayWebTest : public IpatVoteWebTest {
protected:
    // Nothing bought, nothing kept: the ledger is empty, no purchase list or journal pass was
    // written for the race, and the site was not even logged in to.
    void proveNothingBought(const std::string& race, int loginsBefore) {
        EXPECT_TRUE(Suite().ipat->ledger().purchases().empty());
        EXPECT_TRUE(Suite().ipat->ledger().bets().empty());
        EXPECT_EQ(Suite().ipat->logins(), loginsBefore);
        EXPECT_FALSE(std::filesystem::exists(RaceFilePaths::Vote(race)));
        EXPECT_TRUE(IpatJournal::Default().current().empty());
        EXPECT_FALSE(IpatBusy::active());
    }
    static std::string refusalOf(const std::string& race) {
        return race == kLastSunday
                   ? "中山11R（2026年3月15日(日)）は本日・明日のレースではないため、IPAT投票できません。"
                   : "中山11R（2026年3月29日(日)）は本日・明日のレースではないため、IPAT投票できません。";
    }
};

// The bet window's IPAT vote of last Sunday's and next Sunday's race, automatic and confirm: the
// box names the race and its date, and nothing reaches the site. The same bets of the sale day's
// race are then bought as usual.
TEST_F(VoteDayWebTest, TheBetWindowsVoteOfAnotherWeeksRaceBuysNothing) {
    for (const char* race : {kLastSunday, kNextSunday}) {
        for (int16_t mode : {int16_t{0}, int16_t{1}}) {
            SCOPED_TRACE(std::string(race) + (mode ? " confirm" : " automatic"));
            IpatVoteMode = mode;
            area.KaimeCls();
            FillVoteGrid(grid, race, kBets);
            const int logins = Suite().ipat->logins();
            boxes.clear();
            votePatiently();
            ASSERT_FALSE(boxTexts().empty());
            EXPECT_EQ(boxTexts().back(), refusalOf(race));
            EXPECT_EQ(unvotedRows(), 2);
            proveNothingBought(race, logins);
        }
    }
    IpatVoteMode = 0;
    area.KaimeCls();
    fill(kBets);
    votePatiently();
    EXPECT_EQ(unvotedRows(), 0) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(ledgerBets(), listBets());
}

// The vote driver refuses on its own, whoever calls it: the runner handed last week's records
// directly, and the driver in confirm voting, log in nowhere and enter nothing.
TEST_F(VoteDayWebTest, TheVoteDriverRefusesARaceOfAnotherDayBeforeLoggingIn) {
    IpatVoteMode = 0;
    auto records = VoteRecords(kLastSunday, kBets);
    const int logins = Suite().ipat->logins();
    boxes.clear();
    patientRunner.run(records);
    patientRunner.finish(true);
    flush();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{refusalOf(kLastSunday)});
    for (const auto& r : records) EXPECT_EQ(r.VoteStat, 0);
    proveNothingBought(kLastSunday, logins);

    QtIpatBrowser browser;
    IpatJournal journal = IpatJournal::Default();
    IpatVoteDriver driver(browser, journal, IpatVoteSettings{1, "1", ipat_account::MemberTag("1")},
                          kPatientTimeouts);
    auto next = VoteRecords(kNextSunday, kBets);
    boxes.clear();
    driver.BrExec(next, {});
    EXPECT_EQ(IpatVoteOK, 0);
    EXPECT_EQ(IpatErrMsg, refusalOf(kNextSunday));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{refusalOf(kNextSunday)});
    for (const auto& r : next) EXPECT_EQ(r.VoteStat, 0);
    proveNothingBought(kNextSunday, logins);
}

// A vote at Japan's 00:00 of the day after the sale day: the sale day's race is yesterday's, and
// the program's clock is what tells it, whatever the machine's zone and the site's own clock.
TEST_F(VoteDayWebTest, AtJapansMidnightTheSaleDaysRaceIsYesterdays) {
    MachineZone machine(MachineZone::kNewYork);
    IpatVoteMode = 0;
    RaceDayClock::set("20260323", 0, 0);
    fill(kBets);
    const int logins = Suite().ipat->logins();
    votePatiently();
    ASSERT_FALSE(boxTexts().empty());
    EXPECT_EQ(boxTexts().back(),
              "中山11R（2026年3月22日(日)）は本日・明日のレースではないため、IPAT投票できません。");
    proveNothingBought(kRace, logins);
    // A minute earlier it is still the race day.
    RaceDayClock::set("20260322", 23, 59);
    votePatiently();
    EXPECT_EQ(unvotedRows(), 0) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(ledgerBets(), listBets());
}

}  // namespace
}  // namespace kestrova::test
