/*
 * Drives TarselList through its public calls on small hand-made grids and checks the rows, message
 * boxes, tick file and ini settings that result. The race cards give the horse names, the analysis
 * grid gives odds and rank, and the axis table decides which horses are listed; all three are
 * joined by race key and horse number. A test opens the list, changes bounds, filters or checks,
 * and reads the grid back, while Form_Unload is the step that writes ticks and bounds to disk.
 * Checks also live in the globals UmaChkArr and UmaChkCnt, which outlast a test, so TearDown has
 * to empty them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/ScriptedDialogs.h"
#include "core/ScriptedMessageBox.h"
#include "core/TextMeasurer.h"
#include "racefiles/HorseTickMemory.h"
#include "racefiles/HorseTicks.h"
#include "racefiles/RaceFilePaths.h"
#include "support/Sandbox.h"
#include "tfjv/TarselList.h"

namespace kestrova::test {
namespace {

// Width depends on the byte count alone, so row heights come out the same whatever fonts are
// installed. A kanji takes three bytes in UTF-8 and so measures 30, an ASCII letter 10.
class ByteMeasurer : public TextMeasurer {
public:
    double textWidth(std::string_view, double, bool, bool, std::string_view text) override {
        return 10.0 * static_cast<double>(text.size());
    }
};

const std::string kDay = "20260322";
// The 14 digits that the race cards hold in column 0, followed by the two-digit race number:
// 20260322060208 and 11. The axis table and the analysis grid use this joined form, while the list
// splits it into its first two columns.
const std::string kRace11 = "2026032206020811";
// The first axis text after cleaning: both bracketed tags are gone and a full-width space follows
// the last percent sign.
const std::string kItem1 = "中京芝2000前走上がり最速 28.6% 45.2% 57.1% 112% 98%　";

// Builds a grid from literal rows. A row may be shorter than cols, and its remaining cells are
// then not set, but it must not be longer.
Grid Table(const std::vector<std::vector<std::string>>& rows, int cols, int fixedRows) {
    Grid g(static_cast<int>(rows.size()), cols, fixedRows, 0);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            g.setText(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
    return g;
}

class TarselListTest : public Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        std::filesystem::create_directories(path("appdata/CchkLst"));
        // Race cards of every race: heading rows (column 3 "0") and runners. Race 05 has lost
        // its heading row.
        raceCards = Table({{"20260322060208", "02", "02", "0", "0"},
                           {"20260322060208", "02", "1", "01", "イチバン"},
                           {"20260322060208", "02", "8", "08", "ハチバン"},
                           {"20260322060208", "05", "1", "01", "ゴレースイチ"},
                           {"20260322060208", "05", "2", "02", "ゴレースニ"},
                           {"20260322060208", "11", "11", "0", "0"},
                           {"20260322060208", "11", "1", "01", "サクラ"},
                           {"20260322060208", "11", "2", "02", "タガノ"},
                           {"20260322060208", "11", "3", "03", "ヒシ"},
                           {"20260322070104", "10", "10", "0", "0"},
                           {"20260322070104", "10", "1", "01", "メイショウ"},
                           {"20260322070104", "10", "2", "02", "ウインド"},
                           {"20260322070104", "10", "8", "10", "テーオー"}},
                          5, 0);
        // Row 0 is the heading. Column 3 is the odds, shown with one decimal (12 becomes 12.0),
        // and column 4 the rank, shown as a circled number (3 becomes ③). Rank 19 is there because
        // the list shows it as blank.
        preData = Table({{"", "レースキー", "馬番", "単基オ", "単基人"},
                         {"1", kRace11, "02", "12", "3"},
                         {"1", "2026032207010410", "10", "5", "19"}},
                        5, 1);
        // The current cell stands on the last row and column, yet the horse in row 1 must still
        // get its odds, so a lookup may not start from the cursor.
        preData.setRow(2);
        preData.setCol(4);
        // Deliberately out of order. Five of the six rows belong to kDay and one to the day
        // before. Items within a text are separated by a vertical bar, and the rows include an
        // empty item, an empty text and a horse 10 that race 11 does not have.
        axis = Table({{"2026032207010410", "10",
                       "[Brendal][中京芝2000]前走上がり最速 28.6% 45.2% 57.1% 112% 98%|軸信頼度A"},
                      {kRace11, "02", "[Brendal]abc 12%x|[条件]"},
                      {"2026032206020802", "08", "a%||b%"},
                      {"2026032106020701", "03", "other day 1%"},
                      {kRace11, "10", ""},
                      {"2026032206020805", "02", "x 1%"}},
                     3, 0);
    }
    void TearDown() override {
        UmaChkArr.clear();
        UmaChkCnt = 0;
        Sandbox::TearDown();
    }
    // The analysis grid goes in by address because Open also takes null for a day without analysis
    // data.
    void open() { list.Open(kDay, raceCards, &preData, axis); }
    // Each data row: RaceKey1, RaceKey2, horse, then the visible columns 3 to 9.
    std::vector<std::string> row(int r) const {
        std::vector<std::string> out;
        // Column 10 holds the check as 0 or 1. The comment in column 11 is left out and read
        // separately where a test needs it.
        for (int c = 0; c <= 10; ++c) out.push_back(list.grid().text(r, c));
        return out;
    }
    // Starts below the heading row and returns -1 when the horse is not listed. It compares race
    // number and horse number but not the 14-digit key, so it would find just the first of two
    // courses with the same pair.
    int rowOf(const std::string& key2, const std::string& horse) const {
        for (int r = 1; r < list.grid().rows(); ++r)
            if (list.grid().text(r, 1) == key2 && list.grid().text(r, 2) == horse) return r;
        return -1;
    }
    // The check is shown by the background of the name cell, column 6; column 10 carries the same
    // state as text.
    bool green(int r) const { return list.grid().format(r, 6).backColor == TarselList::kChecked; }
    std::string ini(const std::string& key) {
        std::string v;
        GetIniSetting(IniFilePath(), "USE_ENV", key, "<none>", v);
        return v;
    }
    // The bet window's horse table of race 11 after it reads the tick file.
    Grid betTable() {
        Grid g(4, 28, 1, 0);
        for (int r = 1; r <= 3; ++r) {
            g.setText(r, 0, "20260322060208");
            g.setText(r, 1, "11");
            g.setText(r, 26, "0" + std::to_string(r));
        }
        // EXPECT is needed here, since gtest's ASSERT macros return without a value and do not
        // compile in a function that returns a Grid.
        EXPECT_TRUE(UmaChkCsvToGrid(kRace11, g));
        return g;
    }

    Grid raceCards, preData, axis;
    ByteMeasurer measure;
    TarselList list{measure};
    ScriptedMessageBox boxes;
    ScriptedInputBox input;
};

// Bracketed tags are dropped, whatever follows the last percent sign is cut, and one full-width
// space is added. So the x after 12% goes, 10% inside the last case stays, and a text with nothing
// left becomes the space alone.
TEST(TarselItemTest, CleaningKeepsTheItemUpToItsLastPercent) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[Brendal]abc 12%x", "abc 12%　"},
        {"[条件]", "　"},
        {"", "　"},
        {"[Brendal][中山芝1800]前走上がり最速 28.6% 45.2% 57.1% 112% 98%",
         "中山芝1800前走上がり最速 28.6% 45.2% 57.1% 112% 98%　"},
        {"勝率 10% 連対 20%以上", "勝率 10% 連対 20%　"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(TarselList::CleanItem(in), out) << in;
    // The bounds are list indices, one less than the odds they stand for, padded to four
    // characters: index 0 is odds 1 and index 998 is odds 999.
    EXPECT_EQ(TarselList::OddsItemText(0), "   1");
    EXPECT_EQ(TarselList::OddsItemText(998), " 999");
}

TEST_F(TarselListTest, FirstFillShowsTheDaysAxisHorsesSortedAndShaded) {
    open();
    EXPECT_EQ(list.caption(), "2026年03月22日(日)　Tarsel一覧");
    const Grid& g = list.grid();
    EXPECT_EQ(g.text(0, 6), "　馬　名");
    EXPECT_EQ(g.text(0, 9), "　Tarsel　内　容");
    ASSERT_EQ(g.rows(), 6);
    using V = std::vector<std::string>;
    // The text a%||b% gives three items. The empty one in the middle still takes a line of its
    // own, holding just the full-width space, and each item ends with CR LF.
    EXPECT_EQ(row(1), (V{"20260322060208", "02", "08", "中山", "2", "8", "ハチバン", "", "",
                         "a%　\r\n　\r\nb%　\r\n", "0"}));
    // A race without its heading row still names its own horse.
    EXPECT_EQ(row(2),
              (V{"20260322060208", "05", "02", "中山", "5", "2", "ゴレースニ", "", "", "x 1%　\r\n", "0"}));
    EXPECT_EQ(row(3), (V{"20260322060208", "11", "02", "中山", "11", "2", "タガノ", "12.0", "③",
                         "abc 12%　\r\n　\r\n", "0"}));
    // Beyond the race's horses: no name; an empty axis text: no items.
    EXPECT_EQ(row(4), (V{"20260322060208", "11", "10", "中山", "11", "10", "", "", "", "", "0"}));
    EXPECT_EQ(row(5), (V{"20260322070104", "10", "10", "中京", "10", "10", "テーオー", "5.0", "",
                         kItem1 + "\r\n　\r\n", "0"}));
    // After the entry for all items, each distinct item appears once, in the order the axis table
    // first brings it, not sorted: abc 12% stands before a%. The lone space comes from three texts
    // but is listed once.
    EXPECT_EQ(list.contentItems, (V{" 全て", kItem1, "　", "abc 12%　", "a%　", "b%　", "x 1%　"}));
    EXPECT_EQ(list.contentFilter, " 全て");
    for (int r = 1; r < g.rows(); ++r)
        EXPECT_EQ(g.format(r, 3).backColor, r % 2 == 0 ? TarselList::kShade : Grid::kDefaultColor) << r;
    EXPECT_EQ(g.rowHeight(1), 4 * 270 + 40);  // three items and the closing line break
    // Zero width hides the race key and the comment, but both cells still hold text that clicks
    // and tooltips rely on.
    EXPECT_EQ(g.colWidth(0), 0);
    EXPECT_EQ(g.colWidth(11), 0);
    EXPECT_GT(g.colWidth(6), 0);
    EXPECT_EQ(list.rows().size(), 5u);
    // With no bounds stored in the ini file, the full range applies.
    EXPECT_EQ(list.lowerIndex, 0);
    EXPECT_EQ(list.upperIndex, 998);
}

TEST_F(TarselListTest, WithoutAnalysisDataNoHorseHasOdds) {
    list.Open(kDay, raceCards, nullptr, axis);
    EXPECT_EQ(list.grid().text(rowOf("11", "02"), 7), "");
    // A grid with no data rows has to behave like null: blank odds and rank, with the horses still
    // listed.
    Grid empty(1, 1, 0, 0);
    list.Open(kDay, raceCards, &empty, axis);
    EXPECT_EQ(list.grid().text(rowOf("11", "02"), 8), "");
    list.Open("20260329", raceCards, &preData, axis);
    // A day without axis horses still leaves one blank data row under the heading, so the count is
    // 2 and not 1. Emptiness is recognised by the blank key in column 0.
    EXPECT_EQ(list.grid().rows(), 2);
    EXPECT_EQ(list.grid().text(1, 0), "");
    EXPECT_EQ(list.contentItems, std::vector<std::string>{" 全て"});
}

TEST_F(TarselListTest, FiltersKeepTheRangeTheItemAndTheChecks) {
    open();
    // Bounds 5 and 5: odds exactly 5.0 and every horse without numeric odds.
    list.lowerIndex = list.upperIndex = 4;
    ASSERT_TRUE(list.cmd_FIL_Click());
    // The heading and four horses: of the five, only horse 02 of race 11 has odds outside the
    // bounds, at 12.0.
    EXPECT_EQ(list.grid().rows(), 5);
    EXPECT_EQ(rowOf("11", "02"), -1);
    // Contradicting bounds: the message, the list as it was.
    list.lowerIndex = 9;
    boxes.clear();
    EXPECT_FALSE(list.cmd_FIL_Click());
    EXPECT_EQ(boxes.shown().at(0).text, "単勝基準オッズの大小関係に矛盾があります。\r\n確認して下さい。");
    EXPECT_TRUE(list.focusLower);
    EXPECT_EQ(list.grid().rows(), 5);
    // One item, matched anywhere in the content.
    list.lowerIndex = 0;
    list.upperIndex = 998;
    // The filter must be the cleaned item text, full-width space included, just as contentItems
    // offers it.
    list.contentFilter = "abc 12%　";
    ASSERT_TRUE(list.cmd_FIL_Click());
    EXPECT_EQ(list.grid().rows(), 2);
    EXPECT_EQ(list.grid().text(1, 6), "タガノ");
    EXPECT_EQ(list.grid().format(1, 3).backColor, Grid::kDefaultColor);
    // Checked horses only, none checked: an empty list.
    list.contentFilter = " 全て";
    list.checkedOnly = true;
    ASSERT_TRUE(list.cmd_FIL_Click());
    EXPECT_EQ(list.grid().rows(), 2);
    EXPECT_EQ(list.grid().text(1, 0), "");
    // A horse checked while filtered keeps its check through later fills; unchecked, it leaves.
    list.checkedOnly = false;
    // The list is empty at this point, so it has to be filled again before rowOf can find the
    // horse to click.
    ASSERT_TRUE(list.cmd_FIL_Click());
    list.GridTarselLst_Click(rowOf("11", "02"), 6);
    list.checkedOnly = true;
    ASSERT_TRUE(list.cmd_FIL_Click());
    ASSERT_EQ(list.grid().rows(), 2);
    EXPECT_TRUE(green(1));
    EXPECT_EQ(list.grid().text(1, 10), "1");
    list.GridTarselLst_Click(1, 6);
    ASSERT_TRUE(list.cmd_FIL_Click());
    EXPECT_EQ(list.grid().text(1, 0), "");
}

TEST_F(TarselListTest, ChecksAndCommentsReachTheBetWindowsHorseTable) {
    open();
    const int r = rowOf("11", "02");
    input.setNextAnswer("先行, 逃げ");
    list.GridTarselLst_RightClick(r, 5);  // not the name cell: nothing
    EXPECT_TRUE(input.asked().empty());
    list.GridTarselLst_RightClick(r, 6);
    ASSERT_EQ(input.asked().size(), 1u);
    EXPECT_EQ(input.asked()[0].title, "馬チェックコメント入力");
    EXPECT_EQ(
        input.asked()[0].prompt,
        "タガノ のコメントを入力してください。\r\n\r\nコメントの削除は＜キャンセル＞をクリックして下さい。");
    EXPECT_EQ(input.asked()[0].defaultText, "");
    EXPECT_TRUE(green(r));
    // The ASCII comma is stored as a full-width one. The tick file separates its fields with
    // commas, so a plain comma would break the comment in two.
    EXPECT_EQ(list.grid().text(r, 11), "先行， 逃げ");
    EXPECT_EQ(list.tooltipAt(r, 6), "先行， 逃げ");
    EXPECT_EQ(list.tooltipAt(r, 5), "");
    // The memory holds the race's runners only, in horse-number order.
    ASSERT_EQ(UmaChkArr.size(), 3u);
    EXPECT_EQ(UmaChkArr[0].UmaNo, 1);
    EXPECT_EQ(UmaChkArr[1].ChkFlg, 1);
    EXPECT_EQ(UmaChkArr[2].UmaNo, 3);

    ASSERT_TRUE(list.Form_Unload());
    // Each line is quoted as a whole and holds the 14-digit key, race number, horse number without
    // its leading zero, check and comment. Runners without a check are written too.
    EXPECT_EQ(Cp932ToUtf8(readFile(RaceFilePaths::HorseTicks(kRace11))),
              "\"20260322060208,11,1,0,\"\r\n\"20260322060208,11,2,1,先行， "
              "逃げ\"\r\n\"20260322060208,11,3,0,\"\r\n");
    const Grid bet = betTable();
    EXPECT_NE(bet.format(1, 16).backColor, TarselList::kChecked);
    EXPECT_EQ(bet.format(2, 16).backColor, TarselList::kChecked);
    EXPECT_EQ(bet.text(2, 27), "先行， 逃げ");
    EXPECT_EQ(ini("OZFIL1"), "0");
    EXPECT_EQ(ini("OZFIL2"), "998");

    // Reopened, the list shows the check; turning it off asks because of the comment.
    TarselList again(measure);
    again.Open(kDay, raceCards, &preData, axis);
    // The row is written out because rowOf reads the fixture's own list, not this second one; the
    // next line confirms that it is the right horse.
    const int r2 = 3;
    ASSERT_EQ(again.grid().text(r2, 6), "タガノ");
    EXPECT_EQ(again.grid().format(r2, 6).backColor, TarselList::kChecked);
    boxes.setNextAnswer(mb::kResultNo);
    again.GridTarselLst_Click(r2, 6);
    EXPECT_EQ(boxes.shown().back().text,
              "馬チェックコメントがありますが馬チェックをオフにしてよろしいですか？\r\n\r\nコメントは "
              "『先行， 逃げ』 です");
    EXPECT_EQ(again.grid().text(r2, 10), "1");
    // Yes removes the comment together with the check, while No above left both in place.
    boxes.setNextAnswer(mb::kResultYes);
    again.GridTarselLst_Click(r2, 6);
    EXPECT_EQ(again.grid().text(r2, 10), "0");
    EXPECT_EQ(again.grid().text(r2, 11), "");
    EXPECT_EQ(again.grid().format(r2, 6).backColor, Grid::kDefaultColor);  // the row's own shading (odd row)
}

TEST_F(TarselListTest, CancelDeletesTheCommentAndKeepsTheCheck) {
    open();
    const int r = rowOf("11", "02");
    input.setNextAnswer("先行");
    list.GridTarselLst_RightClick(r, 6);
    // An empty optional stands for Cancel, which deletes the comment here. The box offers the
    // present comment as its default text, so confirming it unchanged is the way to keep it.
    input.setNextAnswer(std::nullopt);
    list.GridTarselLst_RightClick(r, 6);
    ASSERT_EQ(input.asked().size(), 2u);
    EXPECT_EQ(input.asked()[1].defaultText, "先行");
    EXPECT_TRUE(green(r));
    EXPECT_EQ(list.grid().text(r, 10), "1");
    EXPECT_EQ(list.grid().text(r, 11), "");
    // A check without a comment goes off without a question.
    list.GridTarselLst_Click(r, 6);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(green(r));
}

TEST_F(TarselListTest, ClosingKeepsWhatTheBetWindowSavedMeanwhile) {
    open();
    list.GridTarselLst_Click(rowOf("11", "02"), 6);
    // The bet window saves the race with horse 3 checked while the list is open.
    Grid bet(4, 28, 1, 0);
    for (int r = 1; r <= 3; ++r) {
        bet.setText(r, 0, "20260322060208");
        bet.setText(r, 1, "11");
        // Horse numbers go in without a leading zero here and with one in betTable; both forms are
        // matched.
        bet.setText(r, 26, std::to_string(r));
    }
    bet.mutableFormat(3, 16).backColor = TarselList::kChecked;
    bet.setText(3, 27, "本命");
    // This save happens after the list was opened and horse 2 was checked there. Horse 3 was never
    // checked in the list, so closing must combine its own change with the file instead of
    // replacing it.
    ASSERT_TRUE(UmaChkGridToCsv(kRace11, bet));
    ASSERT_TRUE(list.Form_Unload());
    const Grid shown = betTable();
    EXPECT_NE(shown.format(1, 16).backColor, TarselList::kChecked);
    EXPECT_EQ(shown.format(2, 16).backColor, TarselList::kChecked);
    EXPECT_EQ(shown.format(3, 16).backColor, TarselList::kChecked);
    EXPECT_EQ(shown.text(3, 27), "本命");
}

TEST_F(TarselListTest, HorsesWithoutARunnerRowAreNeverStored) {
    open();
    // Horse 10 is in the axis table, but the race cards of race 11 stop at horse 03, so there is
    // no runner to attach a check to.
    const int r = rowOf("11", "10");
    list.GridTarselLst_Click(r, 6);
    EXPECT_EQ(boxes.shown().at(0).text, "出馬表にこの馬が見つからない為、馬チェックを設定できません。");
    EXPECT_FALSE(green(r));
    EXPECT_TRUE(UmaChkArr.empty());
    // The blank row of an empty list does nothing.
    list.Open("20260329", raceCards, &preData, axis);
    boxes.clear();
    list.GridTarselLst_Click(1, 6);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(green(1));
}

TEST_F(TarselListTest, AFailedWriteIsTold) {
    open();
    list.GridTarselLst_Click(rowOf("11", "02"), 6);
    // A file where the month folder should be: the tick file cannot be written.
    const std::string folder = RaceFilePaths::MonthFolder("CchkLst", kRace11);
    // Only the parent is created, so that a plain file can take the name of the month folder
    // itself.
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path());
    writeFile(folder, "x");
    EXPECT_FALSE(list.Form_Unload());
    EXPECT_EQ(boxes.shown().back().text,
              "馬チェックファイルの書き込みに失敗しました。\r\nTarsel一覧で変更した馬チェック・コメントの一部"
              "が保存されていません。");
}

TEST_F(TarselListTest, StoredBoundsOutsideTheListFallBack) {
    struct Case {
        std::string lower, upper;
        int lowerIndex, upperIndex;
    };
    // A stored bound counts only as a whole number from 0 to 998. Otherwise the lower one falls
    // back to 0 and the upper one to 998, each on its own: 2.5 becomes 0 while the 3 beside it is
    // kept.
    const std::vector<Case> cases = {{"5", "700", 5, 700},
                                     {"", " ", 0, 998},
                                     {"abc", "1500", 0, 998},
                                     {"-1", "998", 0, 998},
                                     {"2.5", "3", 0, 3}};
    for (const auto& c : cases) {
        WriteIniSetting(IniFilePath(), "USE_ENV", "OZFIL1", c.lower);
        WriteIniSetting(IniFilePath(), "USE_ENV", "OZFIL2", c.upper);
        // Opening the same list again reads the bounds afresh, so values from the previous case do
        // not carry over.
        open();
        EXPECT_EQ(list.lowerIndex, c.lowerIndex) << c.lower;
        EXPECT_EQ(list.upperIndex, c.upperIndex) << c.upper;
    }
    // The upper bound is still 3 from the last case. Closing stores the indices, not the odds, so
    // 7 is written for odds 8.
    list.lowerIndex = 7;
    list.Form_Unload();
    EXPECT_EQ(ini("OZFIL1"), "7");
    EXPECT_EQ(ini("OZFIL2"), "3");
}

}  // namespace
}  // namespace kestrova::test
