// The purchase journal: outcomes and locks, save-once ownership, recovery after a crash at each
// point of a pass, the receipt number rule, and that no secret reaches its files.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "JournalBets.h"
#include "core/Grid.h"
#include "core/Options.h"
#include "core/ProgramClock.h"
#include "ipat/IpatJournal.h"
#include "ipat/IpatJournalSave.h"
#include "ipat/PassRows.h"
#include "ipat/VoteOutcome.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "support/MachineZone.h"
#include "support/Sandbox.h"

namespace kestrova::test {
namespace {

using namespace kaime;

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
    // A bought pass locks its bets until its rows are in the purchase list, for another reason.
    using Lock = IpatJournal::Lock;
    struct Case {
        JournalState state;
        bool saved;
        Lock lock;
    } cases[] = {{JournalState::Submitting, false, Lock::MaybeBought}, {JournalState::Unknown, false, Lock::MaybeBought},
                 {JournalState::Bought, false, Lock::BoughtUnsaved},   {JournalState::Bought, true, Lock::None},
                 {JournalState::Refused, false, Lock::None},           {JournalState::NotBought, false, Lock::None}};
    for (const auto& c : cases) {
        std::filesystem::remove_all(journal.folder());
        JournalPass p = begun({bet("3", "01－02", "1,200", "7")});
        if (c.state != JournalState::Submitting) {
            ASSERT_TRUE(journal.settle(p.id, c.state, "0042", "2026/03/22 11:00:00", error)) << error;
        }
        if (c.saved) {
            ASSERT_TRUE(journal.saveOnce(p.id, &SaveJournalPass, error)) << error;
        }
        SCOPED_TRACE(JournalStateName(c.state));
        EXPECT_EQ(journal.lockOf(kRace, "3", "01－02", "1200"), c.lock);
        // Ｎｏ does not matter; another stake, type, combination or race does.
        EXPECT_FALSE(journal.isLocked(kRace, "3", "01－02", "1100"));
        EXPECT_FALSE(journal.isLocked(kRace, "4", "01－02", "1200"));
        EXPECT_FALSE(journal.isLocked(kRace, "3", "01－03", "1200"));
        EXPECT_FALSE(journal.isLocked("2026032206020812", "3", "01－02", "1200"));
        EXPECT_EQ(journal.unknown(kRace).size(), c.lock == Lock::MaybeBought ? 1u : 0u);
    }
}

TEST_F(IpatJournalTest, AnswersReleaseOrSaveAndNeedDigits) {
    JournalPass p = begun({bet("3", "01－02", "200", "1")});
    ASSERT_TRUE(journal.settle(p.id, JournalState::Unknown, "", "", error));
    EXPECT_FALSE(journal.answer(p.id, true, "12a4", "2026/03/22 11:00:00", error));
    EXPECT_FALSE(journal.answer(p.id, true, "", "2026/03/22 11:00:00", error));
    EXPECT_TRUE(journal.isLocked(kRace, "3", "01－02", "200"));
    ASSERT_TRUE(journal.answer(p.id, true, "0042", "2026/03/22 11:00:00", error)) << error;
    EXPECT_EQ(journal.lockOf(kRace, "3", "01－02", "200"), IpatJournal::Lock::BoughtUnsaved);
    // An answered pass is not asked again.
    EXPECT_FALSE(journal.answer(p.id, false, "", "", error));
    JournalPass q = begun({bet("3", "01－05", "200", "2")});
    ASSERT_TRUE(journal.settle(q.id, JournalState::Unknown, "", "", error));
    ASSERT_TRUE(journal.answer(q.id, false, "", "2026/03/22 11:01:00", error));
    EXPECT_FALSE(journal.isLocked(kRace, "3", "01－05", "200"));
    std::vector<std::string> errors;
    EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0);
    EXPECT_FALSE(journal.isLocked(kRace, "3", "01－02", "200"));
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
        EXPECT_EQ(r[kAccount], PassAccount(p));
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
    EXPECT_EQ(journal.unreadable(), std::vector<std::string>{journal.folder() + "/20260322110000-001.pass"});
}

