// A power cut at any point while what a vote bought is kept: the rows written to the race's
// purchase list and taken out of its saved list, the pass recorded as saved in the journal and
// moved into its archive. The disk is rebuilt as the cut leaves it (support/PowerCutDisk.h), the
// program starts again and the user votes the same saved list: IPAT's ledger and the purchase list
// then hold the same bets, each saved bet bought exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "ipat/IpatJournal.h"
#include "ipat/IpatJournalSave.h"
#include "ipat/VoteOutcome.h"
#include "racefiles/BoughtRows.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "support/JournalPasses.h"
#include "support/PowerCutDisk.h"
#include "support/Sandbox.h"

namespace kestrova::test {
namespace {

using namespace kaime;
namespace fs = std::filesystem;
constexpr const char* kRace = "2026032206020811";

std::string join(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& s : items) text += (text.empty() ? "" : ", ") + s;
    return "[" + text + "]";
}

// A bet as IPAT's ledger and the purchase list both name it: combination and stake in yen.
std::string betOf(const std::string& kumi, const std::string& stake) {
    return kumi + "@" + StakeDigits(stake);
}

class PowerCutTest : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        makeFolders();
    }
    void makeFolders() {
        for (const char* d : {"appdata/IpatLst", "appdata/CombiLst"}) fs::create_directories(dir() / d);
    }

    // The race's saved list: 01－02 twice at 1,000 yen, 01－03 at 1,000 and 01－04 at 500.
    static void saveList() {
        const std::vector<std::pair<std::string, std::string>> rows = {
            {"01－02", "1000"}, {"01－02", "1000"}, {"01－03", "1000"}, {"01－04", "500"}};
        Grid g(static_cast<int>(rows.size()) + 1, kColumns, 1, 0);
        for (size_t k = 0; k < rows.size(); ++k) {
            const JournalBet b = RowBet(kRace, "3", rows[k].first, rows[k].second, std::to_string(k + 1));
            for (int c = 0; c < kColumns; ++c) g.setText(static_cast<int>(k) + 1, c, b.cells[c]);
        }
        ASSERT_TRUE(CombiGridToCsv(kRace, g, 0));
    }
    static std::vector<std::string> savedBets() {
        return {"01－02@1000", "01－02@1000", "01－03@1000", "01－04@500"};
    }

    // The saved list as the bet window loads it; `count` its rows.
    static Grid loadSaved(int32_t& count) {
        Grid g(2, kColumns, 1, 0);
        count = 0;
        CombiCsvToGrid(kRace, g, count);
        return g;
    }

    // The stand-in IPAT buys rows of `grid` in one pass: the journal holds the pass before the
    // purchase and its receipt after it, as a vote has them.
    JournalPass buy(IpatJournal& journal, const Grid& grid, const std::vector<int>& rows) {
        JournalPass p;
        p.raceKey = kRace;
        p.acctNo = "1";
        for (int r : rows) {
            JournalBet b;
            for (int c = 0; c < kColumns; ++c) b.cells.push_back(grid.text(r, c));
            b.cells[kVoteState] = "0";
            p.totalYen += std::atoll(b.stake().c_str());
            p.bets.push_back(b);
        }
        std::string error;
        EXPECT_TRUE(journal.begin(p, error)) << error;
        for (const JournalBet& b : p.bets) m_ledger.push_back(betOf(b.kumi(), b.stake()));
        char receipt[16];
        std::snprintf(receipt, sizeof receipt, "%04d", ++m_receipts);
        p.receipt = receipt;
        p.time = "2026/03/22 11:0" + std::to_string(m_receipts % 10) + ":00";
        EXPECT_TRUE(journal.settle(p.id, JournalState::Bought, p.receipt, p.time, error)) << error;
        return p;
    }

    // The bet window keeps what the pass bought: its rows marked voted with the receipt and
    // written to the purchase list; then the journal records the pass as saved and retires it.
    static bool keep(IpatJournal& journal, Grid& grid, const std::vector<int>& rows,
                     const JournalPass& pass) {
        VoteOutcome outcome(journal);
        outcome.start([&] {
            for (int r : rows) {
                grid.setText(r, kVoteState, "1");
                grid.setText(r, kVoteMark, "済");
                grid.setText(r, kAccount, pass.acctNo);
                grid.setText(r, kReceipt, pass.receipt);
                grid.setText(r, kVoteTime, pass.time);
            }
            return VoteGridToCsv(kRace, grid);
        });
        outcome.bought(pass.id);
        return outcome.commit();
    }

    // The bets of the race's purchase list; a line that cannot be read is named in `wrong`.
    static std::vector<std::string> listed(std::string& wrong) {
        std::vector<PurchaseRecord::Fields> rows;
        std::vector<ListFile::DamagedLine> damaged;
        std::string error;
        PurchaseRecord::Load(RaceFilePaths::Vote(kRace), PurchaseRecord::Kind::Purchase, rows, damaged,
                             error);
        if (!damaged.empty()) wrong = std::to_string(damaged.size()) + " damaged lines in the purchase list";
        std::vector<std::string> bets;
        for (const auto& f : rows) bets.push_back(betOf(f[kKumi], f[kStake]));
        return bets;
    }

    // The program starts after the cut, and the user opens the race and votes its saved list: what
    // is wrong afterwards, empty when nothing is.
    std::string restartAndVote() {
        std::vector<std::string> errors;
        IpatJournal journal = IpatJournal::Default();
        if (journal.recover(&SaveJournalPass, errors) != 0)
            return "the start-up recovery failed: " + join(errors);
        int32_t count = 0;
        Grid grid = loadSaved(count);
        // The vote recovers first as well, then leaves out what may have been bought.
        if (journal.recover(&SaveJournalPass, errors) != 0)
            return "the vote's recovery failed: " + join(errors);
        const IpatJournal::Locks locks = journal.locks();
        std::vector<int> free;
        std::vector<std::string> locked;
        for (int r = 1; r <= count; ++r) {
            if (locks.lockOf(kRace, grid.text(r, kSikiCd), grid.text(r, kKumi), grid.text(r, kStake)) ==
                IpatJournal::Lock::None)
                free.push_back(r);
            else
                locked.push_back(betOf(grid.text(r, kKumi), grid.text(r, kStake)));
        }
        if (!locked.empty()) return "the vote leaves out " + join(locked);
        if (!free.empty() && !keep(journal, grid, free, buy(journal, grid, free)))
            return "the vote's purchase could not be kept";

        std::string wrong;
        std::vector<std::string> inList = listed(wrong), bought = m_ledger, saved = savedBets();
        if (!wrong.empty()) return wrong;
        std::sort(inList.begin(), inList.end());
        std::sort(bought.begin(), bought.end());
        std::sort(saved.begin(), saved.end());
        if (inList != bought)
            return "the purchase list holds " + join(inList) + ", IPAT sold " + join(bought);
        if (bought != saved) return "IPAT sold " + join(bought) + " for the saved " + join(saved);
        if (loadSaved(count); count != 0) return std::to_string(count) + " rows are still offered as saved";
        return {};
    }

    std::vector<std::string> m_ledger;  // IPAT's record of each bet sold
    int m_receipts = 0;
};

