/*
 * Checks three kinds of race file built from grids: user marks with a score, selection ticks, and
 * a tab-separated day dump. The tests fill small grids through the helpers, call a writer and
 * compare the exact bytes on disk; marks and ticks are also read back, from whole and from damaged
 * files. Failure cases check that the old file or the target grid keeps its content. The dump
 * gathers its text in the global DataAlsText over successive calls, so its test clears that first
 * and its steps depend on their order.
 */
#include <gtest/gtest.h>

#include "RaceFilesFixture.h"
#include "racefiles/AnalysisDump.h"
#include "racefiles/SelectionTicks.h"
#include "racefiles/UserMarkList.h"

namespace kestrova::test {
namespace {

constexpr const char* kRace = "2024060105030511";
constexpr const char* kMarks = "appdata/UserLst/202406/2024060105030511.lst";
constexpr const char* kTicks = "appdata/CchkLst/202406/2024060105030511.lst";

// The analysis grid: two fixed rows, horse n in row n + 1, 12 columns.
Grid analysisGrid(int horses, const std::string& key1 = "20240601050305", const std::string& key2 = "11") {
    Grid g(2, 12, 2, 0);
    for (int h = 1; h <= horses; ++h) {
        // Column 2 pairs the horses: 1 and 2 get 1, 3 and 4 get 2.
        g.addRow({key1, key2, std::to_string((h + 1) / 2), std::to_string(h), "", "",
                  "馬" + std::to_string(h), "騎手", "", "", "1.5", "x"});
    }
    return g;
}

// Indexed by the same row and column as the grid, so the score of horse n is at [n + 1][5], beside
// its mark.
DataAlsTable scores(const Grid& g) {
    return DataAlsTable(g.rows(), std::vector<DataAlsValue>(g.cols()));
}

// The bet window's horse table.
Grid horseTable(int horses) {
    // One fixed row here, so horse n is in row n, not n + 1 as in the analysis grid. Column 5
    // holds the mark and columns 6 to 8 the ticks.
    Grid g(1, 28, 1, 0);
    for (int h = 1; h <= horses; ++h) {
        g.addRow({"20240601050305", "11"});
        g.setText(h, 3, std::to_string(h));
    }
    return g;
}

class AnalysisFilesTest : public RaceFilesTest {};

TEST_F(AnalysisFilesTest, UserMarksGoldenBytesAndRoundTrip) {
    Grid g = analysisGrid(3);
    g.setText(2, 5, "◎");
    g.setText(4, 5, "☆");
    DataAlsTable t = scores(g);
    // The raw value counts ten-thousandths: 123500 / 10000 = 12.35.
    t[2][5] = Currency::fromRaw(123500);  // 12.35
    t[3][5] = Currency();                 // the integer 0 of a horse without data
    t[4][5] = std::string("7.5");         // read from an earlier list
    // The month folder is not there yet, so the writer has to create it.
    ASSERT_FALSE(exists("appdata/UserLst/202406"));
    ASSERT_TRUE(UserSgnGridToCsv(kRace, "激走・ﾀｲﾑ", g, t));
    EXPECT_EQ(readFile(path(kMarks)), sjis("\"20240601050305,11,0,激走・ﾀｲﾑ\"\r\n"
                                           "\"20240601050305,11,1,◎,12.35\"\r\n"
                                           "\"20240601050305,11,2,,0\"\r\n"
                                           "\"20240601050305,11,3,☆,7.5\"\r\n"));
    // The writer moves the grid's current row; it ends on the last horse, row 4 for three horses.
    EXPECT_EQ(g.row(), 4);

    // One horse more than the file has lines: a shorter list still loads.
    Grid back = analysisGrid(4);
    DataAlsTable bt = scores(back);
    std::string name = "x";
    ASSERT_TRUE(UserSgnCsvToGrid(kRace, back, name, bt));
    EXPECT_EQ(name, "激走・ﾀｲﾑ");
    EXPECT_EQ(back.text(2, 5), "◎");
    EXPECT_EQ(back.text(3, 5), "");
    EXPECT_EQ(back.text(4, 5), "☆");
    EXPECT_EQ(DataAlsValueText(bt[2][5]), "12.35");
    // Scores come back as text, not as Currency, so the writer must accept both kinds when a
    // loaded list is saved again.
    EXPECT_TRUE(std::holds_alternative<std::string>(bt[2][5]));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(bt[5][5]));  // the fourth horse had no line
}

TEST_F(AnalysisFilesTest, UserMarksMissingShortOrDamaged) {
    Grid g = analysisGrid(2);
    DataAlsTable t = scores(g);
    std::string name = "x";
    // A missing list is not an error: the call succeeds and empties the name.
    ASSERT_TRUE(UserSgnCsvToGrid(kRace, g, name, t));
    EXPECT_EQ(name, "");

    // Three horses for a grid of two, a line without its score field, and a line cut off before
    // its closing quote. Each is refused as a whole: even the intact first mark of the first list
    // does not reach the grid.
    for (const std::string& content :
         {std::string("\"k,11,0,name\"\r\n\"k,11,1,◎,1\"\r\n\"k,11,2,○,1\"\r\n\"k,11,3,▲,1\"\r\n"),
          std::string("\"k,11,0,name\"\r\n\"k,11,1,◎\"\r\n"),
          std::string("\"k,11,0,name\"\r\n\"k,11,1,◎,1")}) {
        put(kMarks, content);
        Grid r = analysisGrid(2);
        DataAlsTable rt = scores(r);
        std::string n = "x";
        EXPECT_FALSE(UserSgnCsvToGrid(kRace, r, n, rt));
        EXPECT_EQ(r.text(2, 5), "");
        EXPECT_EQ(n, "");
    }
    const std::string before = readFile(path(kMarks));
    DataAlsTable small(3);  // no row 3 for the second horse
    // The refused save leaves the damaged list from the last pass byte for byte in place.
    EXPECT_FALSE(UserSgnGridToCsv(kRace, "name", g, small));
    EXPECT_EQ(readFile(path(kMarks)), before);
}

TEST_F(AnalysisFilesTest, SelectionTicksFromTheHorseTableAndBack) {
    Grid g = horseTable(2);
    g.setText(1, 6, "ν");
    g.setText(1, 8, "ν");
    g.setText(2, 7, "ν");
    g.setText(2, 5, "○");
    ASSERT_TRUE(UserChkGridToCsv(kRace, g));
    // The ticks of columns 6, 7 and 8 come first and the mark of column 5 last, so ticks in 6 and
    // 8 without a mark give "ν,,ν,".
    EXPECT_EQ(readFile(path(kTicks)),
              sjis("\"20240601050305,11,1,ν,,ν,\"\r\n\"20240601050305,11,2,,ν,,○\"\r\n"));

    Grid back = horseTable(3);
    back.setText(3, 6, "ν");
    ASSERT_TRUE(UserChkCsvToGrid(kRace, back));
    for (int c = 5; c <= 8; ++c) {
        EXPECT_EQ(back.text(1, c), g.text(1, c));
        EXPECT_EQ(back.text(2, c), g.text(2, c));
    }
    // The third horse has no line in the file, so its tick survives the load.
    EXPECT_EQ(back.text(3, 6), "ν");

    put(kTicks, "\"20240601050305,11,1,ν,ν,ν\"\r\n");  // six fields: the mark stays
    back.setText(1, 5, "◎");
    ASSERT_TRUE(UserChkCsvToGrid(kRace, back));
    EXPECT_EQ(back.text(1, 7), "ν");
    EXPECT_EQ(back.text(1, 5), "◎");

    // Five fields are too few, and four lines are too many for three horses. Both must fail before
    // any cell is changed.
    for (const std::string& bad :
         {std::string("\"a,b,1,ν,ν\"\r\n"), std::string("\"a,b,1,,,\"\r\n\"a,b,2,,,\"\r\n"
                                                        "\"a,b,3,,,\"\r\n\"a,b,4,,,\"\r\n")}) {
        put(kTicks, bad);
        Grid t = horseTable(3);
        t.setText(1, 6, "keep");
        EXPECT_FALSE(UserChkCsvToGrid(kRace, t));
        EXPECT_EQ(t.text(1, 6), "keep");
    }
}

TEST_F(AnalysisFilesTest, SelectionTicksFromTheFinishCandidates) {
    Grid g = analysisGrid(5);
    g.setText(4, 5, "▲");
    // The three lists name the horses to tick in the first, second and third tick field. The blank
    // in " 3" is tolerated, and the mark still comes from the grid's column 5.
    ASSERT_TRUE(UserChkAllGridToCsv(kRace, g, "1,5", "", " 3"));
    EXPECT_EQ(readFile(path(kTicks)), sjis("\"20240601050305,11,1,ν,,,\"\r\n"
                                           "\"20240601050305,11,2,,,,\"\r\n"
                                           "\"20240601050305,11,3,,,ν,▲\"\r\n"
                                           "\"20240601050305,11,4,,,,\"\r\n"
                                           "\"20240601050305,11,5,ν,,,\"\r\n"));
    const std::string before = readFile(path(kTicks));
    EXPECT_FALSE(UserChkAllGridToCsv(kRace, g, "1,x", "", ""));
    EXPECT_EQ(readFile(path(kTicks)), before);
}

TEST_F(AnalysisFilesTest, AnalysisDumpAccumulatesTheDay) {
    DataAlsText.clear();
    Grid first = analysisGrid(2);
    // The large circle ◯ is written to the dump as ○.
    first.setText(2, 11, "◯");
    first.setText(3, 3, "99");  // column 3 is never read
    ASSERT_TRUE(DataAlsGridToCsv(kRace, first));
    // The race key is split into 2024, 0601, 05, 03 and 05. The two-digit horse number follows
    // from the row, so the 99 in row 3 still gives 02. Each field, the last one too, ends with a
    // tab.
    const std::string race1 =
        "2024\t0601\t05\t03\t05\t11\t1\t01\t\t\t馬1\t騎手\t\t\t1.5\t○\t\r\n"
        "2024\t0601\t05\t03\t05\t11\t1\t02\t\t\t馬2\t騎手\t\t\t1.5\tx\t\r\n";
    EXPECT_EQ(readFile(path("temp/20240601.txt")), sjis(race1 + "\r\n"));

    Grid second = analysisGrid(1, "20240601050305", "12");
    ASSERT_TRUE(DataAlsGridToCsv("2024060105030512", second));
    const std::string race2 = "2024\t0601\t05\t03\t05\t12\t1\t01\t\t\t馬1\t騎手\t\t\t1.5\tx\t\r\n";
    // The file is rewritten with both races. The closing blank line is added only on writing, so
    // it does not pile up between them.
    EXPECT_EQ(readFile(path("temp/20240601.txt")), sjis(race1 + race2 + "\r\n"));

    Grid empty = analysisGrid(0);
    ASSERT_TRUE(DataAlsGridToCsv("2024060205030501", empty));  // another day carries the text gathered
    EXPECT_EQ(readFile(path("temp/20240602.txt")), sjis(race1 + race2 + "\r\n"));

    std::filesystem::remove_all(dir() / "temp");
    // The text is gathered before the write, so it grows even when the folder is missing. It comes
    // from the grid, not the key passed in, which is why race2 appears again under another day's
    // key.
    EXPECT_FALSE(DataAlsGridToCsv("2024060205030501", second));
    EXPECT_EQ(DataAlsText, race1 + race2 + race2);  // kept for the next successful call
}

}  // namespace
}  // namespace kestrova::test