// A pass file whose stakes or total are beyond what the program writes (a stake the vote page
// never takes, a total past 50 bets of the largest stake, numbers that would overflow when summed)
// is not a pass: it locks every bet, is named, and its sums are never taken. The largest pass the
// program writes reads.
TEST_F(IpatJournalTest, StakesBeyondWhatTheProgramWritesMakeThePassUnreadable) {
    const JournalPass whole = begun({bet("3", "01－02", "999,900", "1"), bet("3", "01－03", "100", "2")});
    const std::string file = journal.folder() + "/" + whole.id + ".pass";
    const std::string text = readFile(file);
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const struct {
        const char* name;
        std::string text;
        bool reads;
    } cases[] = {
        {"as written", text, true},
        {"the largest total", replaced("total\t1000000", "total\t49995000"), true},
        {"a stake past the unit box", replaced("999,900", "1,000,000"), false},
        {"a stake of 9e18 yen", replaced("999,900", "9223372036854775800"), false},
        {"a stake not of whole hundreds", replaced("999,900", "999,950"), false},
        {"a total past 50 bets of the largest stake", replaced("total\t1000000", "total\t49995100"), false},
        {"a total that overflows", replaced("total\t1000000", "total\t99999999999999999999"), false},
        {"a negative total", replaced("total\t1000000", "total\t-100"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file, c.text);
        JournalPass read;
        EXPECT_EQ(journal.find(whole.id, read), c.reads);
        EXPECT_EQ(journal.isLocked(kRace, "3", "05－06", "100"), !c.reads);
        std::vector<std::string> errors;
        EXPECT_EQ(journal.recover(&SaveJournalPass, errors), c.reads ? 0 : 1);
        EXPECT_EQ(journal.unreadable(), c.reads ? std::vector<std::string>{} : std::vector<std::string>{file});
    }
}

// Only files the journal wrote under their own name are passes: a pass file whose id is not its
// name (an id leading out of the folder, a copy renamed by a backup or sync tool) is moved into
// "aside", reported once, never written through, and never overrides the original.
TEST_F(IpatJournalTest, FilesNotWrittenByTheJournalAreSetAside) {
    JournalPass original = begun({bet("3", "01－02", "100", "1"), bet("3", "01－03", "100", "2")});
    const std::string stale = readFile(journal.folder() + "/" + original.id + ".pass");  // still "submitting"
    ASSERT_TRUE(journal.settle(original.id, JournalState::Bought, "0031", "2026/03/22 11:00:00", error));
    auto withId = [&](const std::string& id) {
        std::string text = stale;
        text.replace(text.find("id\t" + original.id), 3 + original.id.size(), "id\t" + id);
        return text;
    };
    struct Case {
        std::string name, text;
    } cases[] = {
        {original.id + " (conflict copy).pass", stale},
        {original.id + ".pass.bak", stale},
        {"escaped.pass", withId("../../escaped")},
        {"20260322110000-999.pass", withId("20260322110000-998")},
    };
    for (const auto& c : cases) writeFile(journal.folder() + "/" + c.name, c.text);
    // Before recovery, none of them locks its bets (the original does, bought and not saved) or
    // counts as a pass.
    EXPECT_EQ(journal.lockOf(kRace, "3", "01－02", "100"), IpatJournal::Lock::BoughtUnsaved);
    EXPECT_EQ(journal.passes().size(), 1u);

    std::vector<std::string> errors;
    EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0) << ::testing::PrintToString(errors);
    std::vector<std::string> aside = journal.setAside();
    std::sort(aside.begin(), aside.end());
    std::vector<std::string> want;
    for (const auto& c : cases) want.push_back(c.name);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(aside, want);
    for (const auto& c : cases) {
        EXPECT_FALSE(std::filesystem::exists(journal.folder() + "/" + c.name)) << c.name;
        EXPECT_EQ(readFile(journal.folder() + "/aside/" + c.name), c.text) << c.name;
    }
    // Nothing was written where the foreign id points, nor under the id a copy names.
    EXPECT_FALSE(std::filesystem::exists(journal.folder() + "/../../escaped.pass"));
    EXPECT_FALSE(std::filesystem::exists(journal.folder() + "/20260322110000-998.pass"));
    // The original is saved once and stays bought; nothing is locked.
    JournalPass read;
    ASSERT_TRUE(journal.find(original.id, read));
    EXPECT_EQ(read.state, JournalState::Bought);
    EXPECT_TRUE(read.saved);
    EXPECT_EQ(listRows().size(), 2u);
    EXPECT_FALSE(journal.isLocked(kRace, "3", "01－02", "100"));
    EXPECT_FALSE(journal.find("../../escaped", read));
    // Reported once: the next recovery finds nothing more to set aside.
    EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0);
    EXPECT_TRUE(journal.setAside().empty());
    EXPECT_EQ(listRows().size(), 2u);
}

