// The purchase journal: outcomes and locks, save-once ownership, recovery after a crash at each
// point of a pass, the receipt number rule, and that no secret reaches its files.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Options.h"
#include "ipat/IpatJournal.h"
#include "ipat/IpatJournalSave.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "support/Sandbox.h"

namespace kestrova::test {
namespace {

using namespace kaime;
constexpr const char* kRace = "2026032206020811";

JournalBet bet(const std::string& siki, const std::string& kumi, const std::string& stake, const std::string& no) {
    JournalBet b;
    b.cells.assign(kColumns, "");
    b.cells[kRaceKey1] = std::string(kRace).substr(0, 14);
    b.cells[kRaceKey2] = std::string(kRace).substr(14);
    b.cells[kVoteState] = "0";
    b.cells[kSikiCd] = siki;
    b.cells[kNo] = no;
    b.cells[kSikiName] = "馬連";
    b.cells[kKumi] = kumi;
    b.cells[kStake] = stake;
    return b;
}

JournalPass pass(std::vector<JournalBet> bets) {
    JournalPass p;
    p.raceKey = kRace;
    p.acctNo = "1";
    p.bets = std::move(bets);
    for (const auto& b : p.bets) p.totalYen += std::atoll(b.stake().c_str());
    return p;
}

class IpatJournalTest : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        std::filesystem::create_directories(dir() / "appdata" / "IpatLst");
        journal = IpatJournal::Default();
    }
    std::vector<PurchaseRecord::Fields> listRows() {
        std::vector<PurchaseRecord::Fields> rows;
        std::vector<ListFile::DamagedLine> damaged;
        std::string error;
        PurchaseRecord::Load(RaceFilePaths::Vote(kRace), PurchaseRecord::Kind::Purchase, rows, damaged, error);
        EXPECT_TRUE(damaged.empty());
        return rows;
    }
    JournalPass begun(std::vector<JournalBet> bets) {
        JournalPass p = pass(std::move(bets));
        std::string error;
        EXPECT_TRUE(journal.begin(p, error)) << error;
        return p;
    }
    IpatJournal journal{""};
    std::string error;
};

TEST_F(IpatJournalTest, PassIsOnDiskBeforeSubmitAndRoundTrips) {
    JournalPass p = begun({bet("3", "01－02", "1,200", "1"), bet("6", "01－02－03", "100", "2")});
    EXPECT_EQ(journal.folder(), (dir() / "appdata" / "IpatJournal").string());
    JournalPass read;
    ASSERT_TRUE(journal.find(p.id, read));
    EXPECT_EQ(read.state, JournalState::Submitting);
    EXPECT_EQ(read.totalYen, 1300);
    ASSERT_EQ(read.bets.size(), 2u);
    EXPECT_EQ(read.bets[0].cells, p.bets[0].cells);
    EXPECT_EQ(read.bets[0].stake(), "1200");
    JournalPass second = begun({bet("3", "01－03", "100", "3")});
    EXPECT_NE(second.id, p.id);
    EXPECT_EQ(journal.passes().size(), 2u);
}

// Which outcomes lock the pass's rows, by race key, bet type, combination and stake.
TEST_F(IpatJournalTest, OutcomesAndLocks) {
    struct Case {
        JournalState state;
        bool locked;
    } cases[] = {{JournalState::Submitting, true}, {JournalState::Unknown, true}, {JournalState::Bought, false},
                 {JournalState::Refused, false},   {JournalState::NotBought, false}};
    for (const auto& c : cases) {
        std::filesystem::remove_all(journal.folder());
        JournalPass p = begun({bet("3", "01－02", "1,200", "7")});
        if (c.state != JournalState::Submitting) {
            ASSERT_TRUE(journal.settle(p.id, c.state, "", "", error)) << error;
        }
        SCOPED_TRACE(JournalStateName(c.state));
        EXPECT_EQ(journal.isLocked(kRace, "3", "01－02", "1200"), c.locked);
        // Ｎｏ does not matter; another stake, type, combination or race does.
        EXPECT_FALSE(journal.isLocked(kRace, "3", "01－02", "1100"));
        EXPECT_FALSE(journal.isLocked(kRace, "4", "01－02", "1200"));
        EXPECT_FALSE(journal.isLocked(kRace, "3", "01－03", "1200"));
        EXPECT_FALSE(journal.isLocked("2026032206020812", "3", "01－02", "1200"));
        EXPECT_EQ(journal.unknown(kRace).size(), c.locked ? 1u : 0u);
    }
}

