// The journal's archive: a pass that can no longer matter leaves the journal's folder whole, by
// one rename, and stays readable; a crash at any step of the move loses nothing and saves nothing
// twice; a journal that kept every pass is brought to this layout once; an open pass never
// leaves, however old.
#include <gtest/gtest.h>

#include <filesystem>

#include "ipat/IpatJournal.h"
#include "ipat/IpatJournalSave.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "support/JournalPasses.h"
#include "support/Sandbox.h"

namespace kestrova::test {
namespace {

using namespace kaime;
namespace fs = std::filesystem;
constexpr const char* kRace = "2026032206020811";

JournalBet bet(const std::string& kumi, const std::string& no) {
    return RowBet(kRace, "3", kumi, "100", no);
}

class IpatJournalArchiveTest : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        fs::create_directories(dir() / "appdata" / "IpatLst");
        journal = IpatJournal::Default();
    }
    size_t listRows() {
        std::vector<PurchaseRecord::Fields> rows;
        std::vector<ListFile::DamagedLine> damaged;
        std::string err;
        PurchaseRecord::Load(RaceFilePaths::Vote(kRace), PurchaseRecord::Kind::Purchase, rows, damaged, err);
        return rows.size();
    }
    JournalPass begun(std::vector<JournalBet> bets) {
        JournalPass p;
        p.raceKey = kRace;
        p.acctNo = "1";
        p.bets = std::move(bets);
        p.totalYen = 100 * static_cast<long long>(p.bets.size());
        EXPECT_TRUE(journal.begin(p, error)) << error;
        return p;
    }
    std::string livePath(const std::string& id) const { return journal.folder() + "/" + id + ".pass"; }
    // The pass files in the journal's own folder.
    size_t liveFiles() const {
        size_t n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(journal.folder(), ec)) n += e.is_regular_file() ? 1 : 0;
        return n;
    }
    IpatJournal journal{""};
    std::string error;
};

