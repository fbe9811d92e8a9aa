// The user's saved lines through a pass left in doubt and its recovery: each saved line the pass
// did not buy is offered again or, when it is held back as bought, told of once with the count,
// whoever made the record that holds it; the purchase list keeps every byte but the pass's rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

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
#include "support/Sandbox.h"

namespace kestrova::test {
namespace {

namespace fs = std::filesystem;

class RecoveryKeepsSavedLinesTest : public Sandbox {
public:  // the cases' steps below take the fixture
    void SetUp() override {
        Sandbox::SetUp();
        fresh();
    }
    void fresh() {
        ForgetUnconfirmedFlushes();
        fs::remove_all(dir() / "appdata");
        fs::create_directories(dir() / "appdata" / "IpatLst");
        fs::create_directories(dir() / "appdata" / "CombiLst");
        journal = IpatJournal::Default();
    }
    static std::string list() { return RaceFilePaths::Vote(kRace); }
    static void put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // The purchase list's lines of a pass bought earlier, as the bet window writes them (CP932).
    static std::string rowsOf(const std::string& kumi, const std::string& receipt) {
        return BoughtRowLine(kumi, receipt);
    }
    // Saves the combinations as the saved list (mode 0).
    static void save(const std::vector<std::string>& kumis) {
        SaveCombinations(kumis);
    }
    // A pass of 01－02, recorded before its submit and bought.
    JournalPass buy01_02() {
        JournalPass p = pass({bet("3", "01－02", "100", "3")});
        EXPECT_TRUE(journal.begin(p, error)) << error;
        EXPECT_TRUE(journal.settle(p.id, JournalState::Bought, "0080", "2026/03/22 11:00:00", error))
            << error;
        EXPECT_TRUE(journal.find(p.id, p));
        return p;
    }
    // What the bet window shows of the saved list, and how many held-back lines it tells of.
    static std::vector<std::string> shown(int32_t& heldBack) {
        Grid g(2, kColumns, 1, 0);
        int32_t count = 0;
        heldBack = 0;
        EXPECT_TRUE(CombiCsvToGrid(kRace, g, count, &heldBack));
        std::vector<std::string> kumis;
        for (int r = 1; r <= count; ++r) kumis.push_back(g.text(r, kKumi));
        return kumis;
    }
    // Each saved line of `unbought` is offered or told of (told once), and no other is offered.
    static void expectOfferedOrTold(const std::vector<std::string>& unbought) {
        int32_t heldBack = 0;
        const std::vector<std::string> offered = shown(heldBack);
        for (const std::string& kumi : offered)
            EXPECT_NE(std::find(unbought.begin(), unbought.end(), kumi), unbought.end())
                << kumi << " offered";
        EXPECT_EQ(offered.size() + static_cast<size_t>(heldBack), unbought.size())
            << offered.size() << " offered, " << heldBack << " told of";
        int32_t again = 0;
        EXPECT_EQ(shown(again), offered);
        EXPECT_EQ(again, 0);  // told once
    }