// The user votes three of the four saved rows (01－04 is left for later) and IPAT sells them. The
// rows are kept either by the bet window right after the purchase, or, when the program ended
// before that, by the recovery of its next start, which also moves into the archive a saved pass
// the program ended before moving. Every prefix of the file operations of that
// keeping is cut at, with each leading part of each folder's changes not yet flushed surviving.
TEST_F(PowerCutTest, ACutAnywhereLosesNoBoughtRowAndBuysNoneTwice) {
    enum class Keeper { BetWindow, StartUp, StartUpMoves };
    const struct {
        const char* name;
        Keeper keeper;
    } cases[] = {{"kept by the bet window", Keeper::BetWindow},
                 {"kept by the next start", Keeper::StartUp},
                 {"kept by the bet window, moved into the archive by the next start", Keeper::StartUpMoves}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir() / "appdata");
        makeFolders();
        m_ledger.clear();
        m_receipts = 0;
        saveList();
        IpatJournal journal = IpatJournal::Default();
        int32_t count = 0;
        Grid grid = loadSaved(count);
        ASSERT_EQ(count, 4);
        std::vector<int> voted;
        for (int r = 1; r <= count; ++r)
            if (grid.text(r, kKumi) != "01－04") voted.push_back(r);
        const JournalPass pass = buy(journal, grid, voted);
        const std::vector<std::string> sold = m_ledger;
        if (c.keeper == Keeper::StartUpMoves) {
            // The program ended as the saved pass was to be moved.
            journal.setRetireFault([](const std::string&) { return true; });
            ASSERT_TRUE(keep(journal, grid, voted, pass));
            journal.setRetireFault({});
        }

        PowerCutDisk disk(dir() / "appdata");
        {
            RecordingFileOps recording(disk);
            if (c.keeper == Keeper::BetWindow) {
                ASSERT_TRUE(keep(journal, grid, voted, pass));
            } else {
                std::vector<std::string> errors;
                ASSERT_EQ(IpatJournal::Default().recover(&SaveJournalPass, errors), 0) << join(errors);
            }
        }
        // The pass left the journal's folder for the archive once its rows were in the list.
        ASSERT_TRUE(fs::exists(journal.archivePathOf(pass.id)));
        ASSERT_GT(disk.operations(), 0u);

        const auto everyCut = [&] {
            for (size_t ops = 0; ops <= disk.operations(); ++ops) {
                for (size_t outcome = 0; outcome < disk.outcomes(ops); ++outcome) {
                    disk.cut(ops, outcome);
                    m_ledger = sold;
                    const std::string wrong = restartAndVote();
                    if (wrong.empty()) continue;
                    ADD_FAILURE() << "cut after " << ops << " of " << disk.operations() << " operations"
                                  << (ops > 0 ? " (the last: " + disk.describe(ops - 1) + ")" : "") << ", "
                                  << disk.describeOutcome(ops, outcome) << ": " << wrong;
                    return;
                }
            }
        };
        everyCut();
    }
}

}  // namespace
}  // namespace kestrova::test
