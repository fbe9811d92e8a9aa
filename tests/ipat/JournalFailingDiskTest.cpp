// The journal and the vote on a disk that fails a flush: a pass the disk did not confirm is not
// submitted and leaves nothing to ask about, a file set aside is in a folder the disk holds, and
// the end of a vote names the files it changed that the disk did not confirm.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "JournalBets.h"
#include "core/Encoding.h"
#include "core/FileIO.h"
#include "ipat/IpatJournal.h"
#include "ipat/IpatJournalKeeping.h"
#include "ipat/IpatJournalSave.h"
#include "ipat/VoteOutcome.h"
#include "racefiles/ListFile.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "racefiles/UnvotedFile.h"
#include "support/FailingFlush.h"
#include "support/FileOpNames.h"
#include "support/Sandbox.h"

namespace kestrova::test {
namespace {

namespace fs = std::filesystem;

class JournalFailingDiskTest : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        fs::create_directories(dir() / "appdata" / "IpatLst");
        journal = IpatJournal::Default();
    }
    IpatJournal journal{""};
    std::string error;
};

// The pass is what a later start learns of a purchase from: when the disk did not confirm it, the
// purchase is not made and the pass is taken back, so no start asks whether it was bought.
TEST_F(JournalFailingDiskTest, APassTheDiskDidNotConfirmIsNotSubmitted) {
    for (const char* failing :
         {"the journal's folder", "the folder above it, the journal's folder being new"}) {
        SCOPED_TRACE(failing);
        fs::remove_all(journal.folder());
        const bool newFolder = std::string(failing).find("new") != std::string::npos;
        if (!newFolder) fs::create_directories(journal.folder());
        JournalPass p = pass({bet("3", "01－02", "100", "1")});
        {
            const FailingFlush fails(
                FailingFlush::Of(newFolder ? (dir() / "appdata").string() : journal.folder()));
            EXPECT_FALSE(journal.begin(p, error));
        }
        EXPECT_NE(error.find("the disk did not confirm it"), std::string::npos) << error;
        EXPECT_TRUE(journal.current().empty());
        std::vector<std::string> errors;
        EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0);
        EXPECT_TRUE(journal.unknown(kRace).empty());
        EXPECT_FALSE(journal.isLocked(kRace, "3", "01－02", "100"));
    }
}

// A file that is not a pass is moved into "aside", a folder made for it and flushed in the
// journal's folder before the file is moved in.
TEST_F(JournalFailingDiskTest, TheFolderFilesAreSetAsideInIsOnTheDiskFirst) {
    fs::create_directories(journal.folder());
    const std::string stray = journal.folder() + "/notes.txt";
    std::ofstream(stray) << "not a pass";
    std::vector<std::string> ops;
    SetFileOpRecorder([&](const FileOp& op) {
        std::string text = std::string(FileOpName(op.kind)) + " " +
                           fs::path(op.path).lexically_relative(journal.folder()).string();
        if (!op.to.empty()) text += " -> " + fs::path(op.to).lexically_relative(journal.folder()).string();
        ops.push_back(text);
    });
    std::vector<std::string> errors;
    const int failed = journal.recover(&SaveJournalPass, errors);
    SetFileOpRecorder({});
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(ops, (std::vector<std::string>{"make folder aside", "flush folder .",
                                             "rename notes.txt -> aside/notes.txt", "flush folder aside",
                                             "flush folder ."}));
    EXPECT_EQ(journal.setAside(), std::vector<std::string>{"notes.txt"});
}

// The box naming `files` the disk did not confirm, one kind of file, with what that kind may lose.
std::string unconfirmedBox(const std::vector<std::string>& files, const char* cost) {
    std::string text = std::string(ipat_vote_text::kUnconfirmedHead) + "\r\n";
    for (const auto& f : files) text += "\r\n" + f;
    return text + "\r\n" + cost + "\r\n\r\n" + ipat_vote_text::kUnconfirmedTail;
}

