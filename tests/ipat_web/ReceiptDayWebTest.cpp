// IPAT numbers its receipts again each day, and a race is sold the day before and on the day: the
// same bet bought on both days under the same receipt number is two purchases, and the purchase
// list keeps both. Against the stand-in IPAT site through the bet window's purchase list and the
// real vote runner, closed by the ledger proof.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

#include "VoteWebFixture.h"
#include "ipat/IpatAccounts.h"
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
    // Buys `bets` in one vote of a freshly composed list. No page of these votes hangs: each waits
    // for its pages as long as the program does.
    void buy(const std::vector<Bet>& bets) {
        area.KaimeCls();
        fill(bets);
        votePatiently();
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
    // Two purchases of a day before its quinella: receipts 0001 and 0002.
    void buyTwoOthers() {
        ASSERT_NO_FATAL_FAILURE(buy({{0, "01", 1}}));
        ASSERT_NO_FATAL_FAILURE(buy({{0, "02", 1}}));
    }
    // The previous evening (IPAT day 20260321): two other purchases, then 馬連 01－05 at 1,000 yen
    // under receipt 0003; the list then moved back a day, as that evening's vote left it.
    void buyThePreviousEvening() {
        Suite().ipat->set("day", "20260321");
        ASSERT_NO_FATAL_FAILURE(buyTwoOthers());
        ASSERT_NO_FATAL_FAILURE(buy({kQuinella}));
        const auto purchases = Suite().ipat->ledger().purchases();
        ASSERT_EQ(purchases.size(), 3u);
        ASSERT_EQ(purchases.back().receipt, "0003");
        ASSERT_NO_FATAL_FAILURE(moveListBackADay());
        Suite().ipat->set("day", "20260322");
    }
    // The ledger proof, both purchases of the quinella under receipt 0003 in the list, and no
    // lock left.
    void proveBothQuinellas(size_t rows) {
        const auto list = listFile();
        EXPECT_EQ(list.size(), rows);
        int quinellas = 0;
        for (const auto& r : list) {
            if (r[kKumi] != kQuinella.kumi) continue;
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
        EXPECT_EQ(journal.lockOf(kRace, "3", kQuinella.kumi, "1000"), IpatJournal::Lock::None);
    }

    inline static const Bet kQuinella{3, "01－05", 10};
};

// The previous evening's purchase (account 1, receipt 0003 of that day, 馬連 01－05, 1,000 yen) is
// in the list; on the race day the same bet bought again gets receipt 0003 of its own day. The
// list ends with both rows, the ledger equals the list, and no lock is left.
TEST_F(ReceiptDayWebTest, TheSameBetUnderTheSameReceiptNumberOfAnotherDayIsWritten) {
    ASSERT_NO_FATAL_FAILURE(buyThePreviousEvening());
    ASSERT_NO_FATAL_FAILURE(buyTwoOthers());
    ASSERT_NO_FATAL_FAILURE(buy({kQuinella}));
    const auto purchases = Suite().ipat->ledger().purchases();
    ASSERT_EQ(purchases.size(), 6u);
    EXPECT_EQ(purchases.back().day, "20260322");
    EXPECT_EQ(purchases.back().receipt, "0003");
    EXPECT_EQ(grid.text(1, kReceipt), "0003");
    EXPECT_EQ(grid.text(1, kVoteState), "2");
    proveBothQuinellas(6);
}

// The race day's quinella is bought while the purchase list cannot be written, and the race is
// closed with its rows: the next vote's recovery writes the pass from the journal, beside the
// previous evening's row under the same receipt number, rather than take it as written.
TEST_F(ReceiptDayWebTest, TheRecoveryWritesAPassUnderAReceiptNumberOfAnotherDay) {
    ASSERT_NO_FATAL_FAILURE(buyThePreviousEvening());
    ASSERT_NO_FATAL_FAILURE(buyTwoOthers());
    // The list's place taken by a folder while the quinella is bought.
    const std::string list = RaceFilePaths::Vote(kRace), kept = list + ".kept";
    std::filesystem::rename(list, kept);
    std::filesystem::create_directories(list);
    area.KaimeCls();
    fill({kQuinella});
    votePatiently();
    ASSERT_EQ(Suite().ipat->ledger().purchases().size(), 6u);
    EXPECT_EQ(Suite().ipat->ledger().purchases().back().receipt, "0003");
    EXPECT_EQ(grid.text(1, kVoteState), "1");
    std::filesystem::remove(list);
    std::filesystem::rename(kept, list);
    // The race closed and opened again: the window no longer holds the pass's rows.
    ASSERT_NO_FATAL_FAILURE(buy({{0, "03", 1}}));
    proveBothQuinellas(7);
}

// Account slot 1 is pointed at another IPAT member (the settings saved with its INET-ID and
// numbers): that member's receipt 0003 of the same day, for the same bet, is another purchase.
TEST_F(ReceiptDayWebTest, AnotherMembersReceiptNumberUnderTheSameSlotIsWritten) {
    const auto pointSlotAt = [](const IpatStandIn::Member& m) {
        ipat_account::Accounts accounts;
        accounts.chosen = 1;
        accounts.boxes[1] = {"メイン", m.inetId, m.kanyuNo, m.anNo, m.parsNo};
        ASSERT_TRUE(ipat_account::Save(accounts));
        IpatInetId = m.inetId;
        IpatKanyuNo = m.kanyuNo;
        IpatAnNo = m.anNo;
        IpatParsNo = m.parsNo;
    };
    Suite().ipat->set("day", "20260322");
    ASSERT_NO_FATAL_FAILURE(pointSlotAt(IpatStandIn::kMembers[0]));
    ASSERT_NO_FATAL_FAILURE(buyTwoOthers());
    ASSERT_NO_FATAL_FAILURE(buy({kQuinella}));
    ASSERT_NO_FATAL_FAILURE(pointSlotAt(IpatStandIn::kMembers[1]));
    ASSERT_NO_FATAL_FAILURE(buyTwoOthers());
    ASSERT_NO_FATAL_FAILURE(buy({kQuinella}));
    const auto purchases = Suite().ipat->ledger().purchases();
    ASSERT_EQ(purchases.size(), 6u);
    EXPECT_EQ(purchases[2].member, IpatStandIn::kMembers[0].inetId);
    EXPECT_EQ(purchases[5].member, IpatStandIn::kMembers[1].inetId);
    EXPECT_EQ(purchases[5].receipt, "0003");
    proveBothQuinellas(6);
    // The list holds nothing of either member's numbers.
    std::ifstream in(RaceFilePaths::Vote(kRace), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    for (const auto& m : IpatStandIn::kMembers)
        for (const char* number : {m.inetId, m.kanyuNo})
            EXPECT_EQ(text.find(number), std::string::npos) << number;
}

}  // namespace
}  // namespace kestrova::test
