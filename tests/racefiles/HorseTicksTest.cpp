/*
 * Checks horse ticks and their comments along two routes to the same per-race list files. The grid
 * functions save and load one race's table, where a green cell in column 16 is the tick and column
 * 27 the comment. The memory functions load a whole day into UmaChkArr and later write back the
 * races that differ from what was loaded, so a day is loaded before its entries are edited and
 * saved. UmaChkArr and UmaChkCnt are globals, emptied before each test so that no entry of an
 * earlier one is written out.
 */
#include <gtest/gtest.h>

#include "RaceFilesFixture.h"
#include "racefiles/HorseTickMemory.h"
#include "racefiles/HorseTicks.h"
#include "racefiles/ListColors.h"

namespace kestrova::test {
namespace {

constexpr const char* kRace = "2024060105030511";
// The U keeps this list apart from the selection ticks of the same race, which lie in the same
// month folder under the bare key.
constexpr const char* kFile = "appdata/CchkLst/202406/U2024060105030511.lst";

// The bet window's horse table: header row, one row per horse, 28 columns.
Grid horseTable(int horses, const std::string& race = kRace) {
    Grid g(1, 28, 1, 0);
    for (int h = 1; h <= horses; ++h) {
        // The 16-digit key is split as the files store it: 20240601050305 and 11.
        g.addRow({race.substr(0, 14), race.substr(14, 2)});
        g.setText(h, 3, std::to_string(h));
        g.setText(h, 16, "馬" + std::to_string(h));
        g.setText(h, 26, std::to_string(h));
    }
    return g;
}

// The colour is the tick itself. The writer derives the 1 or 0 in the file from it, so any row
// meant to be saved as ticked has to be green.
void tick(Grid& g, int row, const std::string& comment) {
    listcolors::SetBackColor(g, row, 16, listcolors::kGreen);
    g.setText(row, 27, comment);
}

class HorseTicksTest : public RaceFilesTest {
protected:
    void SetUp() override {
        RaceFilesTest::SetUp();
        UmaChkArr.clear();
        UmaChkCnt = 0;
    }
};

TEST_F(HorseTicksTest, TableWriterGoldenBytesAndRoundTrip) {
    Grid g = horseTable(3);
    tick(g, 1, "逃げ注意");
    tick(g, 3, "");
    g.setText(2, 27, "消えるコメント");  // not ticked: not saved
    // The month folder must be absent here, so that the save shows it can create it.
    ASSERT_FALSE(exists("appdata/CchkLst/202406"));
    ASSERT_TRUE(UmaChkGridToCsv(kRace, g));
    // Each record is one quoted string of five fields: two key parts, horse, flag, comment. Row 3
    // is ticked without a comment and still keeps its empty last field.
    EXPECT_EQ(readFile(path(kFile)), sjis("\"20240601050305,11,1,1,逃げ注意\"\r\n"
                                          "\"20240601050305,11,2,0,\"\r\n"
                                          "\"20240601050305,11,3,1,\"\r\n"));
    // The save leaves the current cell on the last row's column 16 and turns redrawing back on.
    EXPECT_EQ(g.row(), 3);
    EXPECT_EQ(g.col(), 16);
    EXPECT_TRUE(g.redraw());

    Grid back = horseTable(3);
    // Row 2 starts out ticked and commented although the file has it as 0, so loading must also
    // take ticks and comments away.
    listcolors::SetBackColor(back, 2, 16, listcolors::kGreen);
    back.setText(2, 27, "old");
    ASSERT_TRUE(UmaChkCsvToGrid(kRace, back));
    EXPECT_EQ(back.format(1, 16).backColor, listcolors::kGreen);
    EXPECT_EQ(back.text(1, 27), "逃げ注意");
    EXPECT_EQ(back.format(2, 16).backColor, listcolors::kWhite);
    EXPECT_EQ(back.text(2, 27), "");
    EXPECT_EQ(back.format(3, 16).backColor, listcolors::kGreen);
    EXPECT_TRUE(UmaChkCsvYN(kRace));
}

TEST_F(HorseTicksTest, FlagMustBeExactlyOneForTableAndQuestion) {
    put(kFile,
        "\"20240601050305,11,1,01,x\"\r\n\"20240601050305,11,2, 1,y\"\r\n\"20240601050305,11,3,0,\"\r\n");
    // The flags are 01, blank 1 and 0. Compared as text none of them equals 1, so neither the
    // question nor the table sees a tick.
    EXPECT_FALSE(UmaChkCsvYN(kRace));
    Grid g = horseTable(3);
    ASSERT_TRUE(UmaChkCsvToGrid(kRace, g));
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(g.format(r, 16).backColor, listcolors::kWhite);
    // The memory reads the flag as a number.
    ASSERT_TRUE(UmaChkCsvToMem("20240601"));
    ASSERT_EQ(UmaChkArr.size(), 3u);
    EXPECT_EQ(UmaChkArr[0].ChkFlg, 1);
    EXPECT_EQ(UmaChkArr[1].ChkFlg, 1);
}

TEST_F(HorseTicksTest, NoListAndDamagedLists) {
    Grid g = horseTable(2);
    tick(g, 1, "keep");
    // A race without a list is no error, and ticks already in the table survive the load.
    EXPECT_TRUE(UmaChkCsvToGrid(kRace, g));
    EXPECT_FALSE(UmaChkCsvYN(kRace));
    EXPECT_EQ(g.text(1, 27), "keep");

    // Each content begins with an unticked line for the first horse. Applying lines one by one
    // would clear the tick in row 1 before the bad part is reached, so the list is checked whole
    // first.
    for (const std::string& content :
         {std::string("\"20240601050305,11,1,0,\"\r\n\"20240601050305,11,2,1"),  // cut short
          std::string(
              "\"20240601050305,11,1,0,\"\r\n\"20240601050305,11,2,1\"\r\n"),  // ticked, no comment field
          std::string("\"a,b,1,0,\"\r\n\"a,b,2,0,\"\r\n\"a,b,3,0,\"\r\n")}) {  // more lines than horses
        put(kFile, content);
        Grid t = horseTable(2);
        tick(t, 1, "keep");
        EXPECT_FALSE(UmaChkCsvToGrid(kRace, t));
        EXPECT_EQ(t.text(1, 27), "keep");
        EXPECT_EQ(t.format(1, 16).backColor, listcolors::kGreen);
    }
    // Fourteen digits lack the race number, so there is no file to name.
    EXPECT_FALSE(UmaChkGridToCsv("20240601050305", g));
}

TEST_F(HorseTicksTest, MemoryLoadsEachListWholeOrNotAtAll) {
    put("appdata/CchkLst/202406/U2024060105030501.lst",
        "\"20240601050305,01,1,1,a\"\r\n\"20240601050305,01,2,0,\"\r\n");
    put("appdata/CchkLst/202406/U2024060105030502.lst",
        "\"20240601050305,02,1,0,\"\r\n\"20240601050305,02,x,0,\"\r\n");
    put("appdata/CchkLst/202406/U2024060105030503.lst",
        "\"20240601050305,03,1,0,\"\r\n\"20240601050305,03,2,1,c");
    put("appdata/CchkLst/202406/U2024060205030501.lst", "\"20240602050305,01,1,1,other day\"\r\n");
    put("appdata/CchkLst/202406/U2024060105030504.lst", "\"20240601050305,04,5,1,コメント\"\r\n");
    put("appdata/CchkLst/202406/2024060105030501.lst", "\"selection ticks, not horse ticks\"\r\n");
    UmaChkArr = {UmaChkRec{"stale", "xx", 1, 1, ""}};
    UmaChkCnt = 9;
    // Two of the day's four horse lists are damaged, race 02 by a horse number x and race 03 by a
    // cut line. That makes the result false, but races 01 and 04 are loaded all the same.
    EXPECT_FALSE(UmaChkCsvToMem("20240601"));
    // UmaChkCnt counts races, not entries: two lists, with two entries and one entry, give 2 here
    // and an array of 3.
    EXPECT_EQ(UmaChkCnt, 2);
    ASSERT_EQ(UmaChkArr.size(), 3u);
    EXPECT_EQ(UmaChkArr[0].RaceKey2, "01");
    EXPECT_EQ(UmaChkArr[0].UmaCmt, "a");
    // Race 02 has a sound first line, yet none of it is kept; race 04 follows race 01 directly.
    EXPECT_EQ(UmaChkArr[2].RaceKey2, "04");
    EXPECT_EQ(UmaChkArr[2].UmaNo, 5);
    EXPECT_EQ(UmaChkArr[2].UmaCmt, "コメント");

    // A day without lists empties the memory too.
    EXPECT_TRUE(UmaChkCsvToMem("20240608"));
    EXPECT_TRUE(UmaChkArr.empty());
    EXPECT_EQ(UmaChkCnt, 0);
    // Writing an empty memory succeeds and creates no list.
    EXPECT_TRUE(UmaChkMenToCsv());
    EXPECT_FALSE(exists("appdata/CchkLst/202406/U2024060805030501.lst"));
}

TEST_F(HorseTicksTest, MemoryWritesBackOnlyChangedRaces) {
    const std::string r1 = "appdata/CchkLst/202406/U2024060105030501.lst";
    const std::string r2 = "appdata/CchkLst/202406/U2024060105030502.lst";
    put(r1, "\"20240601050305,01,01,1,a\"\r\n\"20240601050305,01,02,0,\"\r\n");
    put(r2, "\"20240601050305,02,1,0,\"\r\n");
    ASSERT_TRUE(UmaChkCsvToMem("20240601"));
    ASSERT_EQ(UmaChkCnt, 2);

    // Meanwhile the bet window rewrites race 1; the axis list changes race 2 and adds race 3.
    put(r1, "\"20240601050305,01,1,0,\"\r\n\"20240601050305,01,2,1,bet window\"\r\n");
    // Race 1 fills entries 0 and 1, so entry 2 is race 2's one horse.
    UmaChkArr[2].ChkFlg = 1;
    UmaChkArr[2].UmaCmt = "軸";
    // Race 3 was not among the loaded lists, so it counts as changed and gets a new file.
    UmaChkArr.push_back({"20240601050305", "03", 1, 0, ""});
    UmaChkArr.push_back({"20240601050305", "03", 2, 1, "new"});
    ASSERT_TRUE(UmaChkMenToCsv());
    // Race 1 is unchanged in memory since the load and is not written. Writing it would bring back
    // the old tick on horse 1 and lose the bet window's comment.
    EXPECT_EQ(fileText(r1), "\"20240601050305,01,1,0,\"\r\n\"20240601050305,01,2,1,bet window\"\r\n");
    EXPECT_EQ(readFile(path(r2)), sjis("\"20240601050305,02,1,1,軸\"\r\n"));
    EXPECT_EQ(readFile(path("appdata/CchkLst/202406/U2024060105030503.lst")),
              "\"20240601050305,03,1,0,\"\r\n\"20240601050305,03,2,1,new\"\r\n");

    // A race whose entries stand in two runs keeps all of them, in memory order.
    UmaChkArr.push_back({"20240601050305", "02", 2, 0, ""});
    ASSERT_TRUE(UmaChkMenToCsv());
    EXPECT_EQ(readFile(path(r2)), sjis("\"20240601050305,02,1,1,軸\"\r\n\"20240601050305,02,2,0,\"\r\n"));
}

TEST_F(HorseTicksTest, MemoryWriterCreatesMonthFolderAndRefusesBadKeys) {
    UmaChkCnt = 1;
    // The second entry is split 13 and 3, but joined it gives 2024070105030501, the very key of
    // the first. The length of each part has to be checked, or its horse would land in the first
    // race's list.
    UmaChkArr = {
        {"20240701050305", "01", 3, 1, "x"}, {"2024070105030", "501", 1, 0, ""}, {"../../x", "01", 1, 0, ""}};
    // The two bad keys make the result false without keeping the good race from being saved.
    EXPECT_FALSE(UmaChkMenToCsv());
    EXPECT_EQ(readFile(path("appdata/CchkLst/202407/U2024070105030501.lst")),
              "\"20240701050305,01,3,1,x\"\r\n");
    EXPECT_FALSE(exists("appdata/CchkLst/202407/U2024070105030501.lst.tmp"));
    // One entry in the folder means that no temporary file is left and that the refused keys
    // produced nothing here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir() / "appdata/CchkLst/202407"),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace kestrova::test
