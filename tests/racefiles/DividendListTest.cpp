/*
 * Checks the stored refund list of a race. DividendGridToCsv turns the refund rows of a result
 * grid into quoted comma-separated lines, and DividendCsvToArr loads them into the global
 * DividendArr, with DividendCnt for the records and DividendDamagedCnt for the lines it had to
 * pass over. The tests write from grids made by resultGrid or put prepared text in place, then
 * compare bytes, records and counts. List and count outlive a call, so the fixture empties them
 * before each test. A refused write must leave the stored file as it was.
 */
#include <gtest/gtest.h>

#include "RaceFilesFixture.h"
#include "core/ScriptedMessageBox.h"
#include "racefiles/DividendList.h"

namespace kestrova::test {
namespace {

constexpr const char* kRace = "2024060105030511";
constexpr const char* kFile = "appdata/DividendLst/202406/2024060105030511.lst";

// A result grid as the result-page parser leaves it: row 0 empty, runner rows, refund rows.
Grid resultGrid(const std::vector<std::vector<std::string>>& refunds) {
    // The two runners take rows 1 and 2, so the first refund is in row 3 and the second in row 4;
    // the row number expected in the log depends on this.
    Grid g(1, 17, 0, 0);
    g.addRow({"20240601050305", "11", "1", "4", "7", "ホース", "牡3"});
    // A runner whose place is a word, not a number, must not be taken for a refund.
    g.addRow({"20240601050305", "11", "取消", "2", "3", "キャンセル"});
    for (const auto& r : refunds) {
        std::vector<std::string> cells = {"20240601050305", "11"};
        cells.insert(cells.end(), r.begin(), r.end());
        g.addRow(cells);
    }
    return g;
}

class DividendListTest : public RaceFilesTest {
protected:
    void SetUp() override {
        RaceFilesTest::SetUp();
        DividendArr.clear();
        DividendCnt = 0;
    }
};

TEST_F(DividendListTest, GoldenBytesOfEveryBetType) {
    const Grid g = resultGrid({{"単勝", "7", "460円", "2番人気"},
                               {"複勝", "12", "1,150円", "5番人気"},
                               {"枠連", "3-5", "1,020円", "4番人気"},
                               {"馬連", "3-7", "1,230円", "5番人気"},
                               {"ワイド", "7-3", "400円", "3番人気"},
                               {"馬単", "7-3", "2,560円", "9番人気"},
                               {"３連複", "1-5-12", "12,340円", "40番人気"},
                               {"３連単", "12-1-5", "123,450円", "301番人気"},
                               {"返還", "4", "", ""}});
    ASSERT_FALSE(exists("appdata/DividendLst/202406"));
    ASSERT_TRUE(DividendGridToCsv(kRace, g));
    const std::string k = "\"20240601050305\",\"11\",";
    // Each horse number is padded to two digits and the dashes go, so "1-5-12" becomes 010512,
    // while the bracket pair "3-5" stays at one digit each: 35. The order of the page is kept, as
    // in 0703 for "7-3". Amount and popularity keep only their digits. The 返還 row has no bet type
    // code and gets no line.
    EXPECT_EQ(readFile(path(kFile)), sjis(k + "\"0\",\"単勝\",\"07\",\"460\",\"2\"\r\n" + k +
                                          "\"1\",\"複勝\",\"12\",\"1150\",\"5\"\r\n" + k +
                                          "\"2\",\"枠連\",\"35\",\"1020\",\"4\"\r\n" + k +
                                          "\"3\",\"馬連\",\"0307\",\"1230\",\"5\"\r\n" + k +
                                          "\"4\",\"ワイド\",\"0703\",\"400\",\"3\"\r\n" + k +
                                          "\"5\",\"馬単\",\"0703\",\"2560\",\"9\"\r\n" + k +
                                          "\"6\",\"３連複\",\"010512\",\"12340\",\"40\"\r\n" + k +
                                          "\"7\",\"３連単\",\"120105\",\"123450\",\"301\"\r\n"));
}

TEST_F(DividendListTest, RoundTripKeepsFileOrder) {
    ASSERT_TRUE(DividendGridToCsv(
        kRace, resultGrid({{"単勝", "7", "460円", "2番人気"}, {"枠連", "3-5", "1,020円", "4番人気"}})));
    ASSERT_TRUE(DividendCsvToArr(kRace));
    ASSERT_EQ(DividendCnt, 2);
    EXPECT_EQ(DividendArr[0].SikiCD, "0");
    EXPECT_EQ(DividendArr[0].Kumi, "07");
    EXPECT_EQ(DividendArr[0].Odds, "460");
    EXPECT_EQ(DividendArr[0].Ninki, "2");
    EXPECT_EQ(DividendArr[1].SikiName, "枠連");
    EXPECT_EQ(DividendArr[1].Kumi, "35");
    EXPECT_EQ(DividendArr[1].Odds, "1020");
    // The two key fields joined give back the 16-digit race key.
    EXPECT_EQ(DividendArr[1].RaceKey1 + DividendArr[1].RaceKey2, kRace);
}

TEST_F(DividendListTest, CombinationThatDoesNotFitFailsAndKeepsTheOldFile) {
    put(kFile, "\"old\"\r\n");
    // Counted as a difference, so entries already in the log do not matter.
    const int before = logCount("DividendGridToCsv<<row 4");
    // One number for a pair, two for a triple, and letters in place of a number.
    for (const auto& bad : std::vector<std::vector<std::string>>{{"馬連", "3", "100円", "1番人気"},
                                                                 {"３連単", "1-2", "100円", "1番人気"},
                                                                 {"単勝", "x", "100円", "1番人気"},
                                                                 {"馬単", "1-a", "100円", "1番人気"}}) {
        // A good row stands before the bad one, so a writer that saved line by line would already
        // have replaced the old file.
        EXPECT_FALSE(DividendGridToCsv(kRace, resultGrid({{"単勝", "7", "460円", "2番人気"}, bad})))
            << bad[1];
        EXPECT_EQ(readFile(path(kFile)), "\"old\"\r\n");
    }
    EXPECT_EQ(logCount("DividendGridToCsv<<row 4") - before, 4);
}

TEST_F(DividendListTest, GridWithoutRefundRows) {
    ASSERT_TRUE(DividendGridToCsv(kRace, resultGrid({})));
    EXPECT_EQ(readFile(path(kFile)), "");
    // A stale count, to show that loading an empty list sets it to 0.
    DividendCnt = 5;
    EXPECT_TRUE(DividendCsvToArr(kRace));
    EXPECT_EQ(DividendCnt, 0);

    // Refunds already stored are not wiped by a later page without refund rows.
    ASSERT_TRUE(DividendGridToCsv(kRace, resultGrid({{"単勝", "7", "460円", "2番人気"}})));
    const std::string stored = readFile(path(kFile));
    ASSERT_TRUE(DividendGridToCsv(kRace, resultGrid({})));
    EXPECT_EQ(readFile(path(kFile)), stored);
}

TEST_F(DividendListTest, MissingFileSetsCountWithoutClearingTheList) {
    DividendArr = {OddsKaimeRec{"a", "b", "0", "単勝", "01", "100", "1"}};
    DividendCnt = 1;
    EXPECT_TRUE(DividendCsvToArr("2099010105030511"));  // its month folder does not exist either
    // Only the count is reset and the old record stays in the array, so readers must go by
    // DividendCnt, not by the array's size.
    EXPECT_EQ(DividendCnt, 0);
    EXPECT_EQ(DividendArr.size(), 1u);
    // Reading, unlike writing, creates no month folder.
    EXPECT_FALSE(exists("appdata/DividendLst/209901"));
}

TEST_F(DividendListTest, DamagedLinesAreReportedAndTheWholeOnesLoad) {
    ScriptedMessageBox boxes;
    const int before = logCount("DividendCsvToArr<<");
    const std::string head = "\"20240601050305\",\"11\",";
    const std::string good = head + "\"0\",\"単勝\",\"07\",\"460\",\"2\"\r\n";
    const std::string last = head + "\"3\",\"馬連\",\"0307\",\"1230\",\"5\"\r\n";
    // An unclosed quote, an empty line, too few fields, and amounts that are negative, fractional
    // or empty.
    const std::string damagedLines[] = {
        head + "\"1\",\"複勝\",\"07\",\"1\r\n",  // cut short
        "\r\n",
        head + "\"1\"\r\n",
        head + "\"1\",\"複勝\",\"07\",\"-150\",\"1\"\r\n",
        head + "\"1\",\"複勝\",\"07\",\"1.5\",\"1\"\r\n",
        head + "\"1\",\"複勝\",\"07\",\"\",\"1\"\r\n",
    };
    for (const std::string& damaged : damagedLines) {
        SCOPED_TRACE(damaged);
        boxes.clear();
        put(kFile, good + damaged + last);
        ASSERT_TRUE(DividendCsvToArr(kRace));
        ASSERT_EQ(DividendCnt, 2);
        EXPECT_EQ(DividendDamagedCnt, 1);
        EXPECT_EQ(DividendArr[1].Odds, "1230");
        // One message box for each load, with the file's path and the line number.
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].text.ends_with(path(kFile) + "：2行目"));
        EXPECT_EQ(fileText(kFile), good + damaged + last);  // the line stays in the file
    }
    // One log entry for each of the six damaged lines.
    EXPECT_EQ(logCount("DividendCsvToArr<<") - before, 6);
    // Drops the 5, its closing quote and the line end, so the line stops inside an open quote.
    put(kFile, good + last.substr(0, last.size() - 4));  // the last line cut short
    ASSERT_TRUE(DividendCsvToArr(kRace));
    EXPECT_EQ(DividendCnt, 1);
    EXPECT_EQ(DividendDamagedCnt, 1);
    put(kFile, good);
    ASSERT_TRUE(DividendCsvToArr(kRace));
    // The damaged count belongs to the last load alone; a whole file sets it back to 0.
    EXPECT_EQ(DividendDamagedCnt, 0);
}

