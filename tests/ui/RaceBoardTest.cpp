/*
 * Fills a RaceBoard from a grid of meeting days, a grid of races and an optional strongest-axis
 * grid, then reads the resulting label states back without any window. Each test starts with a new
 * board and freshly loaded sample grids in its own sandbox. Marker files are written before Fill
 * is called, and the expectations compare the state after it. Fill also sets global per-meeting
 * names, which count from 1, whereas the columns and rows of the state count from 0.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "BoardTestData.h"
#include "core/Encoding.h"
#include "racefiles/HorseTicks.h"
#include "racefiles/RaceFilePaths.h"
#include "racefiles/TfjvFileNames.h"
#include "support/Sandbox.h"
#include "ui/main/RaceBoard.h"

namespace kestrova {
namespace {

class RaceBoardTest : public test::Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        days = test::GridFromTsv("racedata/sample_grid1.tsv");
        races = test::GridFromTsv("racedata/sample_grid2.tsv");
    }
    // Creates an empty file with its folders: the markers tested with it depend on the file being
    // there, not on its content.
    void touch(const std::string& file) {
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        writeFile(file, "");
    }

    Grid days;
    Grid races;
    // One blank row of three columns, so no race matches until a test writes a key into it.
    Grid trq{1, 3, 0, 0};
    RaceBoard board;
};

TEST_F(RaceBoardTest, LaysOutTheDaysMeetingsSideBySideWithTheirRaces) {
    board.Fill("20260321", &days, &races, &trq);
    const auto& s = board.state();
    const std::vector<std::string> headers = {"2回中山7日", "1回阪神9日", "1回中京3日"};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(s[c].header.caption, headers[c]);
        EXPECT_TRUE(s[c].header.visible);
        EXPECT_EQ(s[c].header.backColor, label_color::kBlue);
        EXPECT_EQ(s[c].header.foreColor, label_color::kYellow);
    }
    const auto& first = s[0].rows[0];
    EXPECT_EQ(first.number.caption, "01R");
    EXPECT_EQ(first.line1.caption, " 3歳未勝利");
    EXPECT_EQ(first.line2.caption, " 9:55 芝1800m 13頭");
    // The three labels of a race carry the same tag, the 16-digit race key: day 20260321, meeting
    // 060207, race 01.
    for (const LabelState* l : {&first.line1, &first.line2, &first.number}) {
        EXPECT_EQ(l->tag, "2026032106020701");
        EXPECT_TRUE(l->visible);
        EXPECT_EQ(l->backColor, label_color::kLightYellow);
        EXPECT_EQ(l->toolTip, kOpenRaceTip);
    }
    // Without marker files or a strongest-axis key, a race keeps a black number and shows no
    // marker.
    EXPECT_EQ(first.number.foreColor, label_color::kBlack);
    EXPECT_FALSE(first.redMarker);
    EXPECT_FALSE(first.greenMarker);
    EXPECT_FALSE(first.my.visible);
    EXPECT_EQ(s[1].rows[11].number.caption, "12R");
    EXPECT_EQ(s[1].rows[11].number.tag, "2026032109010912");
    // Two meetings of twelve races come first, so race 11 of the third is grid row 24 + 10 = 34.
    // The board puts a blank before the name.
    EXPECT_EQ(s[2].rows[10].line1.caption, " " + races.text(34, 2));

    // Index 1 goes with state()[0]. The name is built from year 26, meeting 2 and course 06; the
    // third meeting, 1回中京, gives 26, 1 and 07.
    EXPECT_EQ(TfScFileNm[1], "SC26206.html");
    EXPECT_EQ(TfUmFileNm[1], "UM262中.DAT");
    EXPECT_EQ(TfJyoCD[1], "06");
    EXPECT_EQ(TfScFileNm[3], "SC26107.html");
    // 中京 is written 名 here, which keeps its name apart from 中山's 中.
    EXPECT_EQ(TfUmFileNm[3], "UM261名.DAT");

    // Another day of the same grids: rows of other days are skipped wherever they stand.
    board.Fill("20260322", &days, &races, &trq);
    EXPECT_EQ(board.state()[0].header.caption, "2回中山8日");
    EXPECT_EQ(board.state()[0].rows[0].number.tag, "2026032206020801");
}

TEST_F(RaceBoardTest, MarkersFollowTheRaceFilesAndTheStrongestAxisGrid) {
    // Races 1 to 3 of the first column, which appear below as rows[0] to rows[2].
    const std::string settled = "2026032106020701", both = "2026032106020702", combi = "2026032106020703";
    touch(RaceFilePaths::Settled(settled));
    touch(RaceFilePaths::Settled(both));
    touch(RaceFilePaths::Vote(both));
    touch(RaceFilePaths::Combi(combi));
    // Horse ticks: race 4 has a ticked horse, race 5 a list without one.
    std::filesystem::create_directories(RaceFilePaths::AppDataFolder("CchkLst"));
    for (const auto& [key, ticked] :
         std::vector<std::pair<std::string, bool>>{{"2026032106020704", true}, {"2026032106020705", false}}) {
        // One header row and one horse; the key is split into its day (8 digits) and the rest.
        Grid horses(2, 28, 1, 0);
        horses.setText(1, 0, key.substr(0, 8));
        horses.setText(1, 1, key.substr(8));
        horses.setText(1, 26, "1");
        horses.setText(1, 27, "check");
        // This back colour in column 16 is the only difference between the two saved lists, so it
        // alone decides the green marker.
        if (ticked) horses.mutableFormat(1, 16).backColor = 65280;
        ASSERT_TRUE(UmaChkGridToCsv(key, horses));
    }
    // The day's axis-horse file names race 6.
    std::filesystem::create_directories(RaceFilePaths::ExchangeFolder());
    // The line opens with the full race key, and the file is written in code page 932.
    writeFile(RaceFilePaths::AxisHorses("20260321"), Utf8ToCp932("2026032106020706,05,◎,本命\r\n"));
    // Strongest-axis data for race 7 only (a key differing in its last digit does not count).
    trq.setText(0, 0, "2026032106020707");
    // One digit short, this key is a prefix of those of races 1 to 9. Race 6 staying black below
    // shows that keys are compared whole.
    trq.addRow({"202603210602070", "01", "x"});

    board.Fill("20260321", &days, &races, &trq);
    const auto& rows = board.state()[0].rows;
    EXPECT_TRUE(rows[0].redMarker);
    EXPECT_TRUE(rows[1].redMarker);
    EXPECT_FALSE(rows[2].redMarker);
    EXPECT_EQ(rows[2].line1.backColor, label_color::kLightCyan);
    EXPECT_EQ(rows[2].number.backColor, label_color::kLightCyan);
    // A settled race that also has a vote file keeps the normal yellow; only the combination file
    // turns a race cyan.
    EXPECT_EQ(rows[1].line1.backColor, label_color::kLightYellow);
    EXPECT_TRUE(rows[3].greenMarker);
    EXPECT_FALSE(rows[4].greenMarker);
    EXPECT_TRUE(rows[5].my.visible);
    EXPECT_EQ(rows[5].my.caption, "My");
    EXPECT_FALSE(rows[4].my.visible);
    EXPECT_EQ(rows[6].number.foreColor, label_color::kRed);
    EXPECT_EQ(rows[5].number.foreColor, label_color::kBlack);
    // Another day has no axis-horse file: no "My" anywhere.
    board.Fill("20260322", &days, &races, &trq);
    for (const auto& column : board.state())
        for (const auto& row : column.rows) EXPECT_FALSE(row.my.visible);
}

TEST_F(RaceBoardTest, EmptyDaysFewerMeetingsAndOverfullColumns) {
    // Drawn first so that the next call has captions, tags and file names to clear.
    board.Fill("20260321", &days, &races, &trq);
    board.Fill("20260328", &days, &races, &trq);  // not in the grids
    for (const auto& column : board.state()) {
        EXPECT_FALSE(column.header.visible);
        for (const auto& row : column.rows) EXPECT_FALSE(row.number.visible);
    }
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(TfScFileNm[n], "");
        EXPECT_EQ(TfUmFileNm[n], "");
        EXPECT_EQ(TfJyoCD[n], "");
    }

    // Two meetings: column C stays hidden and has no file names.
    Grid two(0, 3, 0, 0), twoRaces(0, 7, 0, 0);
    // The 14-digit meeting key ties both grids together: a race goes to the column whose meeting
    // has the same key.
    two.addRow({"20260321060207", "", "2回中山7日"});
    two.addRow({"20260321090109", "", "1回阪神9日"});
    twoRaces.addRow({"20260321060207", "01", "a", "10:00", "芝1200m", "16頭"});
    twoRaces.addRow({"20260321090109", "01", "b", "10:05", "芝1400m", "12頭"});
    // The strongest-axis grid may be null.
    board.Fill("20260321", &two, &twoRaces, nullptr);
    EXPECT_TRUE(board.state()[1].rows[0].number.visible);
    EXPECT_FALSE(board.state()[2].header.visible);
    EXPECT_EQ(TfScFileNm[3], "");

    // A thirteenth race in one column stops the fill there; what was drawn stays.
    Grid many(0, 7, 0, 0);
    // Numbers are padded to two digits, "01" to "13"; a column has room for twelve, so the last
    // one is too many.
    for (int i = 1; i <= 13; ++i)
        many.addRow({"20260321060207", (i < 10 ? "0" : "") + std::to_string(i), "r", "10:00", "芝", "8頭"});
    EXPECT_THROW(board.Fill("20260321", &two, &many, nullptr), std::exception);
    // The exception does not roll back: the twelve races and the header drawn before it remain.
    EXPECT_EQ(board.state()[0].rows[11].number.caption, "12R");
    EXPECT_TRUE(board.state()[0].header.visible);
}

}  // namespace
}  // namespace kestrova
