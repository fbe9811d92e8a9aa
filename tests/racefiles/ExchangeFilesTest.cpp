/*
 * Reads and writes the day's exchange files in ZaREroz and compares the outcome with fixed marks,
 * comments, keys and bytes. The axis CSV goes two ways: MyJCsvToGrid puts its marks into one
 * race's horse table and its comments into MyJCmt, while MyJCsvToArr loads the day's race keys
 * into MyJArr, where MyJArrSRH looks them up. The user-mark CSV goes out from a line array. MyJCmt
 * and MyJArr are globals, so the fixture fills them with stale text before each test, and a reader
 * that did not empty them would fail.
 */
#include <gtest/gtest.h>

#include "RaceFilesFixture.h"
#include "racefiles/AxisHorseFile.h"
#include "racefiles/ListColors.h"
#include "racefiles/UserSgnExport.h"

namespace kestrova::test {
namespace {

constexpr const char* kRace = "2024060105030511";
constexpr const char* kMyJ = "ZaREroz/MyJ20240601.CSV";

// The header is row 0, so horse h stands in grid row h. Column 26 holds the number without a
// leading zero, yet 3 there has to pair with 03 in the file.
Grid horseTable(int horses) {
    Grid g(1, 28, 1, 0);
    for (int h = 1; h <= horses; ++h) {
        g.addRow({"20240601050305", "11"});
        g.setText(h, 3, std::to_string(h));
        g.setText(h, 26, std::to_string(h));
    }
    return g;
}

class ExchangeFilesTest : public RaceFilesTest {
protected:
    void SetUp() override {
        RaceFilesTest::SetUp();
        for (auto& c : MyJCmt) c = "stale";
        for (auto& k : MyJArr) k = "stale";
    }
};

TEST_F(ExchangeFilesTest, AxisHorsesApplyToTheirRowsOnly) {
    put(kMyJ,
        "2024060105030511,03,◎,先行力あり,extra\r\n"
        "2024060105030511,3,×,one digit matches nothing\r\n"
        "\"2024060105030511\",\"05\",×,quoted matches nothing\r\n"
        "2024060105030512,01,○,other race\r\n"
        ",,,\r\n"
        "2024060105030511,05,▲,late line overwrites\r\n"
        "2024060105030511,05,△,最後\r\n"
        "\r\n"
        "2024060105030511,01,☆,after the empty line\r\n");
    Grid g = horseTable(6);
    g.setText(2, 11, "old mark");
    ASSERT_TRUE(MyJCsvToGrid(kRace, g));
    EXPECT_EQ(g.text(3, 11), "◎");
    EXPECT_EQ(g.format(3, 11).foreColor, listcolors::kBlue);
    EXPECT_EQ(g.format(3, 11).alignment, listcolors::kAlignCenterCenter);
    EXPECT_EQ(MyJCmt[3], "先行力あり");
    // Horse 5 has two matching lines, ▲ and then △; the later one replaces both mark and comment.
    EXPECT_EQ(g.text(5, 11), "△");
    EXPECT_EQ(MyJCmt[5], "最後");
    // Horse 1 is named for another race and again behind the empty line, where reading ends. The
    // line of commas alone does not end it, since horse 5 is read after it.
    EXPECT_EQ(g.text(1, 11), "");
    EXPECT_EQ(g.text(2, 11), "");  // a horse the file no longer names loses its old mark
    for (int r : {1, 2, 4, 6}) EXPECT_EQ(MyJCmt[r], "") << r;
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(g.format(r, 3).foreColor, listcolors::kBlack);
}

TEST_F(ExchangeFilesTest, NoAxisFileLeavesTheTableAndEmptiesComments) {
    Grid g = horseTable(2);
    g.setText(1, 11, "◎");
    ASSERT_TRUE(MyJCsvToGrid(kRace, g));
    // With no file the old mark stays, unlike a file that merely does not name the horse.
    EXPECT_EQ(g.text(1, 11), "◎");
    for (const auto& c : MyJCmt) EXPECT_EQ(c, "");
    ASSERT_TRUE(MyJCsvToArr("20240601"));
    EXPECT_FALSE(MyJArrSRH(kRace));
    for (const auto& k : MyJArr) EXPECT_EQ(k, "");
}

TEST_F(ExchangeFilesTest, BadAxisFilesChangeNothing) {
    std::string tooLong;
    for (int i = 0; i < 1001; ++i) tooLong += "2024060105030511,01,◎,x\r\n";
    for (const std::string& content : {tooLong, std::string("2024060105030511,01,◎,x\r\nno comma here\r\n"),
                                       std::string("2024060105030511,02,◎\r\n")}) {
        put(kMyJ, content);
        Grid g = horseTable(3);
        g.setText(1, 11, "keep");
        // The first line of two of these contents would mark horse 1, so the whole file has to be
        // checked before a cell is touched.
        EXPECT_FALSE(MyJCsvToGrid(kRace, g));
        EXPECT_EQ(g.text(1, 11), "keep");
        EXPECT_EQ(g.text(2, 11), "");
    }
    put(kMyJ, "2024060105030511,19,◎,x\r\n");  // a horse beyond the 18 comment slots
    // Nineteen rows give horse 19 a place in the table, so the missing comment slot alone causes
    // the refusal.
    Grid big = horseTable(19);
    EXPECT_FALSE(MyJCsvToGrid(kRace, big));
    EXPECT_EQ(big.text(19, 11), "");
}

TEST_F(ExchangeFilesTest, HiddenNumberOfOneDigitAfterAddingHundredDoesNotThrow) {
    // -95 + 100 gives a one-character text, which no two-digit horse of the file matches.
    put(kMyJ, "2024060105030511,02,◎,a\r\n");
    Grid g = horseTable(2);
    g.setText(1, 26, "-95");
    EXPECT_TRUE(MyJCsvToGrid(kRace, g));
    EXPECT_EQ(g.text(1, 11), "");
    EXPECT_EQ(g.text(2, 11), "◎");
}

TEST_F(ExchangeFilesTest, RaceBoardKeysAndSearch) {
    put(kMyJ, "2024060105030511,01,◎,a\r\n2024060105030503,02,○,b\r\n,03,x,y\r\n2024060105030507,04,x,y");
    ASSERT_TRUE(MyJCsvToArr("20240601"));
    EXPECT_EQ(MyJArr[0], "2024060105030511");
    EXPECT_EQ(MyJArr[1], "2024060105030503");
    EXPECT_EQ(MyJArr[2], "");
    EXPECT_TRUE(MyJArrSRH("2024060105030503"));
    EXPECT_FALSE(MyJArrSRH("2024060105030507"));  // behind the empty first field
    // Fifteen digits that begin a loaded key: a prefix is no match.
    EXPECT_FALSE(MyJArrSRH("202406010503051"));
    put(kMyJ, "2024060105030511,01,◎,a\r\n\r\n2024060105030507,04,x,y\r\n");
    ASSERT_TRUE(MyJCsvToArr("20240601"));
    // The empty line ends the keys too, and slot 1 no longer holds the key of the previous load.
    EXPECT_EQ(MyJArr[1], "");
    EXPECT_FALSE(MyJCsvToArr("2024061"));
}

TEST_F(ExchangeFilesTest, UserMarkExportGoldenBytes) {
    std::vector<std::string> lines(1000);
    lines[0] = "20240601050305;11;01;◎";
    lines[1] = "20240601050305;11;02;";
    lines[3] = "after the empty entry";
    // The writer has to create the folder itself.
    std::filesystem::remove_all(dir() / "ZaREroz");
    ASSERT_TRUE(UserSgnKVRCsvOut(kRace, lines));
    // Entry 2 is empty and ends the export, so entry 3 is not written. A line with an empty mark
    // still counts as a line.
    EXPECT_EQ(readFile(path("ZaREroz/USGN20240601.CSV")),
              sjis("20240601050305;11;01;◎\r\n20240601050305;11;02;\r\n"));
    lines[0] = "";
    ASSERT_TRUE(UserSgnKVRCsvOut(kRace, lines));
    // An empty first entry leaves nothing of the previous export behind.
    EXPECT_EQ(readFile(path("ZaREroz/USGN20240601.CSV")), "");
    EXPECT_FALSE(UserSgnKVRCsvOut("x", lines));
}

}  // namespace
}  // namespace kestrova::test
