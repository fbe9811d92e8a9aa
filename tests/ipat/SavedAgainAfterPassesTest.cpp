// A vote of several passes of one race, each bought with its own receipt, whose rows the disk then
// loses from the purchase list (the saved list and its record, written later, are kept): the next
// start's recovery writes the passes' rows again. A bet of any pass saved again after the vote, to
// be bought later, is still offered; a saved line a pass bought is not; every bet is in the
// purchase list once. The passes were written back together or one by one, and the disk may have
// kept the saved list as a write-back left it before the user saved again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "JournalBets.h"
#include "core/FileIO.h"
#include "ipat/IpatJournal.h"
#include "ipat/IpatJournalKeeping.h"
#include "ipat/IpatJournalSave.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "racefiles/UnvotedFile.h"
#include "support/PowerCutDisk.h"
#include "support/Sandbox.h"

namespace kestrova::test {
namespace {

namespace fs = std::filesystem;

using Kumis = std::vector<std::string>;

enum class WriteBack { Together, PassByPass };
enum class Loss { Whole, CutBack, ZerosOverFirstPass, ZerosAtTail };

const char* nameOf(Loss loss) {
    switch (loss) {
        case Loss::Whole:
            return "the rows lost whole";
        case Loss::CutBack:
            return "the rows cut back to half";
        case Loss::ZerosOverFirstPass:
            return "zeros over the first pass's rows";
        case Loss::ZerosAtTail:
            return "zeros over the second half of the rows";
    }
    return "";
}

// The receipt of the k-th pass (from 0).
std::string receiptOf(size_t k) {
    return "008" + std::to_string(k + 1);
}

class SavedAgainAfterPassesTest : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        SetFlushesSkipped(true);  // nothing here waits for the machine's disk
        fresh();
    }
    void TearDown() override {
        SetFlushesSkipped(false);
        Sandbox::TearDown();
    }
    void fresh() {
        ForgetUnconfirmedFlushes();
        fs::remove_all(dir() / "appdata");
        fs::create_directories(dir() / "appdata" / "IpatLst");
        fs::create_directories(dir() / "appdata" / "CombiLst");
        journal = IpatJournal::Default();
        passes.clear();
    }
    static std::string list() { return RaceFilePaths::Vote(kRace); }
    static void put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // What the bet window offers of the saved list, and how many held-back lines it tells of.
    static Kumis shown(int32_t& heldBack) {
        Grid g(2, kColumns, 1, 0);
        int32_t count = 0;
        heldBack = 0;
        EXPECT_TRUE(CombiCsvToGrid(kRace, g, count, &heldBack));
        Kumis kumis;
        for (int r = 1; r <= count; ++r) kumis.push_back(g.text(r, kKumi));
        return kumis;
    }
    // How many whole rows of the purchase list are the bet `kumi` bought with `receipt`.
    static size_t rowsBought(const std::string& kumi, const std::string& receipt) {
        std::vector<PurchaseRecord::Fields> rows;
        std::vector<ListFile::DamagedLine> damaged;
        std::string error;
        PurchaseRecord::Load(list(), PurchaseRecord::Kind::Purchase, rows, damaged, error);
        return static_cast<size_t>(std::count_if(
            rows.begin(), rows.end(),
            [&](const PurchaseRecord::Fields& f) { return f[kKumi] == kumi && f[kReceipt] == receipt; }));
    }
    // What is wrong with the purchase list: a bet of a pass not there exactly once, or the earlier
    // purchase changed. Empty when nothing is.
    std::string listWrong(const std::string& earlier) const {
        std::string why;
        for (size_t k = 0; k < passes.size(); ++k)
            for (const JournalBet& b : passes[k].bets)
                if (const size_t n = rowsBought(b.kumi(), receiptOf(k)); n != 1)
                    why += " " + b.kumi() + " in the list " + std::to_string(n) + " times;";
        if (readFile(list()).substr(0, earlier.size()) != earlier) why += " the earlier purchase changed;";
        return why;
    }

