// IPAT numbers its receipts again each day, and a race is sold the day before and on the day: the
// same bet bought on both days under the same receipt number is two purchases, and the purchase
// list keeps both. Against the stand-in IPAT site through the bet window's purchase list and the
// real vote runner, closed by the ledger proof.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

#include "VoteWebFixture.h"
#include "ipat/IpatJournal.h"

namespace kestrova::test {
namespace {

class ReceiptDayWebTest : public IpatVoteWebTest {
protected:
    void SetUp() override {
        IpatVoteWebTest::SetUp();
        IpatVoteMode = 0;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(RaceFilePaths::Vote(kRace), ec);
        IpatVoteWebTest::TearDown();
    }
    // Buys `bets` in one vote of a freshly composed list.
    void buy(const std::vector<Bet>& bets) {
        area.KaimeCls();
        fill(bets);
        vote();
        ASSERT_EQ(unvotedRows(), 0) << ::testing::PrintToString(boxTexts());
    }
    // The purchase list as a vote on the day before would have left it: the IPAT day recorded in
    // every row's account cell ("<slot>/<yyyymmdd>/<member>") moved back one day.
    void moveListBackADay() {
        const std::string path = RaceFilePaths::Vote(kRace);
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        in.close();
        for (const auto& row : listFile()) {
            const std::string& cell = row[kAccount];
            const size_t a = cell.find('/');
            ASSERT_NE(a, std::string::npos) << cell;
            const std::string day = cell.substr(a + 1, 8);
            std::tm tm{};
            tm.tm_year = std::stoi(day.substr(0, 4)) - 1900;
            tm.tm_mon = std::stoi(day.substr(4, 2)) - 1;
            tm.tm_mday = std::stoi(day.substr(6, 2)) - 1;
            tm.tm_hour = 12;
            tm.tm_isdst = -1;
            std::mktime(&tm);
            char before[16];
            std::strftime(before, sizeof before, "%Y%m%d", &tm);
            const std::string moved = cell.substr(0, a + 1) + before + cell.substr(a + 9);
            for (size_t at = text.find("\"" + cell + "\""); at != std::string::npos;
                 at = text.find("\"" + cell + "\"", at + 1))
                text.replace(at + 1, cell.size(), moved);
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
};

// The previous evening's purchase (account 1, receipt 0003 of that day, 馬連 01－05, 1,000 yen) is
// in the list; on the race day the same bet bought again gets receipt 0003 of its own day. The
// list ends with both rows, the ledger equals the list, and no lock is left.
TEST_F(ReceiptDayWebTest, TheSameBetUnderTheSameReceiptNumberOfAnotherDayIsWritten) {
    const Bet quinella{3, "01－05", 10};
    for (const char* day : {"20260321", "20260322"}) {
        SCOPED_TRACE(day);
        Suite().ipat->set("day", day);
        buy({{0, "01", 1}});
        buy({{0, "02", 1}});
        buy({quinella});
        const auto purchases = Suite().ipat->ledger().purchases();
        ASSERT_FALSE(purchases.empty());
        EXPECT_EQ(purchases.back().day, day);
        EXPECT_EQ(purchases.back().receipt, "0003");
        EXPECT_EQ(grid.text(1, kReceipt), "0003");
        EXPECT_EQ(grid.text(1, kVoteState), "2");
        if (std::string(day) == "20260321") moveListBackADay();
    }
    const auto rows = listFile();
    ASSERT_EQ(rows.size(), 6u);
    int quinellas = 0;
    for (const auto& r : rows) {
        if (r[kKumi] != quinella.kumi) continue;
        ++quinellas;
        EXPECT_EQ(r[kReceipt], "0003");
        EXPECT_EQ(r[kStake], "1000");
    }
    EXPECT_EQ(quinellas, 2);
    EXPECT_EQ(ledgerBets(), listBets());
    EXPECT_EQ(Suite().ipat->ledger().resubmitted(), 0);
    EXPECT_FALSE(IpatBusy::active());
    const IpatJournal journal = IpatJournal::Default();
    EXPECT_TRUE(journal.current().empty());
    EXPECT_EQ(journal.lockOf(kRace, "3", quinella.kumi, "1000"), IpatJournal::Lock::None);
}

}  // namespace
}  // namespace kestrova::test
