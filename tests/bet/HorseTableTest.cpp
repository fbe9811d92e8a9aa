/*
 * Checks how downloaded grids become the bet window's labels and horse table. A race card must be
 * filled in first, since it creates the rows; odds, analysis and axis data are then laid over
 * those rows by separate calls. The label tests cover the heading, the odds state and the title
 * made from a race key. The table tests follow text and colours through first set-up, refresh and
 * failed download, and end with column widths and table size.
 */
#include <gtest/gtest.h>

#include "bet/BetTestData.h"
#include "bet/HorseTable.h"
#include "bet/RaceLabels.h"
#include "core/GridHelpers.h"

namespace kestrova {
namespace {

using test::AddAnalysis;
using test::AnalysisGrid;
using test::kRaceKey;
using test::OddsGrid;
using test::RaceCard;

TEST(RaceLabels, HeadingTitleAndOddsState) {
    Grid card = RaceCard(16);
    RaceLabels l = MakeRaceLabels(card);
    EXPECT_EQ(l.info0, " 中山 １１Ｒ   千葉ステークス");
    EXPECT_EQ(l.title, "2026年3月22日(日) 中山１１Ｒ");
    EXPECT_EQ(l.info1, " 15:30 ダート 1200m      2026年3月22日(日)");
    // A leading zero is dropped from the race number and the digits become full-width, so "01"
    // reads １Ｒ. With the long race name in column 9 blank, the heading falls back on the short
    // name in column 7.
    card.setText(0, 1, "01");
    card.setText(0, 9, "  ");
    l = MakeRaceLabels(card);
    EXPECT_EQ(l.info0, " 中山 １Ｒ   千葉Ｓ");
    EXPECT_EQ(l.title, "2026年3月22日(日) 中山１Ｒ");

    EXPECT_EQ(OddsStateLabel(OddsGrid({}, {})), "オッズ未発表");
    EXPECT_EQ(OddsStateLabel(OddsGrid({"3.4"}, {"1.2"})), "最終オッズ ");
    EXPECT_EQ(OddsStateLabel(OddsGrid({}, {}), true), "オッズ取得失敗");
    EXPECT_EQ(OddsStateLabel(OddsGrid({"3.4"}, {"1.2"}), true), "最終オッズ ");
    EXPECT_EQ(OddsTitleOf(" 中山 １１Ｒ   千葉ステークス"), "中山 １１Ｒ");
    EXPECT_EQ(OddsTitleOf("no race"), "");
}

// The odds state names the combination bet types whose odds could not be fetched, beside the
// win odds' time; a race whose odds all failed keeps the one word.
TEST(RaceLabels, OddsStateNamesTheBetTypesThatFailed) {
    const Grid priced = OddsGrid({"3.4"}, {"1.2"});
    const Grid none = OddsGrid({}, {});
    // The numbers in failed are bet types, and their names are joined in the order given here: 2,
    // 4 and 7 read 枠連・ワイド・３連単. A failed win download names both 単勝 and 複勝. When it fails together
    // with types 2 to 7, the label shrinks to the single phrase.
    const struct {
        const Grid* odds;
        bool winFailed;
        std::vector<int> failed;
        const char* label;
    } cases[] = {
        {&priced, false, {}, "最終オッズ "},
        {&priced, false, {3}, "最終オッズ 馬連オッズ取得失敗"},
        {&priced, false, {2, 4, 7}, "最終オッズ 枠連・ワイド・３連単オッズ取得失敗"},
        {&none, false, {3}, "オッズ未発表 馬連オッズ取得失敗"},
        {&none, true, {}, "オッズ取得失敗"},
        {&none, true, {5}, "単勝・複勝・馬単オッズ取得失敗"},
        {&none, true, {2, 3, 4, 5, 6, 7}, "オッズ取得失敗"},
    };
    for (const auto& c : cases) EXPECT_EQ(OddsStateLabel(*c.odds, c.winFailed, c.failed), c.label) << c.label;
}

// A race named from its key alone reads as the bet window's title of that race; a key that names
// no race is shown as it is.
TEST(RaceLabels, TitleOfARaceKeyIsTheBetWindowsTitle) {
    EXPECT_EQ(RaceTitleOfKey(kRaceKey), MakeRaceLabels(RaceCard(16)).title);
    // A key is eight digits of date, two of course, four for the meeting and its day, and two of
    // race number. In 2026032206020810 the course is 06, 中山, and the race is 10. February 31 and
    // course 99 name nothing, and a key of 14 characters lacks the race number, so those come back
    // unchanged.
    const struct {
        const char* key;
        const char* title;
    } cases[] = {
        {"2026032206020810", "2026年3月22日(日) 中山１０Ｒ"},
        {"2026032109010601", "2026年3月21日(土) 阪神１Ｒ"},
        {"2026032199010601", "2026032199010601"},  // no such course
        {"2026023106020801", "2026023106020801"},  // no such day
        {"20260322060208", "20260322060208"},
    };
    for (const auto& c : cases) EXPECT_EQ(RaceTitleOfKey(c.key), c.title) << c.key;
}

TEST(HorseTable, RaceCardLayoutAndRunnerData) {
    Grid t;
    RunnerData d = FillRaceCard(t, kRaceKey, RaceCard(16));
    EXPECT_EQ(t.rows(), 17);
    EXPECT_EQ(t.cols(), 32);
    EXPECT_EQ(t.fixedRows(), 1);
    EXPECT_EQ(t.fixedCols(), 4);
    EXPECT_EQ(t.fontName(), "ＭＳ Ｐゴシック");
    std::string headers;
    for (int c = 0; c < 32; ++c) headers += (c ? "," : "") + t.text(0, c);
    EXPECT_EQ(headers,
              "RaceKey1,RaceKey2,枠,馬,シ,ユ,①,②,③,激,軸,My,,Orvel,パ,オ,馬名,単勝,単基,複勝,複基,馬体重,"
              "性齢,負担,騎手,厩舎,,,,"
              "ローテ,放牧先(入厩何走目)(ランク),入厩日");
    // The race key is split over the first two columns: 14 characters in column 0 and the race
    // number in column 1.
    EXPECT_EQ(t.text(16, 0), "20260322060208");
    EXPECT_EQ(t.text(16, 1), "11");
    EXPECT_EQ(t.text(16, 26), "16");
    EXPECT_EQ(t.text(16, 16), "ホース16");
    EXPECT_EQ(t.text(16, 24), "騎手16");
    EXPECT_TRUE(t.redraw());
    EXPECT_EQ(t.format(3, 2).backColor, WAKU_COLOR("2", false));
    EXPECT_TRUE(t.format(3, 6).bold);
    EXPECT_EQ(t.format(3, 7).foreColor, sbhcolor::kBlue);
    // RunnerData counts from zero: horse 16 is index 15, and Waku1[7] holds the number of runners
    // in bracket 8, here horses 15 and 16.
    EXPECT_EQ(d.UmaMaxIdx, 15);
    EXPECT_EQ(d.Uma1[15], "1");
    EXPECT_EQ(d.Uma1[16], "0");
    EXPECT_EQ(d.Waku1[7], "2");

    Grid card = RaceCard(12);
    // Card row 5 is horse 5, in bracket (5 + 1) / 2 = 3. Losing its number clears Uma1[4] and
    // lowers Waku1[2] from 2 to 1, but the table keeps its row, so the total stays 12 runners plus
    // the heading.
    card.setText(5, 3, "");  // a row without a horse number: no line, not counted in its bracket
    d = FillRaceCard(t, kRaceKey, card);
    EXPECT_EQ(t.rows(), 13);
    EXPECT_EQ(d.UmaMaxIdx, 11);
    EXPECT_EQ(d.Uma1[4], "0");
    EXPECT_EQ(d.Waku1[2], "1");
    for (int i = 12; i < 18; ++i) EXPECT_EQ(d.Uma1[i], "0") << i;

    d = FillRaceCard(t, kRaceKey, RaceCard(20));  // beyond 18: rows kept, no lines past the 18th
    EXPECT_EQ(t.rows(), 21);
    EXPECT_EQ(d.UmaMaxIdx, 17);
}

TEST(HorseTable, OddsColumns) {
    Grid t;
    FillRaceCard(t, kRaceKey, RaceCard(4));
    // Five odds rows meet a table of four horses. A price below 10 is red and 12.0 keeps the
    // default colour. A scratched horse keeps the word 取消 but loses its place text, and a price
    // that is not a number leaves both cells blank.
    FillOdds(t, OddsGrid({"3.4", "12.0", "取消", "---", "9.9"}, {"1.2", "3.0", "x", "y", "2.0"}), true);
    const struct {
        int row;
        const char *win, *place;
        uint32_t winColour;
    } cases[] = {{1, "3.4", "1.2", sbhcolor::kRed},
                 {2, "12.0", "3.0", Grid::kDefaultColor},
                 {3, "取消", "", sbhcolor::kRed},
                 {4, "", "", Grid::kDefaultColor}};
    for (const auto& c : cases) {
        EXPECT_EQ(t.text(c.row, sbh::kWinOdds), c.win) << c.row;
        EXPECT_EQ(t.text(c.row, sbh::kPlaceOdds), c.place) << c.row;
        EXPECT_EQ(t.format(c.row, sbh::kWinOdds).foreColor, c.winColour) << c.row;
        EXPECT_EQ(t.format(c.row, sbh::kPlaceOdds).backColor, sbhcolor::kOddsBack) << c.row;
    }
    EXPECT_EQ(t.rows(), 5);  // the odds row beyond the table is skipped

    Grid unpublished;
    FillRaceCard(unpublished, kRaceKey, RaceCard(4));
    // With no odds rows the columns stay unpainted even at set-up, unlike the failed download
    // tested below.
    FillOdds(unpublished, OddsGrid({}, {}), true);
    EXPECT_EQ(unpublished.text(1, sbh::kWinOdds), "");
    EXPECT_EQ(unpublished.format(1, sbh::kWinOdds).backColor, Grid::kDefaultColor);
}

TEST(HorseTable, AFailedOddsDownloadIsSaidInTheWinColumn) {
    Grid t;
    FillRaceCard(t, kRaceKey, RaceCard(3));
    FillOdds(t, OddsGrid({"3.4", "取消", "12.0"}, {"1.2", "", "3.0"}), true);
    // A refresh whose download failed: no odds left standing as if they were current.
    FillOdds(t, OddsGrid({}, {}), false, true);
    // The failure text replaces every win cell, the scratched horse's 取消 included, and the red of
    // the earlier fill must go back to the default colour.
    for (int r = 1; r < t.rows(); ++r) {
        EXPECT_EQ(t.text(r, sbh::kWinOdds), "取得失敗") << r;
        EXPECT_EQ(t.format(r, sbh::kWinOdds).foreColor, Grid::kDefaultColor) << r;
        EXPECT_EQ(t.text(r, sbh::kPlaceOdds), "") << r;
    }
    // A set-up whose download failed paints the columns as for odds.
    Grid fresh;
    FillRaceCard(fresh, kRaceKey, RaceCard(3));
    FillOdds(fresh, OddsGrid({}, {}), true, true);
    EXPECT_EQ(fresh.text(3, sbh::kWinOdds), "取得失敗");
    EXPECT_EQ(fresh.format(3, sbh::kPlaceOdds).backColor, sbhcolor::kOddsBack);
    // Odds that did come are shown whatever else of the download failed.
    FillOdds(fresh, OddsGrid({"3.4", "取消", "12.0"}, {"1.2", "", "3.0"}), true, true);
    EXPECT_EQ(fresh.text(1, sbh::kWinOdds), "3.4");
    EXPECT_EQ(fresh.text(2, sbh::kWinOdds), "取消");
}

TEST(HorseTable, AnalysisGoesToTheRowOfItsHorse) {
    Grid t;
    FillRaceCard(t, kRaceKey, RaceCard(4));
    Grid a = AnalysisGrid();
    AddAnalysis(a, "2026032206020810", "1", "2.0", "1.1");  // another race
    // The rows are added out of order, horse 4 before horse 2, and the first belongs to another
    // race. Matching therefore has to go by race key and horse number, not by position.
    int r4 = AddAnalysis(a, kRaceKey, "4", "999.9", "3.25");
    int r2 = AddAnalysis(a, kRaceKey, "2", "8.25", "2");  // horse 3 has no row: nothing shifts
    a.setText(r2, 7, "激");
    a.setText(r2, 9, "◎");
    a.setText(r2, 161, "0");
    a.setText(r2, 170, "1");
    a.setText(r2, 164, "1");
    a.setText(r2, 165, "20140203");
    // The farm name is cut at the full-width bracket and closed with a plain one, giving "ノーザンF)",
    // before the run count and the rank "A" are appended.
    a.setText(r2, 167, "ノーザンF（旧天栄ホースパーク)");
    a.setText(r2, 168, "A");
    a.setText(r2, 169, "x;y");
    a.setText(r4, 161, "3");
    a.setText(r4, 169, " ;y");
    a.setText(r4, 165, "20140203");
    FillAnalysis(t, a, {}, true);

    EXPECT_EQ(t.text(2, sbh::kSystemMark), "◎");
    EXPECT_EQ(t.text(2, sbh::kAnalysisMark), "激");
    EXPECT_EQ(t.format(2, sbh::kAnalysisMark).foreColor, sbhcolor::kRed);
    EXPECT_EQ(t.text(2, sbh::kWinBase), "8.3");  // half away from zero
    EXPECT_EQ(t.format(2, sbh::kWinBase).foreColor, sbhcolor::kRed);
    EXPECT_EQ(t.text(2, sbh::kPlaceBase), "2.0");
    EXPECT_EQ(t.text(2, sbh::kRotation), "連 闘");
    EXPECT_EQ(t.format(2, sbh::kRotation).backColor, sbhcolor::kYellow);
    EXPECT_EQ(t.format(2, sbh::kJockey).backColor, sbhcolor::kJockeyBack);
    EXPECT_EQ(t.text(2, sbh::kFarm), "ノーザンF)(1走目)(A)");
    EXPECT_EQ(t.format(2, sbh::kFarm).foreColor, sbhcolor::kRed);
    EXPECT_EQ(t.text(2, sbh::kEntered), "2/3");
    EXPECT_EQ(t.text(3, sbh::kWinBase), "");  // no analysis row for horse 3
    EXPECT_EQ(t.text(3, sbh::kRotation), "");
    EXPECT_EQ(t.text(4, sbh::kWinBase), "");  // 999.9
    EXPECT_EQ(t.text(4, sbh::kPlaceBase), "3.3");
    EXPECT_EQ(t.text(4, sbh::kRotation), "3 週");
    EXPECT_EQ(t.text(4, sbh::kFarm), "");  // first stable field blank
    EXPECT_EQ(t.text(1, sbh::kRotation), "");  // another race's row

    a.setText(r2, 165, "");  // the set-up needs the date, the refresh does not
    // Emptied by hand, so that any text found later can only come from the FillAnalysis call just
    // before the check.
    t.setText(2, sbh::kFarm, "");
    FillAnalysis(t, a, {}, true);
    EXPECT_EQ(t.text(2, sbh::kFarm), "");
    FillAnalysis(t, a, {}, false);
    EXPECT_EQ(t.text(2, sbh::kFarm), "ノーザンF)(1走目)(A)");
}

TEST(HorseTable, BaseOddsHighlight) {
    // The limit is the base odds times the percentage, rounded to one decimal: 10.0 at 80 percent
    // gives 8.0, and 4.1 gives 3.28, so 3.3. Win odds at or below it are highlighted, style 0 with
    // blue text and style 1 with a yellow background. Once a percentage is set, odds above the
    // limit lose their usual red, as 8.1 shows.
    const struct {
        const char *win, *base;
        int percent, style;
        uint32_t fore, back;
    } cases[] = {
        {"8.0", "10.0", 80, 0, sbhcolor::kBlue, sbhcolor::kWhite},  // 8.0 <= 8.0
        {"8.1", "10.0", 80, 0, Grid::kDefaultColor, sbhcolor::kWhite},
        {"8.0", "10.0", 80, 1, Grid::kDefaultColor, sbhcolor::kYellow},
        {"8.0", "10.0", 0, 0, sbhcolor::kRed, sbhcolor::kOddsBack},  // off: the red of odds below 10 stays
        {"3.3", "4.1", 80, 0, sbhcolor::kBlue, sbhcolor::kWhite},  // 3.28 rounds to 3.3
    };
    for (const auto& c : cases) {
        // Each case starts from a new table, since colours set by one fill would otherwise carry
        // over into the next.
        Grid t;
        FillRaceCard(t, kRaceKey, RaceCard(1));
        FillOdds(t, OddsGrid({c.win}, {"1.0"}), true);
        Grid a = AnalysisGrid();
        AddAnalysis(a, kRaceKey, "1", c.base, "");
        FillAnalysis(t, a, {Currency::fromInt(c.percent), static_cast<int16_t>(c.style)}, true);
        EXPECT_EQ(t.format(1, sbh::kWinOdds).foreColor, c.fore) << c.win << " " << c.percent << " " << c.style;
        EXPECT_EQ(t.format(1, sbh::kWinOdds).backColor, c.back) << c.win << " " << c.percent << " " << c.style;
    }
}

TEST(HorseTable, AxisFitAndLayoutSizes) {
    // Text widths come from the character count alone, so the fitted columns do not depend on the
    // fonts installed.
    test::FixedMeasurer measurer;
    Grid t;
    FillRaceCard(t, kRaceKey, RaceCard(10));
    // The axis grid has no heading row: row 0 is already data and must be read. Its "07" has to
    // match horse 7, while the row added for another race must not mark horse 3.
    Grid axis(1, 3, 0, 0);
    axis.setText(0, 0, kRaceKey);
    axis.setText(0, 1, "07");
    axis.addRow({"2026032206020810", "03", "x"});
    t.setText(3, sbh::kAxis, "軸");  // left over from before: cleared
    FillAxis(t, axis);
    EXPECT_EQ(t.text(7, sbh::kAxis), "軸");
    EXPECT_EQ(t.text(3, sbh::kAxis), "");

    FitHorseTable(t, measurer);
    // These columns are hidden by giving them zero width.
    for (int c : {0, 1, 12, 26, 27, 28}) EXPECT_EQ(t.colWidth(c), 0) << c;
    EXPECT_GT(t.colWidth(16), 0);
    EXPECT_EQ(t.width(), 9315);
    const int rowsHeight = 11 * Grid::kDefaultRowHeight;
    EXPECT_EQ(t.height(), rowsHeight + 400);
    SizeHorseTable(t, true);
    EXPECT_EQ(t.width(), 17355);
    // Sizing again with the same flag must leave the height alone: it is worked out from the ten
    // runners and the heading, not added to the previous height.
    SizeHorseTable(t, true);
    EXPECT_EQ(t.height(), rowsHeight + 400);
    SizeHorseTable(t, false);
    EXPECT_EQ(t.width(), 9315);

    // Eighteen runners must give a taller table than ten; the height is not capped at the smaller
    // field.
    Grid big;
    FillRaceCard(big, kRaceKey, RaceCard(18));
    SizeHorseTable(big, false);
    EXPECT_GT(big.height(), t.height());
}

}  // namespace
}  // namespace kestrova