    // The user saves `before`; one vote buys `passKumis`, a pass each, written back to the purchase
    // list as `writeBack` says; the user then saves `after` (when not empty). The saved list and its
    // record as each write-back left them go to `savedAt`. The disk then loses the rows as `loss`
    // says; the purchase list held `earlier` before the vote.
    void voteInPasses(const std::vector<Kumis>& passKumis, WriteBack writeBack, const Kumis& before,
                      const Kumis& after, const std::string& earlier, Loss loss) {
        if (!earlier.empty()) put(list(), earlier);
        ASSERT_NO_FATAL_FAILURE(SaveCombinations(before));
        int no = 0;
        for (size_t k = 0; k < passKumis.size(); ++k) {
            std::vector<JournalBet> bets;
            for (const std::string& kumi : passKumis[k])
                bets.push_back(bet("3", kumi, "100", std::to_string(++no)));
            JournalPass p = pass(bets);
            ASSERT_TRUE(journal.begin(p, error)) << error;
            ASSERT_TRUE(
                journal.settle(p.id, JournalState::Bought, receiptOf(k), "2026/03/22 11:00:00", error))
                << error;
            ASSERT_TRUE(journal.find(p.id, p));
            passes.push_back(p);
        }
        savedAt.clear();
        const auto keepSaved = [this] {
            savedAt.emplace_back(readFile(RaceFilePaths::Combi(kRace)),
                                 readFile(UnvotedFile::RecordPath(kRace)));
        };
        if (writeBack == WriteBack::Together) {
            Grid window(1 + static_cast<int>(no), kColumns, 1, 0);
            int r = 0;
            for (const JournalPass& p : passes) {
                const Grid rows = windowRowsOf(p);
                for (int i = 1; i < rows.rows(); ++i, ++r)
                    for (int c = 0; c < kColumns; ++c) window.setText(r + 1, c, rows.text(i, c));
            }
            ASSERT_TRUE(VoteGridToCsv(kRace, window));
            keepSaved();
        } else {
            for (const JournalPass& p : passes) {
                Grid window = windowRowsOf(p);
                ASSERT_TRUE(VoteGridToCsv(kRace, window));
                keepSaved();
            }
        }
        const std::string rows = readFile(list()).substr(earlier.size());
        ASSERT_FALSE(rows.empty());
        if (!after.empty()) {
            ASSERT_NO_FATAL_FAILURE(SaveCombinations(after));
        }
        const size_t half = rows.size() / 2;
        const size_t firstPass = rows.find('\n') + 1;  // the first pass has one bet
        switch (loss) {
            case Loss::Whole:
                if (earlier.empty())
                    fs::remove(list());
                else
                    put(list(), earlier);
                break;
            case Loss::CutBack:
                put(list(), earlier + rows.substr(0, half));
                break;
            case Loss::ZerosOverFirstPass:
                put(list(), earlier + std::string(firstPass, '\0') + rows.substr(firstPass));
                break;
            case Loss::ZerosAtTail:
                put(list(), earlier + rows.substr(0, half) + std::string(rows.size() - half, '\0'));
                break;
        }
    }
    // The next start's recovery: each pass saved and moved into the archive.
    void recover() {
        ForgetUnconfirmedFlushes();  // a new run
        std::vector<std::string> errors;
        ASSERT_EQ(journal.recover(&SaveJournalPass, errors), 0) << errors.front();
        for (const JournalPass& p : passes) EXPECT_TRUE(fs::exists(journal.archivePathOf(p.id))) << p.id;
    }

    IpatJournal journal{""};
    std::string error;
    std::vector<JournalPass> passes;
    std::vector<std::pair<std::string, std::string>> savedAt;  // the saved list and its record
};

// The bet of one pass of the vote, the first, a middle or the last, saved again after the vote: it
// is offered after the recovery, nothing is told of as held back, and a later start changes
// nothing. Without a save after the vote, only the line the vote did not buy is offered.
TEST_F(SavedAgainAfterPassesTest, ALineSavedAgainAfterTheVoteIsOfferedWhicheverPassBoughtIt) {
    const struct {
        std::vector<Kumis> passes;
        Kumis after;  // saved after the vote; what is then offered
    } cases[] = {
        {{{"02－03"}, {"04－05"}}, {"09－10", "04－05"}},
        {{{"02－03"}, {"04－05"}}, {"09－10", "02－03"}},
        {{{"02－03"}, {"04－05", "06－07"}}, {"09－10", "06－07", "02－03"}},
        {{{"02－03"}, {"04－05"}, {"06－07"}}, {"09－10", "04－05"}},
        {{{"02－03"}, {"04－05"}, {"06－07"}}, {"09－10", "06－07"}},
        {{{"02－03"}, {"04－05"}}, {}},
    };
    for (const auto& c : cases) {
        for (const WriteBack writeBack : {WriteBack::Together, WriteBack::PassByPass}) {
            for (const bool earlierRows : {false, true}) {
                for (const Loss loss :
                     {Loss::Whole, Loss::CutBack, Loss::ZerosOverFirstPass, Loss::ZerosAtTail}) {
                    SCOPED_TRACE(::testing::PrintToString(c.passes) + " saved again " +
                                 ::testing::PrintToString(c.after) +
                                 (writeBack == WriteBack::Together ? ", written back together, "
                                                                   : ", written back pass by pass, ") +
                                 nameOf(loss) + (earlierRows ? ", an earlier purchase in the list" : ""));
                    fresh();
                    const std::string earlier = earlierRows ? BoughtRowLine("07－08", "0079") : std::string();
                    Kumis before;
                    for (const Kumis& p : c.passes) before.insert(before.end(), p.begin(), p.end());
                    before.push_back("09－10");
                    ASSERT_NO_FATAL_FAILURE(
                        voteInPasses(c.passes, writeBack, before, c.after, earlier, loss));
                    ASSERT_NO_FATAL_FAILURE(recover());

                    const Kumis offered = c.after.empty() ? Kumis{"09－10"} : c.after;
                    int32_t heldBack = 0;
                    EXPECT_EQ(shown(heldBack), offered);
                    EXPECT_EQ(heldBack, 0);
                    EXPECT_EQ(listWrong(earlier), "");
                    std::vector<std::string> errors;
                    EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0);
                    EXPECT_EQ(shown(heldBack), offered);
                    EXPECT_EQ(listWrong(earlier), "");
                }
            }
        }
    }
}