// A write cut short leaves its temporary file beside the whole pass, and a cut while a folder was
// renewed leaves the empty mark it makes and removes: recovery removes both, setting nothing aside.
TEST_F(IpatJournalTest, RecoveryRemovesCutShortWrites) {
    JournalPass p = begun({bet("3", "01－02", "100", "1")});
    for (const std::string& left : {p.id + ".pass.tmp4242_0", std::string(".renew4242_7.tmp")}) {
        SCOPED_TRACE(left);
        const std::string temp = journal.folder() + "/" + left;
        writeFile(temp, left.starts_with(".renew") ? "" : "kestrova-ipat-journal 1\nid\t" + p.id + "\n");
        std::vector<std::string> errors;
        EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0);
        EXPECT_FALSE(std::filesystem::exists(temp));
        ASSERT_EQ(journal.removed().size(), 1u);
        EXPECT_EQ(journal.removed()[0], temp);
        EXPECT_TRUE(journal.setAside().empty());
        JournalPass read;
        ASSERT_TRUE(journal.find(p.id, read));
        EXPECT_EQ(read.state, JournalState::Unknown);
    }
}

// The submit time is in the pass before the purchase is sent; a pass written without it takes
// the time its id was made.
TEST_F(IpatJournalTest, SubmitTimeIsKept) {
    const long long before = static_cast<long long>(std::time(nullptr));
    JournalPass p = begun({bet("3", "01－02", "100", "1")});
    JournalPass read;
    ASSERT_TRUE(journal.find(p.id, read));
    EXPECT_GE(read.submittedAt, before);
    EXPECT_LE(read.submittedAt, before + 2);
    ASSERT_EQ(read.submitted.size(), 19u);
    EXPECT_EQ(read.submitted.substr(0, 4) + read.submitted.substr(5, 2) + read.submitted.substr(8, 2) +
                  read.submitted.substr(11, 2) + read.submitted.substr(14, 2) + read.submitted.substr(17, 2),
              p.id.substr(0, 14));

    std::string text = readFile(journal.folder() + "/" + p.id + ".pass");
    for (const char* key : {"submitted_at\t", "submitted\t"}) {
        const size_t at = text.find(std::string("\n") + key);
        text.erase(at + 1, text.find('\n', at + 1) - at);
    }
    const std::string old = "20260322110509-001";
    size_t at;
    while ((at = text.find(p.id)) != std::string::npos) text.replace(at, p.id.size(), old);
    writeFile(journal.folder() + "/" + old + ".pass", text);
    ASSERT_TRUE(journal.find(old, read));
    EXPECT_EQ(read.submitted, "2026/03/22 11:05:09");
    // The id is Japan's time, as the program's clock gives it, whatever the machine's zone.
    EXPECT_EQ(read.submittedAt, static_cast<long long>(JapanMoment(2026, 3, 22, 11, 5, 9)));
    MachineZone machine(MachineZone::kNewYork);
    ASSERT_TRUE(journal.find(old, read));
    EXPECT_EQ(read.submittedAt, static_cast<long long>(JapanMoment(2026, 3, 22, 11, 5, 9)));
}