TEST_F(IpatJournalTest, AnswersReleaseOrSaveAndNeedDigits) {
    JournalPass p = begun({bet("3", "01－02", "200", "1")});
    ASSERT_TRUE(journal.settle(p.id, JournalState::Unknown, "", "", error));
    EXPECT_FALSE(journal.answer(p.id, true, "12a4", "2026/03/22 11:00:00", error));
    EXPECT_FALSE(journal.answer(p.id, true, "", "2026/03/22 11:00:00", error));
    EXPECT_TRUE(journal.isLocked(kRace, "3", "01－02", "200"));
    ASSERT_TRUE(journal.answer(p.id, true, "0042", "2026/03/22 11:00:00", error)) << error;
    EXPECT_FALSE(journal.isLocked(kRace, "3", "01－02", "200"));
    // An answered pass is not asked again.
    EXPECT_FALSE(journal.answer(p.id, false, "", "", error));
    JournalPass q = begun({bet("3", "01－05", "200", "2")});
    ASSERT_TRUE(journal.settle(q.id, JournalState::Unknown, "", "", error));
    ASSERT_TRUE(journal.answer(q.id, false, "", "2026/03/22 11:01:00", error));
    EXPECT_FALSE(journal.isLocked(kRace, "3", "01－05", "200"));
    std::vector<std::string> errors;
    EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0);
    const auto rows = listRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][kReceipt], "0042");
    EXPECT_EQ(rows[0][kVoteMark], "済");
}

// A bought pass reaches the purchase list exactly once, whoever saves it and however often.
TEST_F(IpatJournalTest, BoughtPassIsSavedOnce) {
    JournalPass p = begun({bet("3", "01－02", "1,200", "1"), bet("3", "01－02", "1,200", "2"), bet("5", "02→01", "300", "3")});
    ASSERT_TRUE(journal.settle(p.id, JournalState::Bought, "0007", "2026/03/22 11:00:05", error));
    int calls = 0;
    auto counting = [&](const JournalPass& x, std::string& e) {
        ++calls;
        return SaveJournalPass(x, e);
    };
    ASSERT_TRUE(journal.saveOnce(p.id, counting, error)) << error;
    ASSERT_TRUE(journal.saveOnce(p.id, counting, error));
    std::vector<std::string> errors;
    EXPECT_EQ(journal.recover(counting, errors), 0);
    EXPECT_EQ(calls, 1);
    const auto rows = listRows();
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& r : rows) {
        EXPECT_EQ(r[kVoteState], "2");
        EXPECT_EQ(r[kAccount], "1");
        EXPECT_EQ(r[kReceipt], "0007");
        EXPECT_EQ(r[kVoteTime], "2026/03/22 11:00:05");
    }
    // The saver itself changes nothing when the rows are there already (a crash after the list
    // was written and before the journal knew).
    JournalPass stored;
    ASSERT_TRUE(journal.find(p.id, stored));
    ASSERT_TRUE(SaveJournalPass(stored, error)) << error;
    EXPECT_EQ(listRows().size(), 3u);
}