// Written back pass by pass, the disk kept the saved list and its record as an earlier write-back
// left them (the later ones lost with the rows): the lines the later passes bought are still in the
// saved list, and the recovery takes them for those passes' rows, telling of nothing, while the line
// the vote did not buy stays offered.
TEST_F(SavedAgainAfterPassesTest, ALineALaterPassBoughtIsTakenWhenItsWriteBackWasLost) {
    const std::vector<Kumis> votes[] = {{{"02－03"}, {"04－05"}}, {{"02－03"}, {"04－05"}, {"06－07"}}};
    for (const auto& vote : votes) {
        for (size_t keptAfter = 0; keptAfter + 1 < vote.size(); ++keptAfter) {
            for (const Loss loss : {Loss::Whole, Loss::CutBack}) {
                SCOPED_TRACE(::testing::PrintToString(vote) + ", the saved list of write-back " +
                             std::to_string(keptAfter + 1) + ", " + nameOf(loss));
                fresh();
                const std::string earlier = BoughtRowLine("07－08", "0079");
                Kumis before;
                for (const Kumis& p : vote) before.insert(before.end(), p.begin(), p.end());
                before.push_back("09－10");
                ASSERT_NO_FATAL_FAILURE(voteInPasses(vote, WriteBack::PassByPass, before, {}, earlier, loss));
                put(RaceFilePaths::Combi(kRace), savedAt[keptAfter].first);
                put(UnvotedFile::RecordPath(kRace), savedAt[keptAfter].second);
                ASSERT_NO_FATAL_FAILURE(recover());

                int32_t heldBack = 0;
                EXPECT_EQ(shown(heldBack), Kumis{"09－10"});
                EXPECT_EQ(heldBack, 0);
                EXPECT_EQ(listWrong(earlier), "");
            }
        }
    }
}

// The power is cut after every prefix of the recovery's file operations (support/PowerCutDisk.h),
// with every part of the folder changes not yet flushed surviving, and the program starts again:
// whatever the cut kept, the next start's recovery leaves the line saved again after the vote
// offered, tells of nothing held back, and the purchase list holds every bet of the vote once.
TEST_F(SavedAgainAfterPassesTest, ACutAnywhereInTheRecoveryOfTwoPassesLeavesTheLineOffered) {
    const Kumis afters[] = {{"09－10", "04－05"}, {"09－10", "02－03"}};
    for (const WriteBack writeBack : {WriteBack::Together, WriteBack::PassByPass}) {
        for (const Kumis& after : afters) {
            for (const Loss loss : {Loss::Whole, Loss::ZerosOverFirstPass}) {
                SCOPED_TRACE(std::string(writeBack == WriteBack::Together ? "written back together, "
                                                                          : "written back pass by pass, ") +
                             "saved again " + ::testing::PrintToString(after) + ", " + nameOf(loss));
                fresh();
                const std::string earlier = BoughtRowLine("07－08", "0079");
                ASSERT_NO_FATAL_FAILURE(voteInPasses({{"02－03"}, {"04－05"}}, writeBack,
                                                     {"02－03", "04－05", "09－10"}, after, earlier, loss));
                ForgetUnconfirmedFlushes();  // a new run
                PowerCutDisk disk(dir() / "appdata");
                {
                    RecordingFileOps recording(disk);
                    std::vector<std::string> errors;
                    ASSERT_EQ(journal.recover(&SaveJournalPass, errors), 0) << errors.front();
                }
                ASSERT_GT(disk.operations(), 0u);
                size_t states = 0, wrong = 0;
                std::string first;
                for (size_t ops = 0; ops <= disk.operations(); ++ops) {
                    for (size_t outcome = 0; outcome < disk.outcomes(ops); ++outcome) {
                        disk.cut(ops, outcome);
                        ForgetUnconfirmedFlushes();  // the next start
                        ++states;
                        std::vector<std::string> errors;
                        const int failed = journal.recover(&SaveJournalPass, errors);
                        int32_t heldBack = 0;
                        const Kumis offered = shown(heldBack);
                        std::string why = listWrong(earlier);
                        if (failed != 0) why += " recovery failed: " + errors.front();
                        if (offered != after || heldBack != 0)
                            why += " offered " + ::testing::PrintToString(offered) + ", " +
                                   std::to_string(heldBack) + " held back;";
                        if (why.empty()) continue;
                        if (wrong++ == 0)
                            first = "cut after " + std::to_string(ops) + " of " +
                                    std::to_string(disk.operations()) + " operations" +
                                    (ops > 0 ? " (the last: " + disk.describe(ops - 1) + ")" : "") + ", " +
                                    disk.describeOutcome(ops, outcome) + ":" + why;
                    }
                }
                EXPECT_EQ(wrong, 0u) << wrong << " of " << states << " states wrong; the first: " << first;
            }
        }
    }
}

}  // namespace
}  // namespace kestrova::test