// Bought and saved, refused, answered not bought: each is moved into the archive of the day its id
// was made, whole, and is still found; a bought pass waiting for the purchase list stays.
TEST_F(IpatJournalArchiveTest, SettledPassesAreRetiredWholeAndStayReadable) {
    JournalPass saved = begun({bet("01－02", "1"), bet("01－03", "2")});
    ASSERT_TRUE(journal.settle(saved.id, JournalState::Bought, "0101", "2026/03/22 11:00:00", error));
    JournalPass unsaved = begun({bet("02－03", "3")});
    ASSERT_TRUE(journal.settle(unsaved.id, JournalState::Bought, "0102", "2026/03/22 11:00:01", error));
    ASSERT_TRUE(journal.saveOnce(saved.id, &SaveJournalPass, error)) << error;
    JournalPass refused = begun({bet("04－05", "4")});
    ASSERT_TRUE(journal.settle(refused.id, JournalState::Refused, "", "", error));
    JournalPass notBought = begun({bet("05－06", "5")});
    ASSERT_TRUE(journal.settle(notBought.id, JournalState::Unknown, "", "", error));
    ASSERT_TRUE(journal.answer(notBought.id, false, "", "2026/03/22 11:10:00", error));

    struct Case {
        const JournalPass* pass;
        JournalState state;
        bool live;
    } cases[] = {{&saved, JournalState::Bought, false},
                 {&unsaved, JournalState::Bought, true},
                 {&refused, JournalState::Refused, false},
                 {&notBought, JournalState::NotBought, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(JournalStateName(c.state));
        const std::string archived = journal.archivePathOf(c.pass->id);
        EXPECT_EQ(archived,
                  journal.folder() + "/archive/" + c.pass->id.substr(0, 8) + "/" + c.pass->id + ".pass");
        EXPECT_EQ(fs::exists(livePath(c.pass->id)), c.live);
        EXPECT_EQ(fs::exists(archived), !c.live);
        JournalPass read;
        ASSERT_TRUE(journal.find(c.pass->id, read));
        EXPECT_EQ(read.state, c.state);
        EXPECT_EQ(read.bets.size(), c.pass->bets.size());
    }
    EXPECT_EQ(journal.current().size(), 1u);
    EXPECT_EQ(journal.passes().size(), 4u);
    // Retired passes keep what they said: saving again adds nothing, answering again is refused.
    EXPECT_TRUE(journal.saveOnce(saved.id, &SaveJournalPass, error)) << error;
    EXPECT_EQ(listRows(), 2u);
    EXPECT_FALSE(journal.answer(notBought.id, true, "0103", "2026/03/22 11:11:00", error));
    // A new pass never takes the id of a pass retired within the same second.
    JournalPass next = begun({bet("06－07", "6")});
    ASSERT_TRUE(journal.settle(next.id, JournalState::Refused, "", "", error));
    JournalPass read;
    ASSERT_TRUE(journal.find(notBought.id, read));
    EXPECT_EQ(read.state, JournalState::NotBought);
    EXPECT_EQ(journal.passes().size(), 5u);
}

// A move into the archive cut at each step. Before the rename the settled pass is still in the
// journal's folder; during it a copying tool may have left a copy (whole or cut short) in the
// archive beside it; after it only the archive holds it. The next start retires it where needed,
// keeps the pass whole, sets nothing aside, locks nothing and saves its rows once.
TEST_F(IpatJournalArchiveTest, RetirementCutByACrashLosesNothingAndSavesNothingTwice) {
    enum class Cut {
        WhileWritingSaved,
        BeforeRename,
        DuringRenameWholeCopy,
        DuringRenameCutCopy,
        AfterRename
    };
    const struct {
        const char* name;
        Cut cut;
    } cases[] = {{"while writing the saved state", Cut::WhileWritingSaved},
                 {"before the rename", Cut::BeforeRename},
                 {"during the rename, a whole copy in the archive", Cut::DuringRenameWholeCopy},
                 {"during the rename, a cut-short copy in the archive", Cut::DuringRenameCutCopy},
                 {"after the rename", Cut::AfterRename}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(journal.folder());
        fs::remove_all(RaceFilePaths::AppDataFolder("IpatLst"));
        fs::create_directories(RaceFilePaths::AppDataFolder("IpatLst"));
        JournalPass p = begun({bet("01－02", "1"), bet("01－03", "2"), bet("01－04", "3")});
        ASSERT_TRUE(journal.settle(p.id, JournalState::Bought, "0201", "2026/03/22 11:00:00", error));
        const std::string unsavedText = readFile(livePath(p.id));
        const std::string archived = journal.archivePathOf(p.id);
        journal.setRetireFault([&c](const std::string&) { return c.cut != Cut::AfterRename; });
        ASSERT_TRUE(journal.saveOnce(p.id, &SaveJournalPass, error)) << error;
        journal.setRetireFault({});
        ASSERT_EQ(listRows(), 3u);
        const std::string savedText = readFile(c.cut == Cut::AfterRename ? archived : livePath(p.id));
        switch (c.cut) {
            case Cut::WhileWritingSaved:
                // The rows reached the list; the pass still says unsaved, its new text in a temporary file.
                writeFile(livePath(p.id), unsavedText);
                writeFile(livePath(p.id) + ".tmp777_0", savedText);
                break;
            case Cut::DuringRenameWholeCopy:
                fs::create_directories(fs::path(archived).parent_path());
                writeFile(archived, savedText);
                break;
            case Cut::DuringRenameCutCopy:
                fs::create_directories(fs::path(archived).parent_path());
                writeFile(archived, savedText.substr(0, savedText.size() / 2));
                break;
            default:
                break;
        }
        // Before recovery nothing locks and the pass reads as saved (or, cut while writing, as
        // bought and not recorded saved, its rows written to the list and not yet confirmed).
        const bool waiting = c.cut == Cut::WhileWritingSaved;
        EXPECT_EQ(journal.lockOf(kRace, "3", "01－03", "100"),
                  waiting ? IpatJournal::Lock::WrittenUnconfirmed : IpatJournal::Lock::None);

        for (int start = 0; start < 2; ++start) {
            IpatJournal restarted = IpatJournal::Default();
            std::vector<std::string> errors;
            EXPECT_EQ(restarted.recover(&SaveJournalPass, errors), 0) << ::testing::PrintToString(errors);
            EXPECT_TRUE(restarted.setAside().empty());
        }
        EXPECT_FALSE(fs::exists(livePath(p.id)));
        EXPECT_EQ(liveFiles(), 0u);
        EXPECT_EQ(readFile(archived), savedText);
        JournalPass read;
        ASSERT_TRUE(journal.find(p.id, read));
        EXPECT_EQ(read.state, JournalState::Bought);
        EXPECT_TRUE(read.saved);
        EXPECT_EQ(read.bets.size(), 3u);
        EXPECT_EQ(journal.passes().size(), 1u);
        EXPECT_EQ(listRows(), 3u);
        EXPECT_FALSE(journal.isLocked(kRace, "3", "01－03", "100"));
        EXPECT_TRUE(journal.unknown(kRace).empty());
    }
}

// A journal that kept every pass it ever wrote: its first recovery moves the 2,000 saved passes
// into the archive without a question, sets none aside, and leaves the open ones where the locks
// look; the next recovery finds nothing to move.
TEST_F(IpatJournalArchiveTest, JournalThatKeptEveryPassIsConvertedOnce) {
    ASSERT_TRUE(WriteEarlierPasses(journal, 2000, EarlierLayout::Unretired));
    JournalPass open = begun({bet("01－02", "1")});
    ASSERT_TRUE(journal.settle(open.id, JournalState::Unknown, "", "", error));
    writeFile(journal.folder() + "/notes.txt", "kept by the user");
    ASSERT_EQ(liveFiles(), 2002u);

    std::vector<std::string> errors;
    EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0) << ::testing::PrintToString(errors);
    EXPECT_EQ(journal.retired().size(), 2000u);
    EXPECT_EQ(journal.setAside(), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(liveFiles(), 1u);
    ASSERT_EQ(journal.current().size(), 1u);
    EXPECT_EQ(journal.current()[0].id, open.id);
    for (int k : {0, 19, 20, 1999}) {
        const JournalPass earlier = EarlierPass(k);
        EXPECT_TRUE(fs::exists(journal.archivePathOf(earlier.id))) << earlier.id;
        JournalPass read;
        ASSERT_TRUE(journal.find(earlier.id, read));
        EXPECT_EQ(readFile(journal.archivePathOf(earlier.id)), JournalPassText(earlier));
    }
    EXPECT_EQ(journal.passes().size(), 2001u);
    EXPECT_TRUE(journal.isLocked(kRace, "3", "01－02", "100"));
    // Earlier races' lists were not touched: the passes were saved long ago.
    EXPECT_FALSE(fs::exists(RaceFilePaths::Vote(EarlierPass(0).raceKey)));

    EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0);
    EXPECT_TRUE(journal.retired().empty());
    EXPECT_TRUE(journal.setAside().empty());
}