// A vote's keeping written, but one flush of it failed: the race's purchase list's, its folder's
// (the list new), or the saved list's folder's. The rows are in the list once, and the end of the
// vote names the file with what a power cut may cost it; the pass is not recorded saved and stays
// in the journal (its rows locked as written but not confirmed), also through a second commit while
// the disk's doubt lasts; the next start writes the list, the saved list and its record whole
// again (a flush of them would confirm nothing), retires the pass and writes no row twice.
TEST_F(JournalFailingDiskTest, APassStaysInTheJournalUntilTheDiskConfirmsItsRows) {
    const std::string list = RaceFilePaths::Vote(kRace), saved = RaceFilePaths::Combi(kRace);
    const std::string lists = fs::path(list).parent_path().string(),
                      savedLists = fs::path(saved).parent_path().string();
    const struct {
        const char* name;
        std::string failing;
        bool listExists;
        std::vector<std::string> named;
        const char* cost;
    } cases[] = {
        {"the purchase list's lines", list, true, {list}, ipat_vote_text::kUnconfirmedPurchaseList},
        {"the folder of a new purchase list", lists, false, {list}, ipat_vote_text::kUnconfirmedPurchaseList},
        {"the saved list's folder",
         savedLists,
         true,
         {UnvotedFile::RecordPath(kRace), saved},
         ipat_vote_text::kUnconfirmedSavedList},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetUnconfirmedFlushes();
        fs::remove_all(dir() / "appdata");
        fs::create_directories(dir() / "appdata" / "IpatLst");
        fs::create_directories(dir() / "appdata" / "CombiLst");
        journal = IpatJournal::Default();
        const JournalBet other = bet("3", "05－06", "100", "2");
        if (c.listExists) {
            JournalPass earlier = pass({other});
            earlier.receipt = "0079";
            earlier.time = "2026/03/22 10:00:00";
            Grid rows = windowRowsOf(earlier);
            ASSERT_TRUE(VoteGridToCsv(kRace, rows));
        }
        // The saved list holds the voted bet and one more.
        Grid savedRows(3, kColumns, 1, 0);
        const JournalBet savedBets[] = {bet("3", "01－04", "100", "1"), bet("3", "07－08", "100", "2")};
        for (int r = 1; r <= 2; ++r)
            for (int col = 0; col < kColumns; ++col) savedRows.setText(r, col, savedBets[r - 1].cells[col]);
        ASSERT_TRUE(CombiGridToCsv(kRace, savedRows, 0));
        JournalPass p = pass({bet("3", "01－04", "100", "1")});
        ASSERT_TRUE(journal.begin(p, error)) << error;
        ASSERT_TRUE(journal.settle(p.id, JournalState::Bought, "0080", "2026/03/22 11:00:00", error))
            << error;
        ASSERT_TRUE(journal.find(p.id, p));
        VoteOutcome outcome(journal);
        outcome.start([&] {
            Grid grid = windowRowsOf(p);
            const FailingFlush fails(FailingFlush::Of(c.failing));
            return VoteGridToCsv(kRace, grid);
        });
        outcome.bought(p.id);
        EXPECT_TRUE(outcome.commit());  // the rows are in the list
        EXPECT_TRUE(outcome.commit());  // and are not written again
        JournalPass read;
        ASSERT_TRUE(journal.find(p.id, read));
        EXPECT_FALSE(read.saved);
        EXPECT_FALSE(fs::exists(journal.archivePathOf(p.id)));
        EXPECT_EQ(journal.lockOf(kRace, "3", "01－04", "100"), IpatJournal::Lock::WrittenUnconfirmed);
        EXPECT_EQ(outcome.takeBoxes(true), std::vector<std::string>{unconfirmedBox(c.named, c.cost)});
        EXPECT_TRUE(outcome.takeBoxes(true).empty());

        // The next start knows nothing of this one's failed flushes: it writes the keeping whole.
        ForgetUnconfirmedFlushes();
        std::vector<std::string> ops;
        SetFileOpRecorder([&](const FileOp& op) {
            if (op.kind == FileOp::Kind::Rename && op.to.rfind(dir().string(), 0) == 0)
                ops.push_back("renamed over " + std::string(op.to));
            else
                ops.push_back(std::string(FileOpName(op.kind)) + " " + std::string(op.path));
        });
        std::vector<std::string> errors;
        EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0);
        SetFileOpRecorder({});
        for (const std::string& op : {"renamed over " + list, "renamed over " + saved,
                                      "renamed over " + UnvotedFile::RecordPath(kRace),
                                      "flush folder " + lists, "flush folder " + savedLists})
            EXPECT_NE(std::find(ops.begin(), ops.end(), op), ops.end()) << op;
        EXPECT_TRUE(journal.unconfirmed().empty());
        EXPECT_TRUE(fs::exists(journal.archivePathOf(p.id)));
        EXPECT_FALSE(journal.isLocked(kRace, "3", "01－04", "100"));
        std::vector<PurchaseRecord::Fields> rows;
        std::vector<ListFile::DamagedLine> damaged;
        PurchaseRecord::Load(list, PurchaseRecord::Kind::Purchase, rows, damaged, error);
        EXPECT_EQ(rows.size(), c.listExists ? 2u : 1u);
        UnvotedFile::View view;
        ASSERT_TRUE(UnvotedFile::Read(kRace, view, error)) << error;
        ASSERT_EQ(view.lines.size(), 1u);
        EXPECT_NE(view.lines[0].find("07－08"), std::string::npos);
    }
}