// Only some bets of a pass were bought: those stay in it, saved under the receipt given; the
// others are released and lock nothing.
TEST_F(IpatJournalTest, PerBetAnswer) {
    JournalPass p = begun({bet("3", "01－02", "100", "1"), bet("3", "01－03", "200", "2"), bet("3", "01－04", "300", "3")});
    ASSERT_TRUE(journal.settle(p.id, JournalState::Unknown, "", "", error));
    ASSERT_TRUE(journal.noteReceipt(p.id, "0051", 2, error)) << error;
    JournalPass read;
    ASSERT_TRUE(journal.find(p.id, read));
    EXPECT_EQ(read.receiptCount, 2);
    EXPECT_EQ(read.receipt, "0051");
    EXPECT_FALSE(journal.answerEach(p.id, {true, false}, "0051", "t", error));          // not every bet
    EXPECT_FALSE(journal.answerEach(p.id, {true, false, true}, "00x1", "t", error));    // not digits
    EXPECT_TRUE(journal.isLocked(kRace, "3", "01－03", "200"));
    ASSERT_TRUE(journal.answerEach(p.id, {true, false, true}, "0051", "2026/03/22 11:10:00", error)) << error;
    ASSERT_TRUE(journal.find(p.id, read));
    EXPECT_EQ(read.state, JournalState::Bought);
    ASSERT_EQ(read.bets.size(), 2u);
    EXPECT_EQ(read.bets[1].kumi(), "01－04");
    ASSERT_EQ(read.released.size(), 1u);
    EXPECT_EQ(read.released[0].kumi(), "01－03");
    EXPECT_EQ(read.totalYen, 400);
    for (const char* kumi : {"01－03", "01－04"}) EXPECT_FALSE(journal.isLocked(kRace, "3", kumi, "100"));
    EXPECT_FALSE(journal.isLocked(kRace, "3", "01－03", "200"));
    EXPECT_TRUE(journal.isLocked(kRace, "3", "01－04", "300"));  // bought, not yet in the list
    std::vector<std::string> errors;
    EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0);
    EXPECT_FALSE(journal.isLocked(kRace, "3", "01－04", "300"));
    const auto rows = listRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][kKumi], "01－02");
    EXPECT_EQ(rows[1][kKumi], "01－04");
    EXPECT_EQ(rows[1][kReceipt], "0051");

    // No tick: nothing was bought.
    JournalPass q = begun({bet("3", "05－06", "100", "4")});
    ASSERT_TRUE(journal.settle(q.id, JournalState::Unknown, "", "", error));
    ASSERT_TRUE(journal.answerEach(q.id, {false}, "", "t", error)) << error;
    ASSERT_TRUE(journal.find(q.id, read));
    EXPECT_EQ(read.state, JournalState::NotBought);
}

// A pass bought and not saved, whose rows the bet window still holds at "1": whichever of the
// journal's recovery and the window's own save writes first, the rows are in the list once.
TEST_F(IpatJournalTest, RowsOfABoughtPassReachTheListOnce) {
    for (bool recoveryFirst : {true, false}) {
        SCOPED_TRACE(recoveryFirst ? "recovery first" : "the window first");
        std::filesystem::remove_all(journal.folder());
        std::filesystem::remove(RaceFilePaths::Vote(kRace));
        // Two bets alike in one pass, and the same bet bought before under another receipt.
        JournalPass earlier = begun({bet("3", "01－02", "100", "1")});
        ASSERT_TRUE(journal.settle(earlier.id, JournalState::Bought, "0060", "2026/03/22 11:00:00", error));
        ASSERT_TRUE(journal.saveOnce(earlier.id, &SaveJournalPass, error)) << error;
        JournalPass p = begun({bet("3", "01－02", "100", "2"), bet("3", "01－02", "100", "3"), bet("5", "02→01", "300", "4")});
        ASSERT_TRUE(journal.settle(p.id, JournalState::Bought, "0061", "2026/03/22 11:01:00", error));
        ASSERT_TRUE(journal.find(p.id, p));
        Grid grid = windowRowsOf(p);
        std::vector<std::string> errors;
        if (recoveryFirst) {
            EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0);
            EXPECT_TRUE(VoteGridToCsv(kRace, grid));
        } else {
            EXPECT_TRUE(VoteGridToCsv(kRace, grid));
            EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0);
        }
        for (int r = 1; r < grid.rows(); ++r) EXPECT_EQ(grid.text(r, kVoteState), "2") << r;
        EXPECT_TRUE(VoteGridToCsv(kRace, grid));
        const auto rows = listRows();
        ASSERT_EQ(rows.size(), 4u);
        int ofPass = 0;
        for (const auto& r : rows) ofPass += r[kReceipt] == "0061" ? 1 : 0;
        EXPECT_EQ(ofPass, 3);
    }
}

