// A bet voted from the saved list and saved again after the vote, to be bought later: the disk then
// loses what the vote appended to the purchase list (all of it, the end of it, or part of it read
// back as zeros), so the next start's recovery writes the pass's rows again. Whichever way the
// recovery writes them (the journal's saver, or the keeping rewrite alone), the line saved after the
// vote is still offered: the rows stand for the line the user voted, which the vote took already.
// Where the saved list's record cannot tell which lines the rows stand for, no line is removed:
// what the rows may take is kept in the file and told of, and the log says why.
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
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "racefiles/UnvotedFile.h"
#include "support/LogSandbox.h"
#include "support/PowerCutDisk.h"

namespace kestrova::test {
namespace {

namespace fs = std::filesystem;

enum class Loss { Whole, CutBack, ZerosAtHead, ZerosAtTail, ZerosInMiddle };
enum class Path { Saver, KeepingRewrite };

const char* nameOf(Loss loss) {
    switch (loss) {
        case Loss::Whole:
            return "the rows lost whole";
        case Loss::CutBack:
            return "the rows cut back to half";
        case Loss::ZerosAtHead:
            return "zeros over the first half of the rows";
        case Loss::ZerosAtTail:
            return "zeros over the second half of the rows";
        case Loss::ZerosInMiddle:
            return "zeros over the middle third of the rows";
    }
    return "";
}

class SavedAgainAfterVoteTest : public LogSandbox {
protected:
    void SetUp() override {
        LogSandbox::SetUp();
        SetFlushesSkipped(true);  // nothing here waits for the machine's disk
        fresh();
    }
    void TearDown() override {
        SetFlushesSkipped(false);
        LogSandbox::TearDown();
    }
    void fresh() {
        ForgetUnconfirmedFlushes();
        fs::remove_all(dir() / "appdata");
        fs::create_directories(dir() / "appdata" / "IpatLst");
        fs::create_directories(dir() / "appdata" / "CombiLst");
        journal = IpatJournal::Default();
        takeLog();
    }
    static std::string list() { return RaceFilePaths::Vote(kRace); }
    static void put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // A purchase-list line of a bet bought in an earlier pass (CP932, with its line end).
    static std::string earlierRow(const std::string& kumi, const std::string& receipt) {
        return BoughtRowLine(kumi, receipt);
    }
    // Saves the combinations as the bet window's save button does (mode 0).
    static void save(const std::vector<std::string>& kumis) {
        SaveCombinations(kumis);
    }
    // What the bet window offers of the saved list, and how many held-back lines it tells of.
    static std::vector<std::string> shown(int32_t& heldBack) {
        Grid g(2, kColumns, 1, 0);
        int32_t count = 0;
        heldBack = 0;
        EXPECT_TRUE(CombiCsvToGrid(kRace, g, count, &heldBack));
        std::vector<std::string> kumis;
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

    // The user saves `before` (the pass's bets among them), votes the pass's bets, and saves
    // `after` once the vote's rows are in the purchase list; the journal never records the pass
    // saved. The vote's rows are then lost as `loss` says. The purchase list held `earlier` before.
    // `rows` receives what the vote appended.
    void voteSaveAgainAndLose(const std::vector<std::string>& passKumis, const std::string& earlier,
                              const std::vector<std::string>& before, const std::vector<std::string>& after,
                              Loss loss, JournalPass& bought, std::string& rows) {
        if (!earlier.empty()) put(list(), earlier);
        ASSERT_NO_FATAL_FAILURE(save(before));
        savedBefore = readFile(RaceFilePaths::Combi(kRace));
        recordBefore = readFile(UnvotedFile::RecordPath(kRace));
        std::vector<JournalBet> bets;
        for (size_t k = 0; k < passKumis.size(); ++k)
            bets.push_back(bet("3", passKumis[k], "100", std::to_string(k + 1)));
        bought = pass(bets);
        ASSERT_TRUE(journal.begin(bought, error)) << error;
        ASSERT_TRUE(journal.settle(bought.id, JournalState::Bought, "0081", "2026/03/22 11:00:00", error))
            << error;
        ASSERT_TRUE(journal.find(bought.id, bought));
        Grid window = windowRowsOf(bought);
        ASSERT_TRUE(VoteGridToCsv(kRace, window));
        rows = readFile(list()).substr(earlier.size());
        ASSERT_FALSE(rows.empty());
        if (!after.empty()) {
            ASSERT_NO_FATAL_FAILURE(save(after));
        }
        const size_t half = rows.size() / 2, third = rows.size() / 3;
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
            case Loss::ZerosAtHead:
                put(list(), earlier + std::string(half, '\0') + rows.substr(half));
                break;
            case Loss::ZerosAtTail:
                put(list(), earlier + rows.substr(0, half) + std::string(rows.size() - half, '\0'));
                break;
            case Loss::ZerosInMiddle:
                put(list(),
                    earlier + rows.substr(0, third) + std::string(third, '\0') + rows.substr(2 * third));
                break;
        }
    }
    // The next start: the journal's recovery, or first the keeping rewrite alone (as a recovery
    // whose saver found nothing to write does it), then the recovery.
    void recover(Path path, const JournalPass& bought) {
        ForgetUnconfirmedFlushes();  // a new run
        if (path == Path::KeepingRewrite) {
            ASSERT_TRUE(RewritePassKeeping(bought, error)) << error;
        }
        std::vector<std::string> errors;
        ASSERT_EQ(journal.recover(&SaveJournalPass, errors), 0) << errors.front();
        EXPECT_TRUE(fs::exists(journal.archivePathOf(bought.id)));
    }