// A pass whose outcome has been unknown since an earlier day is never retired: it still locks
// its rows and is listed to be asked about, among thousands of retired passes; once answered it
// is retired and its rows are free.
TEST_F(IpatJournalArchiveTest, PassUnknownSinceAnEarlierDayStillLocks) {
    ASSERT_TRUE(WriteEarlierPasses(journal, 1000, EarlierLayout::Archived));
    JournalPass old;
    old.id = "20251221113000-001";
    old.raceKey = kRace;
    old.acctNo = "1";
    old.bets = {bet("07－08", "1"), bet("07－09", "2")};
    old.totalYen = 200;
    old.state = JournalState::Unknown;
    fs::create_directories(journal.folder());
    writeFile(livePath(old.id), JournalPassText(old));

    for (int start = 0; start < 2; ++start) {
        std::vector<std::string> errors;
        EXPECT_EQ(IpatJournal::Default().recover(&SaveJournalPass, errors), 0);
    }
    EXPECT_EQ(journal.lockOf(kRace, "3", "07－09", "100"), IpatJournal::Lock::MaybeBought);
    const IpatJournal::Locks locks = journal.locks();
    EXPECT_EQ(locks.lockOf(kRace, "3", "07－08", "100"), IpatJournal::Lock::MaybeBought);
    EXPECT_EQ(locks.lockOf(kRace, "3", "07－10", "100"), IpatJournal::Lock::None);
    const auto unknown = journal.unknown(kRace);
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0].id, old.id);
    EXPECT_EQ(unknown[0].submitted, "2025/12/21 11:30:00");

    ASSERT_TRUE(journal.answer(old.id, false, "", "2026/03/22 11:00:00", error)) << error;
    EXPECT_FALSE(journal.isLocked(kRace, "3", "07－09", "100"));
    EXPECT_TRUE(fs::exists(journal.archivePathOf(old.id)));
    EXPECT_TRUE(journal.unknown(kRace).empty());
}

}  // namespace
}  // namespace kestrova::test