// A pass bought and not recorded saved, one of whose rows the purchase list holds (written and
// flushed: the saved mark is what is missing). That bet is locked as a row written and not yet
// confirmed, the other as one not written yet; once the vote's recovery has written the other too
// while every flush under the purchase lists' folder fails, both are.
TEST_F(JournalFailingDiskTest, TheLockSaysWhatThePurchaseListHolds) {
    using Lock = IpatJournal::Lock;
    const std::string lists = fs::path(RaceFilePaths::Vote(kRace)).parent_path().string();
    const struct {
        const char* name;
        bool recovered;
        Lock second;
    } cases[] = {
        {"before any recovery", false, Lock::BoughtUnsaved},
        {"after the vote's recovery on a failing disk", true, Lock::WrittenUnconfirmed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetUnconfirmedFlushes();
        fs::remove_all(dir() / "appdata");
        fs::create_directories(lists);
        journal = IpatJournal::Default();
        JournalPass p = pass({bet("3", "01－04", "100", "1"), bet("3", "07－08", "200", "2")});
        ASSERT_TRUE(journal.begin(p, error)) << error;
        ASSERT_TRUE(journal.settle(p.id, JournalState::Bought, "0080", "2026/03/22 11:00:00", error))
            << error;
        ASSERT_TRUE(journal.find(p.id, p));
        Grid rows = windowRowsOf(p);
        rows.setText(2, kVoteState, "0");  // the run ended before writing the second
        ASSERT_TRUE(VoteGridToCsv(kRace, rows));
        if (c.recovered) {
            const FailingFlush fails(
                [&lists](const std::string& path, int) { return PathWithin(path, lists); });
            std::vector<std::string> errors;
            EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0);
        }
        JournalPass read;
        ASSERT_TRUE(journal.find(p.id, read));
        EXPECT_FALSE(read.saved);
        EXPECT_EQ(journal.lockOf(kRace, "3", "01－04", "100"), Lock::WrittenUnconfirmed);
        EXPECT_EQ(journal.lockOf(kRace, "3", "07－08", "200"), c.second);
    }
}

// While the disk still fails, the recovery leaves the pass in the journal and says so; the start's
// box names the file with what a power cut may cost.
TEST_F(JournalFailingDiskTest, ARecoveryWhoseFlushFailsLeavesThePassAndNamesTheFile) {
    const std::string list = RaceFilePaths::Vote(kRace);
    JournalPass p = pass({bet("3", "01－04", "100", "1")});
    ASSERT_TRUE(journal.begin(p, error)) << error;
    ASSERT_TRUE(journal.settle(p.id, JournalState::Bought, "0080", "2026/03/22 11:00:00", error)) << error;
    const UnconfirmedChanges unconfirmed;
    std::vector<std::string> errors;
    {
        // Every flush in the purchase lists' folder fails: its rewrite too.
        const std::string folder = fs::path(list).parent_path().string();
        const FailingFlush fails(
            [&folder](const std::string& path, int) { return PathWithin(path, folder); });
        EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0);
    }
    EXPECT_EQ(journal.unconfirmed(), std::vector<std::string>{p.id});
    JournalPass read;
    ASSERT_TRUE(journal.find(p.id, read));
    EXPECT_FALSE(read.saved);
    EXPECT_EQ(UnconfirmedFilesBox(unconfirmed.list(), journal, true),
              unconfirmedBox({list}, ipat_vote_text::kUnconfirmedPurchaseList));
    // A flush of the list that succeeds now confirms nothing; the next recovery of the same run
    // (before a vote) writes the list whole again, and the pass is kept then.
    EXPECT_TRUE(FlushFile(list));
    EXPECT_TRUE(PassKeepingInDoubt(p));
    EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0);
    EXPECT_TRUE(journal.unconfirmed().empty());
    EXPECT_TRUE(fs::exists(journal.archivePathOf(p.id)));
    std::vector<PurchaseRecord::Fields> rows;
    std::vector<ListFile::DamagedLine> damaged;
    PurchaseRecord::Load(list, PurchaseRecord::Kind::Purchase, rows, damaged, error);
    EXPECT_EQ(rows.size(), 1u);
}