    IpatJournal journal{""};
    std::string error;
    std::string savedBefore, recordBefore;  // the saved list and its record before the vote
};

// The line saved after the vote is offered after the start, and told of as nothing held back; the
// line saved before and not voted stays offered; the purchase list holds each bet of the pass
// once, and the earlier purchase as it was.
TEST_F(SavedAgainAfterVoteTest, ALineSavedAfterTheVoteIsOfferedAfterTheRecovery) {
    const std::vector<std::vector<std::string>> passes = {{"02－03"}, {"02－03", "04－05"}};
    for (const Path path : {Path::Saver, Path::KeepingRewrite}) {
        for (const auto& passKumis : passes) {
            for (const bool earlierRows : {false, true}) {
                for (const Loss loss : {Loss::Whole, Loss::CutBack, Loss::ZerosAtHead, Loss::ZerosAtTail,
                                        Loss::ZerosInMiddle}) {
                    SCOPED_TRACE(
                        std::string(path == Path::Saver ? "the saver's path" : "the keeping rewrite's path") +
                        ", a pass of " + std::to_string(passKumis.size()) + " bets, " + nameOf(loss) +
                        (earlierRows ? ", an earlier purchase in the list" : ""));
                    fresh();
                    const std::string earlier = earlierRows ? earlierRow("07－08", "0079") : std::string();
                    std::vector<std::string> before = passKumis;
                    before.push_back("09－10");
                    JournalPass bought;
                    std::string rows;
                    ASSERT_NO_FATAL_FAILURE(voteSaveAgainAndLose(passKumis, earlier, before,
                                                                 {"09－10", "02－03"}, loss, bought, rows));
                    ASSERT_NO_FATAL_FAILURE(recover(path, bought));

                    int32_t heldBack = 0;
                    EXPECT_EQ(shown(heldBack), (std::vector<std::string>{"09－10", "02－03"}));
                    EXPECT_EQ(heldBack, 0);
                    for (const std::string& kumi : passKumis) EXPECT_EQ(rowsBought(kumi, "0081"), 1u) << kumi;
                    if (earlierRows) {
                        EXPECT_EQ(rowsBought("07－08", "0079"), 1u);
                        EXPECT_EQ(readFile(list()).substr(0, earlier.size()), earlier);
                    }
                    // A later start changes nothing of it.
                    std::vector<std::string> errors;
                    EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0);
                    EXPECT_EQ(shown(heldBack), (std::vector<std::string>{"09－10", "02－03"}));
                    for (const std::string& kumi : passKumis) EXPECT_EQ(rowsBought(kumi, "0081"), 1u) << kumi;
                }
            }
        }
    }
}

// Without a save after the vote, the recovery leaves the lines the vote bought out of the saved
// list, each of them, whatever the disk lost of the rows (a whole row after the zeros included),
// and the line saved and not voted offered; also when the disk lost the vote's tidy of the saved
// list with its rows.
TEST_F(SavedAgainAfterVoteTest, NoLineTheVoteBoughtIsOfferedAfterTheRecovery) {
    for (const Path path : {Path::Saver, Path::KeepingRewrite}) {
        for (const bool tidyLost : {false, true}) {
            for (const Loss loss :
                 {Loss::Whole, Loss::CutBack, Loss::ZerosAtHead, Loss::ZerosAtTail, Loss::ZerosInMiddle}) {
                SCOPED_TRACE(
                    std::string(path == Path::Saver ? "the saver's path" : "the keeping rewrite's path") +
                    ", " + nameOf(loss) + (tidyLost ? ", the saved list as before the vote" : ""));
                fresh();
                JournalPass bought;
                std::string rows;
                ASSERT_NO_FATAL_FAILURE(
                    voteSaveAgainAndLose({"02－03", "04－05"}, earlierRow("07－08", "0079"),
                                         {"02－03", "04－05", "09－10"}, {}, loss, bought, rows));
                if (tidyLost) {
                    put(RaceFilePaths::Combi(kRace), savedBefore);
                    put(UnvotedFile::RecordPath(kRace), recordBefore);
                }
                ASSERT_NO_FATAL_FAILURE(recover(path, bought));
                int32_t heldBack = 0;
                EXPECT_EQ(shown(heldBack), (std::vector<std::string>{"09－10"}));
                EXPECT_EQ(heldBack, 0);
                for (const char* kumi : {"02－03", "04－05"}) EXPECT_EQ(rowsBought(kumi, "0081"), 1u) << kumi;
            }
        }
    }
}

// The record of the saved list was written by an earlier version of the program, which did not
// name the rows of the list: the recovery cannot tell whether the line was saved before the vote or
// after it. The line stays in the file; it is offered, or held back and told of once; and when it is
// held back the log says why.
TEST_F(SavedAgainAfterVoteTest, ALineTheRecoveryCannotPlaceIsKeptAndToldOf) {
    for (const Path path : {Path::Saver, Path::KeepingRewrite}) {
        for (const Loss loss : {Loss::Whole, Loss::CutBack, Loss::ZerosAtHead, Loss::ZerosInMiddle}) {
            SCOPED_TRACE(
                std::string(path == Path::Saver ? "the saver's path" : "the keeping rewrite's path") + ", " +
                nameOf(loss));
            fresh();
            JournalPass bought;
            std::string rows;
            ASSERT_NO_FATAL_FAILURE(voteSaveAgainAndLose({"02－03"}, earlierRow("07－08", "0079"),
                                                         {"02－03", "09－10"}, {"09－10", "02－03"}, loss,
                                                         bought, rows));
            // The record as the earlier version wrote it: its byte count and hash alone.
            const std::string record = UnvotedFile::RecordPath(kRace);
            const std::string text = readFile(record);
            const size_t hashEnd = text.find(' ', text.find(' ') + 1);
            put(record, text.substr(0, std::min(hashEnd, text.find("\r\n"))) + "\r\n");
            takeLog();
            ASSERT_NO_FATAL_FAILURE(recover(path, bought));

            EXPECT_NE(readFile(RaceFilePaths::Combi(kRace)).find(Utf8ToCp932("02－03")), std::string::npos);
            int32_t heldBack = 0;
            const std::vector<std::string> offered = shown(heldBack);
            const bool isOffered = std::count(offered.begin(), offered.end(), "02－03") == 1;
            EXPECT_EQ(std::count(offered.begin(), offered.end(), "09－10"), 1);
            EXPECT_EQ(static_cast<int32_t>(isOffered ? 0 : 1), heldBack);
            int32_t again = 0;
            EXPECT_EQ(shown(again), offered);
            EXPECT_EQ(again, 0);  // told once
            EXPECT_EQ(rowsBought("02－03", "0081"), 1u);
            if (!isOffered) {
                const auto log = takeLog();
                EXPECT_NE(std::find_if(log.begin(), log.end(),
                                       [](const std::string& l) {
                                           return l.find(RaceFilePaths::Combi(kRace)) != std::string::npos &&
                                                  l.find("kept from view") != std::string::npos;
                                       }),
                          log.end())
                    << ::testing::PrintToString(log);
            }
        }
    }
}

// The power is cut after every prefix of the recovery's file operations (support/PowerCutDisk.h),
// and the program starts again: whatever the cut kept, the next start's recovery leaves the line
// saved after the vote offered and each bet of the pass in the purchase list once.
TEST_F(SavedAgainAfterVoteTest, ACutAnywhereInTheRecoveryLeavesTheLineOffered) {
    for (const Loss loss : {Loss::Whole, Loss::CutBack, Loss::ZerosAtHead}) {
        SCOPED_TRACE(nameOf(loss));
        fresh();
        JournalPass bought;
        std::string rows;
        ASSERT_NO_FATAL_FAILURE(voteSaveAgainAndLose({"02－03", "04－05"}, earlierRow("07－08", "0079"),
                                                     {"02－03", "04－05", "09－10"}, {"09－10", "02－03"},
                                                     loss, bought, rows));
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
                const std::vector<std::string> offered = shown(heldBack);
                std::string why;
                if (failed != 0) why = "recovery failed: " + errors.front();
                if (offered != std::vector<std::string>{"09－10", "02－03"} || heldBack != 0)
                    why += " offered " + ::testing::PrintToString(offered) + ", " + std::to_string(heldBack) +
                           " held back;";
                for (const char* kumi : {"02－03", "04－05"})
                    if (rowsBought(kumi, "0081") != 1)
                        why += std::string(" ") + kumi + " in the list " +
                               std::to_string(rowsBought(kumi, "0081")) + " times;";
                if (why.empty()) continue;
                if (wrong++ == 0)
                    first = "cut after " + std::to_string(ops) + " of " + std::to_string(disk.operations()) +
                            " operations" + (ops > 0 ? " (the last: " + disk.describe(ops - 1) + ")" : "") +
                            ", " + disk.describeOutcome(ops, outcome) + ":" + why;
            }
        }
        EXPECT_EQ(wrong, 0u) << wrong << " of " << states << " states wrong; the first: " << first;
    }
}

}  // namespace
}  // namespace kestrova::test