TEST_F(IpatJournalTest, NoSecretInTheFiles) {
    IpatAnNo = "7391";
    IpatKanyuNo = "58204716";
    JournalPass p = begun({bet("3", "01－02", "100", "1")});
    ASSERT_TRUE(journal.settle(p.id, JournalState::Bought, "0001", "t", error));
    JournalPass retired = begun({bet("3", "01－03", "100", "2")});
    ASSERT_TRUE(journal.settle(retired.id, JournalState::Refused, "", "t", error));
    ASSERT_TRUE(std::filesystem::exists(journal.archivePathOf(retired.id)));
    for (const auto& e : std::filesystem::recursive_directory_iterator(journal.folder())) {
        if (!e.is_regular_file()) continue;
        const std::string text = readFile(e.path().string());
        EXPECT_EQ(text.find("7391"), std::string::npos);
        EXPECT_EQ(text.find("58204716"), std::string::npos);
    }
}

// A pass's rows written by the bet window under the receipt are the pass's rows, whatever time
// the journal's answer carries: the user's later "bought" with that receipt writes nothing twice.
// The same receipt number of another account is another purchase.
TEST_F(IpatJournalTest, RowsUnderTheReceiptAreTheRowsOfThePass) {
    JournalPass p = begun({bet("3", "01－02", "100", "1"), bet("3", "01－03", "200", "2")});
    Grid grid(2, kColumns, 1, 0);
    for (int c = 0; c < kColumns; ++c) grid.setText(1, c, p.bets[0].cells[c]);
    grid.setText(1, kVoteState, "1");
    grid.setText(1, kVoteMark, "済");
    grid.setText(1, kAccount, PassAccount(p));
    grid.setText(1, kReceipt, "0061");
    grid.setText(1, kVoteTime, "2026/03/22 11:00:00");
    ASSERT_TRUE(VoteGridToCsv(kRace, grid));
    ASSERT_TRUE(journal.answer(p.id, true, "0061", "2026/03/22 11:09:00", error)) << error;
    ASSERT_TRUE(journal.find(p.id, p));
    EXPECT_EQ(JournalBetsInList(p), (std::vector<bool>{true, false}));
    ASSERT_TRUE(journal.saveOnce(p.id, &SaveJournalPass, error)) << error;
    const auto rows = listRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][kKumi], "01－03");
    JournalPass other = p;
    other.acctNo = "2";
    EXPECT_EQ(JournalBetsInList(other), (std::vector<bool>{false, false}));
}

// The recovery writes a bought pass unless the purchase list holds that very purchase: receipt
// 0003 of another day, or of another member, is another purchase. A row of the earlier form (the
// bare slot) is a purchase of its own vote time's day, and a pass kept without a member one of the
// day it was sent: Saturday's 馬連 01－05 of 1,000 yen under receipt 0003 (vote time 2024/06/01
// 19:40) is not Sunday's purchase of the same bet under Sunday's receipt 0003, in either
// direction. Run on a machine set to New York, where Sunday morning in Japan is still Saturday.
TEST_F(IpatJournalTest, RecoveryWritesAPassUnlessTheListHoldsThatVeryPurchase) {
    MachineZone machine(MachineZone::kNewYork);
    const std::string member = "a1b2c3d4e5f60718";
    const std::string sundayRace = "2024060205030611";
    const std::string saturdayRow = PurchaseAccountCell("1", "20240601", member);
    const std::string sundayRow = PurchaseAccountCell("1", "20240602", member);
    const struct Case {
        const char* name;
        bool passMember;  // the pass kept its member (else a pass of the earlier form)
        std::string rowAccount, rowTime;
        bool written;
    } cases[] = {
        {"new pass, Saturday's row of the earlier form", true, "1", "2024/06/01 19:40", true},
        {"new pass, Saturday's row", true, saturdayRow, "2024/06/01 19:40:00", true},
        {"new pass, another member's row that Sunday", true,
         PurchaseAccountCell("1", "20240602", "ffeeddccbbaa9988"), "2024/06/02 10:00:05", true},
        {"new pass, its own row", true, sundayRow, "2024/06/02 10:00:05", false},
        {"new pass, a row of the earlier form that Sunday", true, "1", "2024/06/02 10:00:05", false},
        {"old pass, Saturday's row", false, saturdayRow, "2024/06/01 19:40:00", true},
        {"old pass, Saturday's row of the earlier form", false, "1", "2024/06/01 19:40", true},
        {"old pass, a row of that Sunday", false, sundayRow, "2024/06/02 10:00:05", false},
        {"old pass, a row of the earlier form that Sunday", false, "1", "2024/06/02 10:00:05", false},
    };
    SetProgramClock([] { return JapanMoment(2024, 6, 2, 10, 0, 0); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(journal.folder());
        std::filesystem::remove(RaceFilePaths::Vote(sundayRace));
        JournalPass p = pass({bet("3", "01－05", "1000", "1", sundayRace)});
        p.raceKey = sundayRace;
        p.member = c.passMember ? member : "";
        ASSERT_TRUE(journal.begin(p, error)) << error;
        ASSERT_TRUE(journal.settle(p.id, JournalState::Bought, "0003", "2024/06/02 10:00:05", error));
        ASSERT_TRUE(journal.find(p.id, p));
        Grid grid = windowRowsOf(p);
        grid.setText(1, kAccount, c.rowAccount);
        grid.setText(1, kVoteTime, c.rowTime);
        ASSERT_TRUE(VoteGridToCsv(sundayRace, grid));

        std::vector<std::string> errors;
        EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0) << ::testing::PrintToString(errors);
        std::vector<PurchaseRecord::Fields> rows;
        std::vector<ListFile::DamagedLine> damaged;
        PurchaseRecord::Load(RaceFilePaths::Vote(sundayRace), PurchaseRecord::Kind::Purchase, rows, damaged,
                             error);
        ASSERT_EQ(rows.size(), c.written ? 2u : 1u);
        if (c.written) {
            EXPECT_EQ(rows[1][kAccount], c.passMember ? sundayRow : "1");
            EXPECT_EQ(rows[1][kReceipt], "0003");
            EXPECT_EQ(rows[1][kVoteTime], "2024/06/02 10:00:05");
        }
        EXPECT_TRUE(journal.current().empty());
        EXPECT_TRUE(std::filesystem::exists(journal.archivePathOf(p.id)));
    }
    SetProgramClock({});
}

