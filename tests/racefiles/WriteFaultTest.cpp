/*
 * Caps the size a file may reach while the list writers run, so that a write breaks off part-way,
 * then checks what is left on disk and in memory. The first test takes a table of writers through
 * the same steps: old contents in place, a failing write, a comparison, then the same write
 * without the cap. The other two follow the vote append and the settled copy, where row states and
 * a second file are at stake as well. The cap lasts as long as the FileSizeLimit object lives.
 */
#include <gtest/gtest.h>

#include <functional>

#include "RaceFilesFixture.h"
#include "racefiles/AnalysisDump.h"
#include "racefiles/DividendList.h"
#include "racefiles/HorseTickMemory.h"
#include "racefiles/HorseTicks.h"
#include "racefiles/ListColors.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/SelectionTicks.h"
#include "racefiles/UserMarkList.h"
#include "racefiles/UserSgnExport.h"
#include "racefiles/VoteSettlement.h"

namespace kestrova::test {
namespace {

constexpr const char* kRace = "2024060105030511";
constexpr rlim_t kLimit = 300;  // bytes a file may reach while a write is made to fail
// At 21 bytes this stays far below kLimit, so it is the new text that runs into the limit.
const std::string kOld = "\"previous contents\"\r\n";

// Many rows, so that every writer's new text is well past the limit.
Grid purchaseGrid(const std::string& state) {
    // Bets go into rows 1 to 6, and the state ends up in column 2, which the vote test reads back.
    Grid g = emptyPurchaseGrid();
    for (int r = 1; r <= 6; ++r) {
        Bet b;
        b.state = state;
        setRow(g, r, b.cells());
    }
    return g;
}

Grid horseTable() {
    Grid g(1, 28, 1, 0);
    for (int h = 1; h <= 18; ++h) {
        g.addRow({"20240601050305", "11", "", std::to_string(h), "", "◎", "ν", "ν", "ν"});
        g.setText(h, 26, std::to_string(h));
        g.setText(h, 27, "コメントコメント");
        listcolors::SetBackColor(g, h, 16, listcolors::kGreen);
    }
    return g;
}

Grid analysisGrid() {
    Grid g(2, 12, 2, 0);
    for (int h = 1; h <= 18; ++h)
        g.addRow({"20240601050305", "11", "1", std::to_string(h), "", "◎", "馬名", "騎手"});
    return g;
}

// One writer under test. The function runs twice, first under the limit and then without it, so it
// has to set up the global state it depends on in each call.
struct Writer {
    std::string name;
    std::string file;  // relative to the install folder
    std::function<bool()> write;
};

class WriteFaultTest : public RaceFilesTest {};

// Every file the program replaces or appends to: a write that fails half-way (the file size
// limit stops it like a full disk) returns False and leaves the previous file byte-identical,
// with no temporary file left beside it.
TEST_F(WriteFaultTest, FailedWriteLeavesThePreviousFileWhole) {
    Grid result(1, 17, 0, 0);
    for (int i = 1; i <= 8; ++i)
        result.addRow({"20240601050305", "11", "複勝", std::to_string(i), "1,100円", "1番人気"});
    Grid combi = purchaseGrid("0");
    Grid horses = horseTable();
    Grid als = analysisGrid();
    // Sized from als so that a cell position in that grid is also a valid index here.
    DataAlsTable scores(als.rows(), std::vector<DataAlsValue>(als.cols(), Currency::fromInt(12)));
    std::vector<std::string> kvr(1000);
    for (int i = 0; i < 20; ++i) kvr[i] = "20240601050305;11;" + std::to_string(10 + i) + ";◎";

    const std::vector<Writer> writers = {
        {"DividendGridToCsv", "appdata/DividendLst/202406/2024060105030511.lst",
         [&] { return DividendGridToCsv(kRace, result); }},
        {"CombiGridToCsv overwrite", "appdata/CombiLst/2024060105030511.lst",
         [&] { return CombiGridToCsv(kRace, combi, 0); }},
        {"CombiGridToCsv append", "appdata/CombiLst/2024060105030511.lst",
         [&] { return CombiGridToCsv(kRace, combi, 1); }},
        {"UmaChkGridToCsv", "appdata/CchkLst/202406/U2024060105030511.lst",
         [&] { return UmaChkGridToCsv(kRace, horses); }},
        {"UserChkGridToCsv", "appdata/CchkLst/202406/2024060105030511.lst",
         [&] { return UserChkGridToCsv(kRace, horses); }},
        {"UserChkAllGridToCsv", "appdata/CchkLst/202406/2024060105030511.lst",
         [&] { return UserChkAllGridToCsv(kRace, als, "1,2,3", "4", "5"); }},
        {"UserSgnGridToCsv", "appdata/UserLst/202406/2024060105030511.lst",
         [&] { return UserSgnGridToCsv(kRace, "システム印", als, scores); }},
        {"UserSgnKVRCsvOut", "ZaREroz/USGN20240601.CSV", [&] { return UserSgnKVRCsvOut(kRace, kvr); }},
        {"DataAlsGridToCsv", "temp/20240601.txt",
         [&] {
             DataAlsText.clear();
             return DataAlsGridToCsv(kRace, als);
         }},
        {"UmaChkMenToCsv", "appdata/CchkLst/202406/U2024060105030511.lst",
         [&] {
             // UmaChkMenToCsv takes no arguments and works from these globals; without the clear,
             // the second run would start with 36 rows instead of 18.
             UmaChkCnt = 1;
             UmaChkArr.clear();
             for (int16_t h = 1; h <= 18; ++h)
                 UmaChkArr.push_back({"20240601050305", "11", h, 1, "コメントコメント"});
             return UmaChkMenToCsv();
         }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        // Some entries share a file, and a finished entry leaves its new text there, so the old
        // contents are put back first.
        put(w.file, kOld);
        const std::string before = readFile(path(w.file));
        bool ok = true;
        {
            // The inner block ends the limit before the checks and the second write.
            FileSizeLimit limit(kLimit);
            ok = w.write();
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(readFile(path(w.file)), before);
        const auto folder = std::filesystem::path(path(w.file)).parent_path();
        for (const auto& e : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
        // Without the limit the same write succeeds.
        EXPECT_TRUE(w.write());
        // A changed file shows that the writer really targets this path; otherwise the unchanged
        // bytes above would prove nothing.
        EXPECT_NE(readFile(path(w.file)), before);
    }
}

TEST_F(WriteFaultTest, VoteAppendThatFailsLeavesRowsUnwritten) {
    const std::string file = "appdata/IpatLst/2024060105030511.lst";
    put(file, kOld);
    Grid g = purchaseGrid("1");
    {
        FileSizeLimit limit(kLimit);
        EXPECT_FALSE(VoteGridToCsv(kRace, g));
    }
    EXPECT_EQ(readFile(path(file)), kOld);
    // Rows keep state 1 when the append fails and turn to 2 after the successful one below.
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(g.text(r, 2), "1");
    EXPECT_EQ(ContestVoteList, "");

    ASSERT_TRUE(VoteGridToCsv(kRace, g));
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(g.text(r, 2), "2");
    EXPECT_EQ(fileText(file).substr(0, kOld.size()), kOld);
}

TEST_F(WriteFaultTest, SettledCopyThatCannotBeWrittenIsReported) {
    put("appdata/DividendLst/202406/2024060105030511.lst",
        "\"20240601050305\",\"11\",\"3\",\"馬連\",\"0105\",\"350\",\"1\"\r\n");
    // Settlement works from the dividends in memory, so they are loaded before VoteCsvRst runs.
    ASSERT_TRUE(DividendCsvToArr(kRace));
    std::string purchase;
    Grid rows = purchaseGrid("2");
    for (int r = 1; r <= 6; ++r) {
        std::string line;
        for (int c = 0; c < 26; ++c) line += (c ? ",\"" : "\"") + rows.text(r, c) + "\"";
        purchase += line + "\r\n";
    }
    put("appdata/IpatLst/2024060105030511.lst", purchase);
    Grid g = emptyPurchaseGrid();
    int32_t count = 0;
    {
        // The settled copy adds results to the purchase rows, so a cap 10 bytes above the source
        // text stops it late in the write.
        FileSizeLimit limit(purchase.size() + 10);
        EXPECT_FALSE(VoteCsvRst(kRace, g, count));
    }
    EXPECT_FALSE(exists("appdata/IpatLst/2024060105030511r.lst"));
    Grid again = emptyPurchaseGrid();
    ASSERT_TRUE(VoteCsvRst(kRace, again, count));
    EXPECT_TRUE(exists("appdata/IpatLst/2024060105030511r.lst"));
    // The dividend of 350 is per 100 staked, so 3,500 is the payout on a stake of 1,000.
    EXPECT_EQ(again.text(1, 21), "3,500");
}

}  // namespace
}  // namespace kestrova::test
