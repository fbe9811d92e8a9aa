// The journal and the vote on a disk that fails a flush: a pass the disk did not confirm is not
// submitted and leaves nothing to ask about, a file set aside is in a folder the disk holds, and
// the end of a vote names the files it changed that the disk did not confirm.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "JournalBets.h"
#include "core/FileIO.h"
#include "ipat/IpatJournal.h"
#include "ipat/IpatJournalSave.h"
#include "ipat/VoteOutcome.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/RaceFilePaths.h"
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

// The purchase list written, but its flush failed: the vote keeps its rows once, as written, and
// its end names the file the disk did not confirm; a later vote does not name it again.
TEST_F(JournalFailingDiskTest, TheEndOfAVoteNamesTheFilesTheDiskDidNotConfirm) {
    JournalPass p = pass({bet("3", "01－04", "100", "1")});
    ASSERT_TRUE(journal.begin(p, error)) << error;
    ASSERT_TRUE(journal.settle(p.id, JournalState::Bought, "0080", "2026/03/22 11:00:00", error)) << error;
    ASSERT_TRUE(journal.find(p.id, p));
    const std::string list = RaceFilePaths::Vote(kRace);
    VoteOutcome outcome(journal);
    outcome.start([&] {
        Grid grid = windowRowsOf(p);
        const FailingFlush fails(FailingFlush::Of(list));
        return VoteGridToCsv(kRace, grid);
    });
    outcome.bought(p.id);
    EXPECT_TRUE(outcome.commit());
    JournalPass read;
    ASSERT_TRUE(journal.find(p.id, read));
    EXPECT_TRUE(read.saved);
    std::string named = ipat_vote_text::kUnconfirmedFiles;
    named.replace(named.find("%1"), 2, list);
    EXPECT_EQ(outcome.takeBoxes(true), std::vector<std::string>{named});
    EXPECT_TRUE(outcome.takeBoxes(true).empty());
    outcome.start({});
    EXPECT_TRUE(outcome.takeBoxes(true).empty());
}

}  // namespace
}  // namespace kestrova::test