// Every number of a pass file is read within its range: a file holding one the journal never
// writes is damaged (reported, locking its race), not read as whatever the number wraps to.
TEST_F(IpatJournalTest, ANumberOutOfItsRangeMakesThePassFileDamaged) {
    JournalPass p = begun({bet("3", "01－02", "1,200", "1")});
    const std::string file = journal.folder() + "/" + p.id + ".pass";
    const std::string text = JournalPassText(p);
    const struct {
        const char* name;
        std::string from, to;
        bool damaged;
    } cases[] = {
        {"as written", "", "", false},
        {"a send time past any clock", "submitted_at\t", "submitted_at\t99999999999999999999", true},
        {"a negative send time", "submitted_at\t", "submitted_at\t-5", true},
        {"a send time in words", "submitted_at\t", "submitted_at\tsoon", true},
        {"a count past any receipt", "end\n", "counted\t99999999999\nend\n", true},
        {"a negative count", "end\n", "counted\t-2\nend\n", true},
        {"a count", "end\n", "counted\t7\nend\n", false},
        {"a total past any pass", "total\t1200", "total\t999999999999999999999", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string changed = text;
        if (!c.from.empty()) {
            const size_t at = c.from == "end\n" ? changed.rfind(c.from) : changed.find(c.from);
            ASSERT_NE(at, std::string::npos);
            // A key's whole line is replaced; "end" keeps its place after the inserted line.
            const size_t lineEnd = c.from == "end\n" ? at + c.from.size() : changed.find('\n', at) + 1;
            changed.replace(at, lineEnd - at, c.to + (c.from == "end\n" ? "" : "\n"));
        }
        writeFile(file, changed);
        std::vector<std::string> damaged;
        const auto passes = journal.current(&damaged);
        EXPECT_EQ(damaged.size(), c.damaged ? 1u : 0u);
        EXPECT_EQ(passes.size(), c.damaged ? 0u : 1u);
        EXPECT_EQ(journal.isLocked(kRace, "3", "01－02", "1200"), true);  // Submitting, or unreadable
    }
}

using VoteOutcomeTest = IpatJournalTest;

// The bet window's rows of a bought pass, written to the purchase list.
bool writeWindowRows(const JournalPass& p, int* calls) {
    ++*calls;
    Grid grid = windowRowsOf(p);
    return VoteGridToCsv(kRace, grid);
}

// Whatever ends the vote, commit() keeps each bought pass once: the window's rows, or the
// journal's when the window had none; a failed write leaves the pass locked as bought until a
// later commit writes it. The boxes wait for the commit, the failure comes last, each once.
TEST_F(VoteOutcomeTest, CommitKeepsEveryBoughtPassOnce) {
    JournalPass a = begun({bet("3", "01－02", "100", "1"), bet("3", "01－02", "100", "2")});
    ASSERT_TRUE(journal.settle(a.id, JournalState::Bought, "0070", "2026/03/22 11:00:00", error));
    ASSERT_TRUE(journal.find(a.id, a));
    JournalPass b = begun({bet("5", "02→01", "300", "3")});
    ASSERT_TRUE(journal.settle(b.id, JournalState::Bought, "0071", "2026/03/22 11:01:00", error));

    VoteOutcome outcome(journal);
    int calls = 0;
    bool failWrite = true;
    outcome.start([&] { return failWrite ? (++calls, false) : writeWindowRows(a, &calls); });
    outcome.bought(a.id);
    outcome.bought(b.id);  // the window holds no row of it
    outcome.report("A");
    outcome.fail("B");
    outcome.report("C");
    EXPECT_FALSE(outcome.commit());
    EXPECT_EQ(journal.lockOf(kRace, "3", "01－02", "100"), IpatJournal::Lock::BoughtUnsaved);
    EXPECT_TRUE(listRows().empty());
    EXPECT_EQ(outcome.takeBoxes(false), (std::vector<std::string>{"A", "C"}));

    failWrite = false;
    EXPECT_TRUE(outcome.commit());
    EXPECT_TRUE(outcome.commit());
    EXPECT_EQ(calls, 3);
    const auto rows = listRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2][kReceipt], "0071");
    for (const auto& id : {a.id, b.id}) {
        JournalPass read;
        ASSERT_TRUE(journal.find(id, read));
        EXPECT_TRUE(read.saved) << id;
    }
    EXPECT_FALSE(journal.isLocked(kRace, "3", "01－02", "100"));
    EXPECT_EQ(outcome.takeBoxes(true), std::vector<std::string>{"B"});
    EXPECT_TRUE(outcome.takeBoxes(true).empty());
}

