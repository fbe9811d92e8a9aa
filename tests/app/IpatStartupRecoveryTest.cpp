// The program's start-up settles IPAT passes a crash left open: a pass left "submitting" locks its
// bets as unknown, and a pass bought but not saved is saved to the race's purchase list once and
// retired into the journal's archive.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/IpatInfoStandIn.h"
#include "app/MainWiring.h"
#include "core/FileIO.h"
#include "core/InstallFolders.h"
#include "core/ScriptedMessageBox.h"
#include "ipat/IpatJournal.h"
#include "ipat/IpatJournalSave.h"
#include "ipat/VoteOutcome.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "support/FailingFlush.h"
#include "support/JournalPasses.h"
#include "support/Sandbox.h"
#include "ui/common/QtTextMeasurer.h"

namespace kestrova::test {
namespace {

using namespace kaime;
constexpr const char* kRace = "2026032206020811";

JournalPass onePass(const std::string& kumi, const std::string& no) {
    JournalPass p;
    p.raceKey = kRace;
    p.acctNo = "0";
    p.bets = {RowBet(kRace, "3", kumi, "100", no)};
    p.totalYen = 100;
    return p;
}

size_t listRows() {
    std::vector<PurchaseRecord::Fields> rows;
    std::vector<ListFile::DamagedLine> damaged;
    std::string error;
    PurchaseRecord::Load(RaceFilePaths::Vote(kRace), PurchaseRecord::Kind::Purchase, rows, damaged, error);
    return rows.size();
}

class IpatStartupRecoveryTest : public Sandbox {};

TEST_F(IpatStartupRecoveryTest, OpenPassesAreSettledOnceWhenTheProgramStarts) {
    std::filesystem::create_directories(dir() / "appdata" / "IpatLst");
    IpatJournal journal = IpatJournal::Default();
    std::string error;
    JournalPass submitting = onePass("01－02", "1");
    ASSERT_TRUE(journal.begin(submitting, error)) << error;
    JournalPass bought = onePass("03－04", "2");
    ASSERT_TRUE(journal.begin(bought, error)) << error;
    ASSERT_TRUE(journal.settle(bought.id, JournalState::Bought, "0011", "2026/03/22 11:02:00", error)) << error;

    QtTextMeasurer measurer;
    IpatInfoStandIn ipat;
    for (int start = 0; start < 2; ++start) MainWiring wiring(measurer, &ipat);

    JournalPass s, b;
    ASSERT_TRUE(journal.find(submitting.id, s));
    EXPECT_EQ(s.state, JournalState::Unknown);
    EXPECT_TRUE(journal.isLocked(kRace, "3", "01－02", "100"));
    ASSERT_TRUE(journal.find(bought.id, b));
    EXPECT_TRUE(b.saved);
    EXPECT_EQ(listRows(), 1u);  // saved once, though the program started twice
    // Saved, it left the journal's folder for the archive; the unknown one stays where the locks look.
    EXPECT_TRUE(std::filesystem::exists(journal.archivePathOf(bought.id)));
    EXPECT_FALSE(std::filesystem::exists(journal.folder() + "/" + bought.id + ".pass"));
    EXPECT_TRUE(std::filesystem::exists(journal.folder() + "/" + submitting.id + ".pass"));
}

// The disk does not confirm the purchase list the start writes a bought pass into: the pass stays
// in the journal, not saved, its bets locked, and a box names the list with what a power cut may
// cost; the next start, the disk sound again, writes the list whole again and retires the pass,
// writing no row twice.
TEST_F(IpatStartupRecoveryTest, APassWhoseRowsTheDiskDidNotConfirmStaysAndIsNamed) {
    std::filesystem::create_directories(dir() / "appdata" / "IpatLst");
    IpatJournal journal = IpatJournal::Default();
    std::string error;
    JournalPass bought = onePass("03－04", "2");
    ASSERT_TRUE(journal.begin(bought, error)) << error;
    ASSERT_TRUE(journal.settle(bought.id, JournalState::Bought, "0011", "2026/03/22 11:02:00", error))
        << error;
    const std::string list = RaceFilePaths::Vote(kRace);

    QtTextMeasurer measurer;
    IpatInfoStandIn ipat;
    {
        ScriptedMessageBox boxes;
        // Every flush in the purchase lists' folder fails, the start's rewrite of the list too.
        const std::string folder = std::filesystem::path(list).parent_path().string();
        const FailingFlush fails(
            [&folder](const std::string& path, int) { return PathWithin(path, folder); });
        MainWiring wiring(measurer, &ipat);
        ASSERT_EQ(boxes.shown().size(), 1u);
        const std::string& box = boxes.shown()[0].text;
        EXPECT_NE(box.find(list), std::string::npos) << box;
        EXPECT_NE(box.find(ipat_vote_text::kUnconfirmedPurchaseList), std::string::npos) << box;
    }
    JournalPass b;
    ASSERT_TRUE(journal.find(bought.id, b));
    EXPECT_FALSE(b.saved);
    EXPECT_EQ(journal.lockOf(kRace, "3", "03－04", "100"), IpatJournal::Lock::WrittenUnconfirmed);
    EXPECT_EQ(listRows(), 1u);

    ForgetUnconfirmedFlushes();  // a new run
    {
        ScriptedMessageBox boxes;
        MainWiring wiring(measurer, &ipat);
        EXPECT_TRUE(boxes.shown().empty());
    }
    EXPECT_TRUE(std::filesystem::exists(journal.archivePathOf(bought.id)));
    EXPECT_FALSE(journal.isLocked(kRace, "3", "03－04", "100"));
    EXPECT_EQ(listRows(), 1u);
}

// A bought pass whose row an earlier run wrote to the purchase list (the saved mark is what is
// missing), and the start's rewrite of the list fails: the flush of its new file, of the list's
// folder, or every flush under it. The start names the list in a box with what a power cut may
// cost; the pass stays in the journal and its bet is locked as written and not yet confirmed.
TEST_F(IpatStartupRecoveryTest, AFailedRewriteAtStartIsNamedInABox) {
    const std::string list = RaceFilePaths::Vote(kRace);
    const std::string folder = std::filesystem::path(list).parent_path().string();
    const struct {
        const char* name;
        FailingFlush::Rule fails;
    } cases[] = {
        {"its new file", [&list](const std::string& path, int) { return path.rfind(list + ".tmp", 0) == 0; }},
        {"its folder", FailingFlush::Of(folder)},
        {"every flush under its folder",
         [&folder](const std::string& path, int) { return PathWithin(path, folder); }},
    };
    QtTextMeasurer measurer;
    IpatInfoStandIn ipat;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetUnconfirmedFlushes();
        std::filesystem::remove_all(dir() / "appdata");
        std::filesystem::create_directories(folder);
        IpatJournal journal = IpatJournal::Default();
        std::string error;
        JournalPass bought = onePass("03－04", "2");
        ASSERT_TRUE(journal.begin(bought, error)) << error;
        ASSERT_TRUE(journal.settle(bought.id, JournalState::Bought, "0011", "2026/03/22 11:02:00", error))
            << error;
        ASSERT_TRUE(journal.find(bought.id, bought));
        ASSERT_TRUE(SaveJournalPass(bought, error)) << error;  // the earlier run's write
        ForgetUnconfirmedFlushes();                            // a new run
        {
            ScriptedMessageBox boxes;
            const FailingFlush failing(c.fails);
            MainWiring wiring(measurer, &ipat);
            ASSERT_EQ(boxes.shown().size(), 1u);
            const std::string& box = boxes.shown()[0].text;
            EXPECT_NE(box.find(list), std::string::npos) << box;
            EXPECT_NE(box.find(ipat_vote_text::kUnconfirmedPurchaseList), std::string::npos) << box;
        }
        JournalPass b;
        ASSERT_TRUE(journal.find(bought.id, b));
        EXPECT_FALSE(b.saved);
        EXPECT_EQ(journal.lockOf(kRace, "3", "03－04", "100"), IpatJournal::Lock::WrittenUnconfirmed);
        EXPECT_EQ(listRows(), 1u);
    }
}

// A start after a crash leaves no temporary file of the program's writes in the purchase lists',
// the saved lists' or the journal's folder (nor a month folder of the race lists); a file of the
// user's there stays, and so does one this process may be writing.
TEST_F(IpatStartupRecoveryTest, AStartRemovesTheTemporariesACrashLeft) {
    namespace fs = std::filesystem;
    std::string made;
    ASSERT_TRUE(MakeInstallFolders(dir().string(), made)) << made;
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string left = ".tmp" + std::to_string(ended) + "_3";
    const std::string mine = ".tmp" + std::to_string(::getpid()) + "_3";
    const fs::path appdata = dir() / "appdata";
    fs::create_directories(appdata / "IpatJournal");
    fs::create_directories(appdata / "DividendLst" / "202603");
    const std::vector<fs::path> temporaries = {
        appdata / "IpatLst" / (std::string(kRace) + ".lst" + left),
        appdata / "CombiLst" / (std::string(kRace) + ".lst.voted" + left),
        appdata / "CombiLst" / (".renew" + std::to_string(ended) + "_0.tmp"),
        appdata / "IpatJournal" / ("20260322110000-001.pass" + left),
        appdata / "DividendLst" / "202603" / (std::string(kRace) + ".lst" + left),
        dir() / ("Kestrova.Ini" + left),
    };
    const std::vector<fs::path> kept = {appdata / "IpatLst" / "notes.tmp",
                                        appdata / "CombiLst" / (std::string(kRace) + ".lst" + mine)};
    for (const auto& f : temporaries) std::ofstream(f) << std::string(19752, 'x');
    for (const auto& f : kept) std::ofstream(f) << "x";
    QtTextMeasurer measurer;
    IpatInfoStandIn ipat;
    {
        ScriptedMessageBox boxes;
        MainWiring wiring(measurer, &ipat);
    }
    for (const auto& f : temporaries) EXPECT_FALSE(fs::exists(f)) << f;
    for (const auto& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
    EXPECT_TRUE(fs::exists(appdata / "IpatLst" / "notes.tmp"));
}

}  // namespace
}  // namespace kestrova::test