    IpatJournal journal{""};
    std::string error;
};

// The user bought 05－06 earlier and saved it again (to buy it a second time) beside 09－10 and
// 01－02; 01－02 is voted, its row written to the purchase list, and the program ends before the
// journal records the pass saved. A power cut then takes the row: zeros where it was, or the list
// cut back, with the saved list's record as the vote left it or as before the vote. The purchase
// list holds earlier rows, with an empty line and a line ended by a bare line feed among them, or
// not. After the next start's recovery each saved line but 01－02 is offered or told of, and the
// purchase list is the list before the vote with the pass's row, every other byte as it was.
TEST_F(RecoveryKeepsSavedLinesTest, ASavedLineIsOfferedOrToldOfAndTheListKeepsItsBytes) {
    for (const bool zeros : {true, false}) {
        for (const bool recordAfterRows : {true, false}) {
            for (const bool oddLines : {true, false}) {
                for (const bool savedAgain : {true, false}) {
                    SCOPED_TRACE(
                        std::string(zeros ? "zeros in the pass's row" : "the list cut back") +
                        (recordAfterRows ? ", the record of the vote" : ", the record before the vote") +
                        (oddLines ? ", an empty line and a bare line feed" : "") +
                        (savedAgain ? ", 05－06 saved again" : ""));
                    fresh();
                    std::string other = rowsOf("07－08", "0079");
                    if (oddLines) other.erase(other.size() - 2, 1);
                    const std::string before = rowsOf("05－06", "0078") + (oddLines ? "\r\n" : "") + other;
                    put(list(), before);
                    std::vector<std::string> saved = {"09－10", "01－02"};
                    if (savedAgain) saved.insert(saved.begin(), "05－06");
                    ASSERT_NO_FATAL_FAILURE(save(saved));
                    const std::string combi = RaceFilePaths::Combi(kRace),
                                      record = UnvotedFile::RecordPath(kRace);
                    const std::string combiBefore = readFile(combi), recordBefore = readFile(record);

                    const JournalPass p = buy01_02();
                    Grid window = windowRowsOf(p);
                    ASSERT_TRUE(VoteGridToCsv(kRace, window));
                    const std::string rows = readFile(list()).substr(before.size());
                    ASSERT_FALSE(rows.empty());
                    // The cut.
                    put(list(), zeros ? before + std::string(rows.size(), '\0') : before);
                    if (!recordAfterRows) {
                        put(combi, combiBefore);
                        put(record, recordBefore);
                    }

                    ForgetUnconfirmedFlushes();  // a new run
                    std::vector<std::string> errors;
                    ASSERT_EQ(journal.recover(&SaveJournalPass, errors), 0) << errors.front();
                    EXPECT_TRUE(fs::exists(journal.archivePathOf(p.id)));
                    EXPECT_EQ(readFile(list()), before + rows);
                    std::vector<std::string> unbought = saved;
                    unbought.erase(std::find(unbought.begin(), unbought.end(), "01－02"));
                    expectOfferedOrTold(unbought);
                }
            }
        }
    }
}

// The purchase list is not the one the saved list's record was written for (put back from a copy):
// 05－06, bought before and saved again, is held back as bought. Whoever writes the record for the
// list as it is (a vote of another bet, a save of the saved list, a recovery) leaves the line held,
// and the bet window tells of it once, with the count, as it does when it finds the record stale.
TEST_F(RecoveryKeepsSavedLinesTest, ALineHeldBackIsToldOnceWhoeverHeldIt) {
    const struct {
        const char* name;
        std::function<void(RecoveryKeepsSavedLinesTest&)> write;
    } cases[] = {
        {"the bet window opened it", [](RecoveryKeepsSavedLinesTest&) {}},
        {"a vote",
         [](RecoveryKeepsSavedLinesTest& t) {
             Grid window = windowRowsOf(t.buy01_02());
             ASSERT_TRUE(VoteGridToCsv(kRace, window));
         }},
        {"a save of the saved list",
         [](RecoveryKeepsSavedLinesTest&) {
             ASSERT_NO_FATAL_FAILURE(save({"09－10", "11－12"}));
         }},
        {"a recovery",
         [](RecoveryKeepsSavedLinesTest& t) {
             std::vector<std::string> errors;
             t.buy01_02();
             ASSERT_EQ(t.journal.recover(&SaveJournalPass, errors), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        put(list(), rowsOf("05－06", "0078"));
        ASSERT_NO_FATAL_FAILURE(save({"05－06", "09－10"}));
        put(UnvotedFile::RecordPath(kRace), "seen=10 0123456789abcdef\r\n");
        ASSERT_NO_FATAL_FAILURE(c.write(*this));
        int32_t heldBack = 0;
        const std::vector<std::string> offered = shown(heldBack);
        EXPECT_EQ(heldBack, 1);
        EXPECT_EQ(std::count(offered.begin(), offered.end(), "05－06"), 0);
        EXPECT_EQ(std::count(offered.begin(), offered.end(), "09－10"), 1);
        int32_t again = 0;
        EXPECT_EQ(shown(again), offered);
        EXPECT_EQ(again, 0);
        // The line stays in the file.
        EXPECT_NE(readFile(RaceFilePaths::Combi(kRace)).find(Utf8ToCp932("05－06")), std::string::npos);
    }
}

}  // namespace
}  // namespace kestrova::test
