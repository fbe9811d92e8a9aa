// A power cut at any point while what a vote bought is kept: the rows written to the race's
// purchase list and taken out of its saved list, the pass recorded as saved in the journal and
// moved into its archive; also while the pass is recorded before its submit, and while the
// start-up makes the folders the keeping writes into. The disk is rebuilt as the cut leaves it
// (support/PowerCutDisk.h), the program starts again and the user votes the same saved list:
// IPAT's ledger and the purchase list then hold the same bets, each saved bet bought exactly once.
// A flush that fails (a failing disk) anywhere in the keeping, followed by a cut at any later
// point, leaves the same, and the boxes say truly what each unconfirmed file may lose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/InstallFolders.h"
#include "ipat/IpatJournal.h"
#include "ipat/IpatJournalSave.h"
#include "ipat/VoteOutcome.h"
#include "racefiles/BoughtRows.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "support/FailingFlush.h"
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

// What a power cut may cost, as the box is to say it for a change whose flush of `failed` failed.
const char* costOf(const std::string& failed, const IpatJournal& journal, bool beforePurchase) {
    const auto within = [&failed](const std::string& folder) { return failed.rfind(folder, 0) == 0; };
    if (within(RaceFilePaths::AppDataFolder("IpatLst"))) return ipat_vote_text::kUnconfirmedPurchaseList;
    if (within(RaceFilePaths::AppDataFolder("CombiLst"))) return ipat_vote_text::kUnconfirmedSavedList;
    if (within(journal.folder()))
        return beforePurchase ? ipat_vote_text::kUnconfirmedPassRefused : ipat_vote_text::kUnconfirmedJournal;
    // The folder above the journal's, made with it.
    if (failed == fs::path(journal.folder()).parent_path().string())
        return ipat_vote_text::kUnconfirmedJournal;
    return ipat_vote_text::kUnconfirmedOther;
}

class PowerCutTest : public Sandbox {
protected:
    // Who keeps what the vote bought: the bet window right after the purchase, or, when the
    // program ended before that, the recovery of its next start (which also moves into the archive
    // a saved pass the program ended before moving).
    enum class Keeper { BetWindow, StartUp, StartUpMoves };