// Crash recovery without a browser: a pass left "submitting" becomes unknown and locks its rows;
// one bought but not saved is saved once, also when recovery runs twice or after a restart.
TEST_F(IpatJournalTest, RecoveryAfterCrash) {
    JournalPass submitting = begun({bet("3", "01－02", "100", "1")});
    JournalPass bought = begun({bet("3", "03－04", "100", "2"), bet("3", "03－05", "100", "3")});
    ASSERT_TRUE(journal.settle(bought.id, JournalState::Bought, "0011", "2026/03/22 11:02:00", error));
    // Crash after the list was written but before the journal was marked saved.
    JournalPass written = begun({bet("3", "06－07", "100", "4")});
    ASSERT_TRUE(journal.settle(written.id, JournalState::Bought, "0012", "2026/03/22 11:03:00", error));
    JournalPass w;
    ASSERT_TRUE(journal.find(written.id, w));
    ASSERT_TRUE(SaveJournalPass(w, error));

    for (int run = 0; run < 2; ++run) {
        IpatJournal restarted = IpatJournal::Default();
        std::vector<std::string> errors;
        EXPECT_EQ(restarted.recover(&SaveJournalPass, errors), 0);
        EXPECT_TRUE(errors.empty());
    }
    JournalPass s;
    ASSERT_TRUE(journal.find(submitting.id, s));
    EXPECT_EQ(s.state, JournalState::Unknown);
    EXPECT_TRUE(journal.isLocked(kRace, "3", "01－02", "100"));
    const auto rows = listRows();
    ASSERT_EQ(rows.size(), 3u);
    JournalPass b;
    ASSERT_TRUE(journal.find(bought.id, b));
    EXPECT_TRUE(b.saved);
}

// A bought pass whose rows the bet window still holds for its own save is left to it.
TEST_F(IpatJournalTest, RecoveryLeavesAPassTheListStillHolds) {
    JournalPass p = begun({bet("3", "01－02", "100", "1")});
    ASSERT_TRUE(journal.settle(p.id, JournalState::Bought, "0021", "2026/03/22 11:05:00", error));
    std::vector<std::string> errors;
    EXPECT_EQ(journal.recover(&SaveJournalPass, errors, [](const JournalPass&) { return true; }), 0);
    EXPECT_TRUE(listRows().empty());
    // Marking it saved needs its rows in the list.
    EXPECT_FALSE(journal.saveOnce(p.id, &JournalPassInList, error));
    EXPECT_TRUE(listRows().empty());
    EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0);
    EXPECT_EQ(listRows().size(), 1u);
}

TEST_F(IpatJournalTest, DamagedFileLocksEverythingAndIsReported) {
    std::filesystem::create_directories(journal.folder());
    writeFile(journal.folder() + "/20260322110000-001.pass", "kestrova-ipat-journal 1\nid\t20260322110000-001\n");
    EXPECT_TRUE(journal.isLocked(kRace, "3", "01－02", "100"));
    std::vector<std::string> errors;
    EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("damaged"), std::string::npos);
}

TEST_F(IpatJournalTest, NoSecretInTheFiles) {
    IpatAnNo = "7391";
    IpatKanyuNo = "58204716";
    JournalPass p = begun({bet("3", "01－02", "100", "1")});
    ASSERT_TRUE(journal.settle(p.id, JournalState::Bought, "0001", "t", error));
    for (const auto& e : std::filesystem::directory_iterator(journal.folder())) {
        const std::string text = readFile(e.path().string());
        EXPECT_EQ(text.find("7391"), std::string::npos);
        EXPECT_EQ(text.find("58204716"), std::string::npos);
    }
}

TEST(ReceiptTextTest, NumberAndCount) {
    struct Case {
        const char* text;
        const char* number;
        int count;
    } cases[] = {
        {"受付番号：0123 受付時刻：13:05:12 受付ベット数：12", "0123", 12},
        {"受付番号：0123\n        受付時刻：13:05:12 受付ベット数：3", "0123", 3},
        {"  受付番号：　0007　受付時刻：13:05 受付ベット数：50", "0007", 50},
        {"受付番号：A123 受付時刻：13:05 受付ベット数：1", "", 1},
        {"受付番号：01 23 受付時刻：13:05 受付ベット数：1", "", 1},
        {"受付番号： 受付時刻：13:05 受付ベット数：1", "", 1},
        {"受付番号：0123 受付ベット数：", "", -1},
        {"", "", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReceiptNumber(c.text), c.number) << c.text;
        EXPECT_EQ(ReceiptBetCount(c.text), c.count) << c.text;
    }
}

}  // namespace
}  // namespace kestrova::test