// A purchase the journal could not record as bought: each commit writes it again; while that
// fails the end of the vote names the pass and the folder, once, and says whether the purchase
// list holds the pass; once it succeeds, no box.
TEST_F(VoteOutcomeTest, FailedJournalWriteIsWrittenAgainOrNamed) {
    struct Case {
        const char* name;
        bool diskBack, listWritten;
    } cases[] = {{"the disk stays full", false, true},
                 {"the disk is back", true, true},
                 {"the purchase list cannot be written either", false, false}};
    for (const Case& c : cases) {
        const bool diskBack = c.diskBack;
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(journal.folder());
        std::filesystem::remove(RaceFilePaths::Vote(kRace));
        JournalPass p = begun({bet("3", "01－04", "100", "1")});
        journal.setWriteFault([](const JournalPass& w) { return w.state == JournalState::Bought; });
        EXPECT_FALSE(journal.settle(p.id, JournalState::Bought, "0080", "2026/03/22 11:00:00", error));
        VoteOutcome outcome(journal);
        p.receipt = "0080";
        p.time = "2026/03/22 11:00:00";
        int calls = 0;
        outcome.start([&] { return c.listWritten ? writeWindowRows(p, &calls) : (++calls, false); });
        outcome.journalFailed(p.id, "0080", "2026/03/22 11:00:00", error);
        outcome.bought(p.id);
        if (diskBack) journal.setWriteFault({});
        EXPECT_EQ(outcome.commit(), diskBack);
        journal.setWriteFault({});
        EXPECT_EQ(listRows().size(), c.listWritten ? 1u : 0u);
        JournalPass read;
        ASSERT_TRUE(journal.find(p.id, read));
        EXPECT_EQ(read.state, diskBack ? JournalState::Bought : JournalState::Submitting);
        EXPECT_EQ(read.saved, diskBack);
        std::string named = ipat_vote_text::kJournalWriteFailed;
        named.replace(named.find("%1"), 2, p.id);
        named.replace(named.find("%2"), 2, journal.folder());
        named.replace(named.find("%3"), 2,
                      c.listWritten ? ipat_vote_text::kJournalListSaved : ipat_vote_text::kJournalListNotSaved);
        EXPECT_EQ(outcome.takeBoxes(true), diskBack ? std::vector<std::string>{} : std::vector<std::string>{named});
        EXPECT_TRUE(outcome.takeBoxes(true).empty());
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