// A refund cell the page broke over two lines ("400<br>円") is written as its digits: the file
// always reads back whole. A refund that is not a whole number of yen is not written at all.
TEST_F(DividendListTest, LineBreaksInCellsNeverReachTheFile) {
    // Breaks occur before the unit, as a CR LF pair and around the whole cell, and blanks are
    // dropped too: " 1,230 円 " is stored as 1230.
    ASSERT_TRUE(DividendGridToCsv(kRace, resultGrid({{"単勝", "7", "400\n円", "2\n番人気"},
                                                     {"複勝", "7", "1,150\r\n円", "5番人気"},
                                                     {"馬連", "3-7", " 1,230 円 ", "\n5番人気\n"}})));
    const std::string k = "\"20240601050305\",\"11\",";
    EXPECT_EQ(fileText(kFile), k + "\"0\",\"単勝\",\"07\",\"400\",\"2\"\r\n" + k +
                                   "\"1\",\"複勝\",\"07\",\"1150\",\"5\"\r\n" + k +
                                   "\"3\",\"馬連\",\"0307\",\"1230\",\"5\"\r\n");
    ASSERT_TRUE(DividendCsvToArr(kRace));
    EXPECT_EQ(DividendCnt, 3);
    EXPECT_EQ(DividendDamagedCnt, 0);

    const std::string stored = readFile(path(kFile));
    // Full-width digits, a letter O among the digits, a minus sign and an empty cell. The call
    // fails and the list stored above stays.
    for (const char* refund : {"４００円", "4O0円", "-400円", ""}) {
        SCOPED_TRACE(refund);
        EXPECT_FALSE(DividendGridToCsv(kRace, resultGrid({{"単勝", "7", refund, "2番人気"}})));
        EXPECT_EQ(readFile(path(kFile)), stored);
    }
}

TEST_F(DividendListTest, InvalidKeysBuildNoFileName) {
    // This key has the full 16 characters, so a check of the length alone would let it through
    // into the path.
    EXPECT_FALSE(DividendGridToCsv("../../x/20240601", resultGrid({{"単勝", "7", "460円", "2番人気"}})));
    // Three digits short of a race key: refused, whereas a well-formed key without a file succeeds
    // with a count of 0.
    EXPECT_FALSE(DividendCsvToArr("2024060105030"));
    EXPECT_EQ(DividendCnt, 0);
}

TEST_F(DividendListTest, MissingDividendFolderFails) {
    // The writer creates the month folder but not the DividendLst folder above it; without that
    // one it fails and leaves nothing behind.
    std::filesystem::remove_all(dir() / "appdata/DividendLst");
    EXPECT_FALSE(DividendGridToCsv(kRace, resultGrid({{"単勝", "7", "460円", "2番人気"}})));
    EXPECT_FALSE(exists("appdata/DividendLst"));
}

}  // namespace
}  // namespace kestrova::test