// The purchase list made while its folder's flush failed, then appended while its own flush fails:
// the next append confirmed the folder, but the lines are still in doubt, and the box says so once.
TEST_F(JournalFailingDiskTest, AFileStillInDoubtIsNamedByWhatItMayLose) {
    const std::string list = RaceFilePaths::Vote(kRace);
    const UnconfirmedChanges unconfirmed;
    {
        const FailingFlush fails(FailingFlush::Of(fs::path(list).parent_path().string()));
        ASSERT_TRUE(AppendFileWhole(list, "1\r\n", &error)) << error;
    }
    {
        const FailingFlush fails(FailingFlush::Of(list));
        ASSERT_TRUE(AppendFileWhole(list, "2\r\n", &error)) << error;
    }
    ASSERT_EQ(unconfirmed.list().size(), 2u);
    EXPECT_EQ(UnconfirmedFilesBox(unconfirmed.list(), journal, false),
              unconfirmedBox({list}, ipat_vote_text::kUnconfirmedPurchaseListAlone));
    // A flush that succeeds confirms nothing; the file written whole again does.
    EXPECT_TRUE(FlushFile(list));
    EXPECT_EQ(UnconfirmedFilesBox(unconfirmed.list(), journal, false),
              unconfirmedBox({list}, ipat_vote_text::kUnconfirmedPurchaseListAlone));
    ASSERT_TRUE(WriteFileAtomic(list, "1\r\n2\r\n", false, &error)) << error;
    EXPECT_EQ(UnconfirmedFilesBox(unconfirmed.list(), journal, false),
              unconfirmedBox({list}, ipat_vote_text::kUnconfirmedRewritten));
}

// A pass the disk did not confirm before its purchase is taken back; the vote's box names it as a
// vote refused, nothing bought.
TEST_F(JournalFailingDiskTest, ARefusedPassIsNamedAsNothingBought) {
    fs::create_directories(journal.folder());
    VoteOutcome outcome(journal);
    outcome.start({});
    JournalPass p = pass({bet("3", "01－02", "100", "1")});
    {
        const FailingFlush fails(FailingFlush::At(1));  // the journal's folder, after the rename
        EXPECT_FALSE(journal.begin(p, error));
        ASSERT_EQ(fails.failed(), std::vector<std::string>{journal.folder()});
    }
    EXPECT_EQ(outcome.takeBoxes(true),
              std::vector<std::string>{unconfirmedBox({journal.folder() + "/" + p.id + ".pass"},
                                                      ipat_vote_text::kUnconfirmedPassRefused)});
}

// A run that wrote a bought pass's rows and ended before it tidied the saved list (or whose tidy
// the disk did not confirm): the next start finds the rows in the purchase list, writes none again,
// and tidies the saved list, whose bought line the record hid meanwhile.
TEST_F(JournalFailingDiskTest, TheRecoveryTidiesTheSavedListWhenTheRowsAreInThePurchaseList) {
    fs::create_directories(dir() / "appdata" / "CombiLst");
    Grid savedRows(3, kColumns, 1, 0);
    const JournalBet savedBets[] = {bet("3", "01－04", "100", "1"), bet("3", "07－08", "100", "2")};
    for (int r = 1; r <= 2; ++r)
        for (int col = 0; col < kColumns; ++col) savedRows.setText(r, col, savedBets[r - 1].cells[col]);
    ASSERT_TRUE(CombiGridToCsv(kRace, savedRows, 0));
    JournalPass p = pass({bet("3", "01－04", "100", "1")});
    ASSERT_TRUE(journal.begin(p, error)) << error;
    ASSERT_TRUE(journal.settle(p.id, JournalState::Bought, "0080", "2026/03/22 11:00:00", error)) << error;
    ASSERT_TRUE(journal.find(p.id, p));
    // The vote's append alone, as the run left it.
    ASSERT_TRUE(UnvotedFile::MarkBeforeVote(kRace, error)) << error;
    Grid rows = windowRowsOf(p);
    rows.setText(1, kVoteState, "2");
    PurchaseRecord::Fields fields(kColumns);
    for (int c = 0; c < kColumns; ++c) fields[c] = rows.text(1, c);
    ASSERT_TRUE(ListFile::AppendText(RaceFilePaths::Vote(kRace), PurchaseRecord::Line(fields), error))
        << error;
    const std::string listBefore = Sandbox::readFile(RaceFilePaths::Vote(kRace));
    ASSERT_NE(Sandbox::readFile(RaceFilePaths::Combi(kRace)).find(Utf8ToCp932("01－04")), std::string::npos);

    std::vector<std::string> errors;
    EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0);
    EXPECT_TRUE(fs::exists(journal.archivePathOf(p.id)));
    EXPECT_EQ(Sandbox::readFile(RaceFilePaths::Vote(kRace)), listBefore);  // no row written twice
    const std::string saved = Sandbox::readFile(RaceFilePaths::Combi(kRace));
    EXPECT_EQ(saved.find(Utf8ToCp932("01－04")), std::string::npos);
    EXPECT_NE(saved.find(Utf8ToCp932("07－08")), std::string::npos);
    UnvotedFile::View view;
    ASSERT_TRUE(UnvotedFile::Read(kRace, view, error)) << error;
    ASSERT_EQ(view.lines.size(), 1u);
    EXPECT_NE(view.lines[0].find("07－08"), std::string::npos);
}

}  // namespace
}  // namespace kestrova::test