    void SetUp() override {
        Sandbox::SetUp();
        // The disk is the model below: a flush need not wait for the machine's disk.
        SetFlushesSkipped(true);
        ASSERT_NO_FATAL_FAILURE(makeFolders());
    }
    void TearDown() override {
        SetFlushesSkipped(false);
        Sandbox::TearDown();
    }
    void makeFolders() {
        std::string error;
        ASSERT_TRUE(MakeInstallFolders(dir().string(), error)) << error;
    }
    // A new install with the race's saved list, the ledger empty.
    void freshInstall() {
        fs::remove_all(dir() / "appdata");
        ASSERT_NO_FATAL_FAILURE(makeFolders());
        ASSERT_NO_FATAL_FAILURE(saveList());
        m_ledger.clear();
        m_receipts = 0;
        m_sold = true;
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
    // The saved rows the user votes: all but 01－04, left for later.
    static std::vector<int> votedRows(const Grid& grid, int32_t count) {
        std::vector<int> voted;
        for (int r = 1; r <= count; ++r)
            if (grid.text(r, kKumi) != "01－04") voted.push_back(r);
        return voted;
    }

    // The journal records a pass of rows of `grid` before its purchase form is submitted.
    static JournalPass record(IpatJournal& journal, const Grid& grid, const std::vector<int>& rows) {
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
        return p;
    }
    // The stand-in IPAT sells the recorded pass, and the journal records its receipt.
    void sell(IpatJournal& journal, JournalPass& p) {
        for (const JournalBet& b : p.bets) m_ledger.push_back(betOf(b.kumi(), b.stake()));
        char receipt[16];
        std::snprintf(receipt, sizeof receipt, "%04d", ++m_receipts);
        p.receipt = receipt;
        p.time = "2026/03/22 11:0" + std::to_string(m_receipts % 10) + ":00";
        m_soldPass = p;
        std::string error;
        EXPECT_TRUE(journal.settle(p.id, JournalState::Bought, p.receipt, p.time, error)) << error;
    }
    // A pass as a vote buys it: recorded before the purchase, its receipt after it.
    JournalPass buy(IpatJournal& journal, const Grid& grid, const std::vector<int>& rows) {
        JournalPass p = record(journal, grid, rows);
        sell(journal, p);
        return p;
    }

    // The bet window keeps what the pass bought: its rows marked voted with the receipt and
    // written to the purchase list; then the journal records the pass as saved and retires it.
    static bool keep(IpatJournal& journal, Grid& grid, const std::vector<int>& rows, const JournalPass& pass,
                     std::vector<std::string>* boxes = nullptr) {
        return keepAll(journal, grid, {{rows, pass}}, boxes);
    }
    // The same for the passes of one vote, written back together.
    static bool keepAll(IpatJournal& journal, Grid& grid,
                        const std::vector<std::pair<std::vector<int>, JournalPass>>& passes,
                        std::vector<std::string>* boxes = nullptr) {
        VoteOutcome outcome(journal);
        outcome.start([&] {
            for (const auto& [rows, pass] : passes) {
                for (int r : rows) {
                    grid.setText(r, kVoteState, "1");
                    grid.setText(r, kVoteMark, "済");
                    grid.setText(r, kAccount, pass.acctNo);
                    grid.setText(r, kReceipt, pass.receipt);
                    grid.setText(r, kVoteTime, pass.time);
                }
            }
            return VoteGridToCsv(kRace, grid);
        });
        for (const auto& [rows, pass] : passes) outcome.bought(pass.id);
        const bool kept = outcome.commit();
        if (boxes) *boxes = outcome.takeBoxes(true);
        return kept;
    }
    static bool keepBy(Keeper keeper, IpatJournal& journal, Grid& grid, const std::vector<int>& rows,
                       const JournalPass& pass, std::string& errors,
                       std::vector<std::string>* boxes = nullptr) {
        if (keeper == Keeper::BetWindow) return keep(journal, grid, rows, pass, boxes);
        // The start's recovery, and the box it shows.
        const UnconfirmedChanges unconfirmed;
        std::vector<std::string> failed;
        IpatJournal start = IpatJournal::Default();
        const bool kept = start.recover(&SaveJournalPass, failed) == 0;
        errors = join(failed);
        if (boxes) {
            boxes->clear();
            const std::string box =
                UnconfirmedFilesBox(unconfirmed.list(), start, !start.unconfirmed().empty());
            if (!box.empty()) boxes->push_back(box);
        }
        return kept;
    }
    // Everything up to the keeping: the saved list voted and its pass bought; with StartUpMoves
    // the bet window has kept it already, though the program ended as the saved pass was to be
    // moved.
    // With two passes the vote's last row is bought in a second pass (`second`, of `secondRows`).
    struct Bought {
        Grid grid;
        std::vector<int> voted;
        JournalPass pass;
        std::vector<int> secondRows = {};
        std::optional<JournalPass> second = {};
    };
    Bought voteAndBuy(IpatJournal& journal, Keeper keeper, int passes = 1) {
        int32_t count = 0;
        Bought b{loadSaved(count), {}, {}};
        EXPECT_EQ(count, 4);
        b.voted = votedRows(b.grid, count);
        if (passes == 2) {
            b.secondRows = {b.voted.back()};
            b.voted.pop_back();
        }
        b.pass = buy(journal, b.grid, b.voted);
        if (passes == 2) b.second = buy(journal, b.grid, b.secondRows);
        if (keeper == Keeper::StartUpMoves) {
            journal.setRetireFault([](const std::string&) { return true; });
            EXPECT_TRUE(keep(journal, b.grid, b.voted, b.pass));
            journal.setRetireFault({});
        }
        return b;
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

    // The program starts after the cut (making its folders first), and the user opens the race
    // and votes its saved list; a pass whose outcome is unknown is answered as IPAT's record has
    // it. What is wrong afterwards, empty when nothing is.
    std::string restartAndVote() {
        // A new process: it knows nothing of the flushes the last one could not make.
        ForgetUnconfirmedFlushes();
        std::string made;
        if (!MakeInstallFolders(dir().string(), made)) return "the start-up cannot make its folders: " + made;
        std::vector<std::string> errors;
        IpatJournal journal = IpatJournal::Default();
        if (journal.recover(&SaveJournalPass, errors) != 0)
            return "the start-up recovery failed: " + join(errors);
        // The user answers; a pass answered bought is kept before the bet window loads the race.
        const std::vector<JournalPass> unknown = journal.unknown(kRace);
        if (!unknown.empty() && m_refused) return "the pass refused before its purchase is asked about";
        for (const JournalPass& p : unknown) {
            std::string error;
            if (!(m_sold ? journal.answer(p.id, true, m_soldPass.receipt, m_soldPass.time, error)
                         : journal.answer(p.id, false, "", "2026/03/22 11:30:00", error)))
                return "the unknown pass cannot be answered: " + error;
        }
        if (!unknown.empty() && journal.recover(&SaveJournalPass, errors) != 0)
            return "the answered pass cannot be kept: " + join(errors);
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

    // What the program does after a flush failed, or what the control does instead.
    enum class Then { Recover, RetryFlush };
    struct Trial {
        size_t states = 0, wrong = 0;
        std::string first;
    };
    // Fills `trial`: how many states were cut at and how many were wrong.
    void failingFlushThenCut(Then then, Trial& trial) {
        enum class Step { PassRecord, BetWindow, StartUp, StartUpMoves };
        size_t allStates = 0, wrongOfAll = 0;
        std::string firstOfAll;
        for (const Step step : {Step::PassRecord, Step::BetWindow, Step::StartUp, Step::StartUpMoves}) {
            const Keeper keeper = step == Step::StartUp        ? Keeper::StartUp
                                  : step == Step::StartUpMoves ? Keeper::StartUpMoves
                                                               : Keeper::BetWindow;
            SCOPED_TRACE(step == Step::PassRecord  ? "the pass recorded before its submit"
                         : step == Step::BetWindow ? "kept by the bet window"
                         : step == Step::StartUp   ? "kept by the next start"
                                                   : "moved into the archive by the next start");
            // The step's flushes, counted in a run where none fails.
            int flushes = 0;
            {
                ASSERT_NO_FATAL_FAILURE(freshInstall());
                IpatJournal journal = IpatJournal::Default();
                if (step == Step::PassRecord) {
                    int32_t count = 0;
                    const Grid grid = loadSaved(count);
                    const FailingFlush none(FailingFlush::At(-1));
                    record(journal, grid, votedRows(grid, count));
                    flushes = none.flushes();
                } else {
                    Bought b = voteAndBuy(journal, keeper);
                    const FailingFlush none(FailingFlush::At(-1));
                    std::string errors;
                    ASSERT_TRUE(keepBy(keeper, journal, b.grid, b.voted, b.pass, errors)) << errors;
                    flushes = none.flushes();
                }
            }
            ASSERT_GT(flushes, 0);
            for (int failing = 0; failing < flushes; ++failing) {
                SCOPED_TRACE("flush " + std::to_string(failing) + " of " + std::to_string(flushes) +
                             " fails");
                ASSERT_NO_FATAL_FAILURE(freshInstall());
                m_refused = false;
                IpatJournal journal = IpatJournal::Default();
                std::optional<Bought> b;
                if (step != Step::PassRecord) b = voteAndBuy(journal, keeper);
                const std::vector<std::string> sold = m_ledger;
                const UnconfirmedChanges unconfirmed;
                bool kept = false;
                std::string failedFlush;
                std::vector<std::string> boxes;
                PowerCutDisk disk(dir() / "appdata");
                // The cuts before the failing flush are those of a disk that fails nothing (the test
                // above): only those after it are made here.
                size_t failedAt = 0;
                {
                    RecordingFileOps recording(disk);
                    const FailingFlush failingFlush([&](const std::string&, int k) {
                        if (k == failing) failedAt = disk.operations();
                        return k == failing;
                    });
                    if (step == Step::PassRecord) {
                        // A pass the disk did not confirm is never submitted: nothing is sold.
                        int32_t count = 0;
                        const Grid grid = loadSaved(count);
                        VoteOutcome outcome(journal);
                        outcome.start({});
                        JournalPass p;
                        p.raceKey = kRace;
                        p.acctNo = "1";
                        p.bets = {RowBet(kRace, "3", "01－02", "1000", "1")};
                        p.totalYen = 1000;
                        std::string error;
                        kept = journal.begin(p, error);
                        if (kept) sell(journal, p);
                        boxes = outcome.takeBoxes(true);
                    } else {
                        std::string errors;
                        kept = keepBy(keeper, journal, b->grid, b->voted, b->pass, errors, &boxes);
                    }
                    ASSERT_EQ(failingFlush.failed().size(), 1u);
                    failedFlush = failingFlush.failed()[0];
                }
                SCOPED_TRACE("the flush of " + failedFlush +
                             (boxes.empty() ? std::string() : "; the box: " + boxes[0]));
                // A new file's text that cannot be flushed is a write that failed: nothing changed.
                // Any other flush follows a change made, which is reported made, said unconfirmed and
                // named in a box with what a power cut may cost there.
                const bool beforeTheChange = failedFlush.find(".tmp") != std::string::npos;
                const bool passFile = step == Step::PassRecord;
                // Whether the change is still in doubt: no later flush of its file or folder confirmed it.
                const bool inDoubt = !beforeTheChange && IsUnconfirmed({failedFlush});
                const char* cost = costOf(failedFlush, journal, passFile);
                const bool keepingFile = cost == ipat_vote_text::kUnconfirmedPurchaseList ||
                                         cost == ipat_vote_text::kUnconfirmedSavedList;
                // A recovery whose rewrite could not be written (its new file not flushed) leaves the
                // pass waiting for the next one, as one the disk did not confirm, and the file it could
                // not write whole again is named with what a power cut may cost there.
                JournalPass read;
                const bool rewriteFailed = !passFile && beforeTheChange && keepingFile &&
                                           keeper != Keeper::BetWindow && journal.find(b->pass.id, read) &&
                                           !read.saved;
                EXPECT_EQ(unconfirmed.any(), !beforeTheChange || rewriteFailed);
                if (beforeTheChange && !rewriteFailed) {
                    for (const std::string& box : boxes)
                        EXPECT_EQ(box.find(ipat_vote_text::kUnconfirmedHead), std::string::npos) << box;
                } else {
                    ASSERT_EQ(boxes.size(), 1u);
                    // The pass file taken back is named as such; a change in doubt by what it may
                    // cost; one a later flush confirmed as confirmed.
                    const char* said = passFile && failedFlush == journal.folder()
                                           ? ipat_vote_text::kUnconfirmedPassRefused
                                       : inDoubt || rewriteFailed ? cost
                                                                  : ipat_vote_text::kUnconfirmedRewritten;
                    EXPECT_NE(boxes[0].find(said), std::string::npos) << boxes[0];
                    for (const char* other :
                         {ipat_vote_text::kUnconfirmedPurchaseList, ipat_vote_text::kUnconfirmedSavedList,
                          ipat_vote_text::kUnconfirmedPassRefused, ipat_vote_text::kUnconfirmedJournal,
                          ipat_vote_text::kUnconfirmedRewritten})
                        if (other != said) {
                            EXPECT_EQ(boxes[0].find(other), std::string::npos) << boxes[0];
                        }
                }
                if (passFile) {
                    // Refused whichever flush failed: no purchase.
                    EXPECT_FALSE(kept);
                    EXPECT_TRUE(journal.current().empty());
                } else {
                    if (!beforeTheChange) {
                        EXPECT_TRUE(kept);
                    }
                    // What the keeping reports is what it did: the pass's rows in the purchase list,
                    // and the pass recorded saved unless the disk left them in doubt.
                    std::string wrong;
                    std::vector<std::string> inList = listed(wrong), bought = m_ledger;
                    std::sort(inList.begin(), inList.end());
                    std::sort(bought.begin(), bought.end());
                    ASSERT_TRUE(journal.find(b->pass.id, read));
                    const bool keepingInDoubt = inDoubt && keepingFile;
                    EXPECT_EQ(kept, inList == bought && (read.saved || keepingInDoubt || rewriteFailed));
                    if (keepingInDoubt) {
                        EXPECT_FALSE(read.saved);
                        EXPECT_FALSE(fs::exists(journal.archivePathOf(b->pass.id)));
                    }
                }

                // What follows on the failing disk. The program's way: the same run's next vote recovers
                // first, then the program starts again and recovers (knowing nothing of the failed
                // flush). The control's: a flush of the file again, taken as confirming the rows.
                const size_t keptAt = disk.operations();
                {
                    RecordingFileOps recording(disk);
                    std::vector<std::string> errors;
                    if (then == Then::Recover) {
                        EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0) << join(errors);
                        ForgetUnconfirmedFlushes();
                        std::string made;
                        EXPECT_TRUE(MakeInstallFolders(dir().string(), made)) << made;
                        IpatJournal start = IpatJournal::Default();
                        EXPECT_EQ(start.recover(&SaveJournalPass, errors), 0) << join(errors);
                        if (!passFile) {
                            EXPECT_TRUE(start.unconfirmed().empty());
                            EXPECT_TRUE(fs::exists(journal.archivePathOf(b->pass.id)));
                        }
                    } else if (!passFile) {
                        std::error_code ec;
                        if (fs::exists(RaceFilePaths::Vote(kRace), ec)) FlushFile(RaceFilePaths::Vote(kRace));
                        ForgetUnconfirmedFlushes();
                        std::string error;
                        EXPECT_EQ(journal.save(b->pass.id, &SaveJournalPass, error),
                                  IpatJournal::Saving::Saved)
                            << error;
                    }
                }

                size_t states = 0, wrongStates = 0;
                std::string first;
                for (size_t ops = failedAt; ops <= disk.operations(); ++ops) {
                    for (size_t outcome = 0; outcome < disk.outcomes(ops); ++outcome) {
                        disk.cut(ops, outcome);
                        m_ledger = sold;
                        m_sold = !passFile;
                        // A cut while the pass is being written is a cut before its submit: a later
                        // start may ask about it (it was never sold). Once refused, never.
                        m_refused = passFile && ops >= keptAt;
                        ++states;
                        const std::string wrong = restartAndVote();
                        if (wrong.empty()) continue;
                        if (wrongStates++ == 0)
                            first = "cut after " + std::to_string(ops) + " of " +
                                    std::to_string(disk.operations()) + " operations" +
                                    (ops > 0 ? " (the last: " + disk.describe(ops - 1) + ")" : "") + ", " +
                                    disk.describeOutcome(ops, outcome) + ": " + wrong;
                    }
                }
                allStates += states;
                wrongOfAll += wrongStates;
                if (firstOfAll.empty() && wrongStates > 0)
                    firstOfAll = "flush " + std::to_string(failing) + ", " + first;
                if (then == Then::Recover) {
                    EXPECT_EQ(wrongStates, 0u)
                        << wrongStates << " of " << states << " states wrong; the first: " << first;
                }
            }
        }
        trial = {allStates, wrongOfAll, firstOfAll};
    }

    std::vector<std::string> m_ledger;  // IPAT's record of each bet sold
    int m_receipts = 0;
    bool m_sold = true;      // whether IPAT sold the pass the keeping keeps
    bool m_refused = false;  // the pass was taken back before its purchase: nobody is to be asked about it
    JournalPass m_soldPass;  // that pass as sold
};

// The user votes three of the four saved rows (01－04 is left for later) and IPAT sells them. Every
// prefix of the file operations of the keeping is cut at, with each leading part of each folder's
// changes not yet flushed surviving. Besides the keeping alone: a start-up that makes the purchase
// lists' folder anew (the user removed it) right before, and the journal's record of the pass
// before its submit (a cut before the submit is a pass IPAT never sold; at the submit, either).
// A vote of two passes is kept by the bet window pass by pass or together, or by the next start.
TEST_F(PowerCutTest, ACutAnywhereLosesNoBoughtRowAndBuysNoneTwice) {
    enum class From { Keeping, StartUpFolders, PassRecord, TwoPasses, TwoPassesTogether };
    const struct {
        const char* name;
        Keeper keeper;
        From from;
    } cases[] = {
        {"two passes, kept by the bet window pass by pass", Keeper::BetWindow, From::TwoPasses},
        {"two passes, kept by the bet window together", Keeper::BetWindow, From::TwoPassesTogether},
        {"two passes, kept by the next start", Keeper::StartUp, From::TwoPasses},
        {"kept by the bet window", Keeper::BetWindow, From::Keeping},
        {"kept by the next start", Keeper::StartUp, From::Keeping},
        {"kept by the bet window, moved into the archive by the next start", Keeper::StartUpMoves,
         From::Keeping},
        {"the purchase lists' folder made at start-up, then kept by the bet window", Keeper::BetWindow,
         From::StartUpFolders},
        {"recorded before its submit, then kept by the bet window", Keeper::BetWindow, From::PassRecord}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(freshInstall());
        IpatJournal journal = IpatJournal::Default();
        const bool twoPasses = c.from == From::TwoPasses || c.from == From::TwoPassesTogether;
        std::optional<Bought> b;
        if (c.from != From::PassRecord) b = voteAndBuy(journal, c.keeper, twoPasses ? 2 : 1);
        // An install whose journal folder is there and whose purchase lists' folder is not.
        if (c.from == From::StartUpFolders) fs::remove_all(dir() / "appdata" / "IpatLst");
        std::vector<std::string> sold = m_ledger, unsold;
        std::optional<size_t> soldAt;  // the operations before the submit

        PowerCutDisk disk(dir() / "appdata");
        {
            RecordingFileOps recording(disk);
            std::string made, errors;
            if (c.from == From::StartUpFolders) {
                ASSERT_TRUE(MakeInstallFolders(dir().string(), made)) << made;
            }
            if (c.from == From::PassRecord) {
                int32_t count = 0;
                b = Bought{loadSaved(count), {}, {}};
                b->voted = votedRows(b->grid, count);
                unsold = m_ledger;
                b->pass = record(journal, b->grid, b->voted);
                soldAt = disk.operations();
                sell(journal, b->pass);
                sold = m_ledger;
            }
            if (c.from == From::TwoPassesTogether) {
                ASSERT_TRUE(keepAll(journal, b->grid, {{b->voted, b->pass}, {b->secondRows, *b->second}}));
            } else if (twoPasses && c.keeper == Keeper::BetWindow) {
                ASSERT_TRUE(keep(journal, b->grid, b->voted, b->pass));
                ASSERT_TRUE(keep(journal, b->grid, b->secondRows, *b->second));
            } else {
                ASSERT_TRUE(keepBy(c.keeper, journal, b->grid, b->voted, b->pass, errors)) << errors;
            }
        }
        // The pass left the journal's folder for the archive once its rows were in the list.
        ASSERT_TRUE(fs::exists(journal.archivePathOf(b->pass.id)));
        if (b->second) {
            ASSERT_TRUE(fs::exists(journal.archivePathOf(b->second->id)));
        }
        ASSERT_GT(disk.operations(), 0u);

        size_t states = 0, wrongStates = 0;
        std::string first;
        for (size_t ops = 0; ops <= disk.operations(); ++ops) {
            // Whether IPAT had sold the pass when the power went: at the submit, either.
            std::vector<bool> sales = {true};
            if (soldAt && ops < *soldAt) sales = {false};
            if (soldAt && ops == *soldAt) sales = {false, true};
            for (const bool sale : sales) {
                for (size_t outcome = 0; outcome < disk.outcomes(ops); ++outcome) {
                    disk.cut(ops, outcome);
                    m_ledger = sale ? sold : unsold;
                    m_sold = sale;
                    ++states;
                    const std::string wrong = restartAndVote();
                    if (wrong.empty()) continue;
                    if (wrongStates++ == 0)
                        first = "cut after " + std::to_string(ops) + " of " +
                                std::to_string(disk.operations()) + " operations" +
                                (ops > 0 ? " (the last: " + disk.describe(ops - 1) + ")" : "") +
                                (sales.size() > 1 ? sale ? ", sold," : ", not sold," : ",") + " " +
                                disk.describeOutcome(ops, outcome) + ": " + wrong;
                }
            }
        }
        EXPECT_EQ(wrongStates, 0u) << wrongStates << " of " << states
                                   << " states wrong; the first: " << first;
    }
}

// The disk fails one flush (EIO) of a vote's keeping, each in turn: the pass's record before its
// submit, the bet window's keeping (the purchase list, the saved list and its record, the pass
// recorded saved and moved into the archive), the next start's keeping and its archive move. The
// change it follows is in the file, so the keeping is reported done and a box names the file with
// what a power cut may cost there; a pass whose rows (or saved list) the disk did not confirm stays
// in the journal. The disk drops what a failed flush could not write, for good (a later flush of
// the file succeeds without it). Then the same run's next vote and a second start recover, and the
// power is cut after every prefix of the operations, the flushes that did not happen losing what
// they would have kept; the program starts again and votes: no bet is lost or bought twice, no
// bought bet is offered again, and a pass refused before its purchase is never asked about.
TEST_F(PowerCutTest, AFlushThatFailsThenACutAnywhereLosesNoBetAndBuysNoneTwice) {
    Trial trial;
    ASSERT_NO_FATAL_FAILURE(failingFlushThenCut(Then::Recover, trial));
    EXPECT_EQ(trial.wrong, 0u) << trial.first;
    RecordProperty("states", static_cast<int>(trial.states));
}

// The control: after the failed flush the purchase list is flushed again and the success taken as
// the rows' confirmation (the pass recorded saved and retired). On this disk that loses bought rows
// (zeros where they were, or the rows gone and bought again), as on Linux.
TEST_F(PowerCutTest, ControlAFlushAgainAfterAFailedOneLosesRows) {
    Trial trial;
    ASSERT_NO_FATAL_FAILURE(failingFlushThenCut(Then::RetryFlush, trial));
    EXPECT_GT(trial.wrong, 0u) << trial.states << " states";
}

}  // namespace
}  // namespace kestrova::test
