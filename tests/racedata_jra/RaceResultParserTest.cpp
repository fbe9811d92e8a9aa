/*
 * Feeds JRA result pages as UTF-8 text to ParseRaceResult and checks the rows it appends to a
 * 17-column grid. Each page with a result adds an empty row, then the runners in page order, then
 * one row per refund, and curRow ends behind the last of them. A saved page fixes the full layout,
 * a built page covers dead heats and runners without a finish, and a page without a result shows
 * what stays untouched.
 */
#include <gtest/gtest.h>

#include "JraTestPages.h"
#include "core/Grid.h"
#include "racedata/jra/RaceResultParser.h"

namespace kestrova {
namespace {

constexpr const char* kKaisai = "20260322060208";

// Begins with one empty row, which the parser leaves blank on the first page; results start at row
// 1.
Grid freshGrid() { return Grid(1, 17, 0, 0); }

// A refund uses columns 2 to 5 for bet name, numbers, payout and popularity. The helper also
// checks that the rest of the row is empty, so a value written to a runner's column can't go
// unseen. Columns 0 and 1 are left for the caller to check.
std::vector<std::string> refundRow(const Grid& g, int r) {
    std::vector<std::string> t = g.rowTexts(r);
    for (int c = 6; c < 17; ++c) EXPECT_EQ(t[static_cast<size_t>(c)], "") << "row " << r << " col " << c;
    // The braces hold two iterators, not two strings, so they build the vector from the range of
    // columns 2 to 5.
    return {t.begin() + 2, t.begin() + 6};
}

TEST(RaceResult, RealPageGivesTheOrderAndEveryRefund) {
    Grid grid = freshGrid();
    int32_t curRow = 0;
    ParseRaceResult(Cp932ToUtf8(test::jraFixture("jradb_accessS_race_202603220611.html")), grid, curRow, "test");

    // One empty row, sixteen runners and twelve refunds make 29 rows.
    ASSERT_EQ(grid.rows(), 1 + 16 + 12);
    EXPECT_EQ(curRow, grid.rows());
    EXPECT_EQ(grid.rowTexts(0), std::vector<std::string>(17));
    EXPECT_EQ(grid.rowTexts(1), (std::vector<std::string>{kKaisai, "11", "1", "5", "10", "ドラゴンウェルズ", "牡4", "56.0",
                                                           "", "戸崎 圭太", "1:10.7", "", "36.8", "482(+4)", "",
                                                           "藤原 英昭", "2"}));
    EXPECT_EQ(grid.text(2, 5), "ムーヴ");
    EXPECT_EQ(grid.text(2, 11), "１ 1/4");
    EXPECT_EQ(grid.text(16, 2), "16");
    EXPECT_EQ(grid.text(16, 4), "2");
    EXPECT_EQ(grid.text(16, 16), "13");
    for (int r = 1; r <= 16; ++r) {
        EXPECT_EQ(grid.text(r, 0), kKaisai);
        EXPECT_EQ(grid.text(r, 2), std::to_string(r));
        EXPECT_FALSE(grid.text(r, 3).empty());
        // Column 14 stays empty for each runner, while column 15 beside it has the trainer.
        EXPECT_EQ(grid.text(r, 14), "");
    }
    const std::vector<std::vector<std::string>> refunds = {
        {"単勝", "10", "400円", "2番人気"},          {"複勝", "10", "180円", "2番人気"},
        {"複勝", "11", "620円", "11番人気"},         {"複勝", "4", "440円", "7番人気"},
        {"枠連", "5-6", "1,880円", "10番人気"},      {"ワイド", "10-11", "2,350円", "28番人気"},
        {"ワイド", "4-10", "1,610円", "17番人気"},   {"ワイド", "4-11", "4,580円", "52番人気"},
        {"馬連", "10-11", "8,450円", "28番人気"},    {"馬単", "10-11", "13,990円", "51番人気"},
        {"３連複", "4-10-11", "33,120円", "108番人気"}, {"３連単", "10-11-4", "186,600円", "592番人気"},
    };
    for (size_t i = 0; i < refunds.size(); ++i) {
        // Row 0 is blank and runners take rows 1 to 16, so refund i stands at row 17 + i.
        const int r = 17 + static_cast<int>(i);
        EXPECT_EQ(refundRow(grid, r), refunds[i]) << "refund " << i;
        EXPECT_EQ(grid.text(r, 0), kKaisai);
        EXPECT_EQ(grid.text(r, 1), "11");
    }

    // A second page of the same fetch follows one empty separator row.
    ParseRaceResult(Cp932ToUtf8(test::jraFixture("jradb_accessS_race_202603220611.html")), grid, curRow, "test");
    // The second pass starts at row 29: that row stays blank, and sixteen runners and twelve
    // refunds add 28, which makes 58.
    EXPECT_EQ(grid.rows(), 29 + 1 + 28);
    EXPECT_EQ(curRow, grid.rows());
    EXPECT_EQ(grid.rowTexts(29), std::vector<std::string>(17));
    EXPECT_EQ(grid.text(30, 5), "ドラゴンウェルズ");
}

// A result page in today's markup: a dead heat for first place, scratched, stopped and excluded
// runners, an apprentice jockey, an unsold 枠連.
std::string deadHeatPage() {
    // Builds one runner's row. The popularity cell is "4" if the row has the finishing time and
    // "9" otherwise, so runners without a finish carry a popularity on the page that the parser is
    // expected to drop.
    auto runner = [](const std::string& place, int waku, const std::string& num, const std::string& jockey,
                     const std::string& rest) {
        // The bracket number minus one is the index, so waku has to be between 1 and 8.
        static const char* colours[] = {"白", "黒", "赤", "青", "黄", "緑", "橙", "桃"};
        return "<tr><td class=\"place\">" + place + "</td><td class=\"waku\"><img src=\"/JRADB/img/waku/" +
               std::to_string(waku) + ".png\" alt=\"枠" + std::to_string(waku) + colours[waku - 1] +
               "\" /></td><td class=\"num\">" + num + "</td><td class=\"horse\">\n<a href=\"#\">馬" + num +
               "</a></td><td class=\"age\">牝3</td><td class=\"weight\">54.0</td><td class=\"jockey\">" + jockey +
               "</td>" + rest + "<td class=\"trainer\">\n調教師" + num + "</td><td class=\"pop\">" +
               (rest.find("1:34.5") != std::string::npos ? "4" : "9") + "</td></tr>";
    };
    // The margin ハナ is the same for all who finished, even the two winners; the test relies on
    // this to show that the parser blanks it for first place.
    const std::string ran = "<td class=\"time\">1:34.5</td><td class=\"margin\">\nハナ</td><td class=\"corner\">"
                            "<div class=\"corner_list\"><ul><li>3</li></ul></div></td><td class=\"f_time\">34.1</td>"
                            "<td class=\"h_weight\">460<span>(-2)</span></td>";
    // Time, margin and corner are empty here, but a horse weight is given, so its absence from the
    // grid is the parser's choice.
    const std::string none = "<td class=\"time\"></td><td class=\"margin\"></td><td class=\"corner\"></td>"
                             "<td class=\"f_time\"></td><td class=\"h_weight\">470<span>(0)</span></td>";
    // Wraps the units 円 and 番人気 in their own spans, as the expected cells join number and unit
    // into one text such as "1,050円".
    auto line = [](const std::string& num, const std::string& yen, const std::string& pop) {
        return "<div class=\"line\"><div class=\"num\">" + num + "</div><div class=\"yen\">" + yen +
               "<span class=\"unit\">円</span></div><div class=\"pop\">" + pop + "<span>番人気</span></div></div>";
    };
    // One block stands for one bet type and may hold several lines, which is how a dead heat pays
    // out two winners.
    auto block = [](const std::string& cls, const std::string& name, const std::string& lines) {
        return "<li class=\"" + cls + "\"><dl><dt>" + name + "</dt><dd>" + lines + "</dd></dl></li>";
    };
    return "<html><body><div class=\"cell date\">2026年3月22日（日曜） 2回中山8日</div>"
           "<div class=\"race_title\"><div class=\"race_number\"><img alt=\"3レース\"></div></div>"
           "<table><thead><tr><th class=\"place\">着順</th></tr></thead><tbody>" +
           runner("1", 1, "1", "<a href=\"#\">騎手A</a>", ran) +
           runner("1", 7, "13", "<span class=\"mark\" title=\"減量騎手\">▲</span><a href=\"#\">騎手B</a>", ran) +
           runner("3", 2, "4", "☆騎手C", ran) + runner("中止", 3, "5", "<a href=\"#\">騎手D</a>", none) +
           runner("除外", 4, "7", "<a href=\"#\">騎手E</a>", none) + runner("取消", 5, "9", "<a href=\"#\">騎手F</a>", none) +
           "</tbody></table><div class=\"refund_area mt30\"><div class=\"block_header\"><h2>払戻金</h2></div><ul>" +
           block("win", "単勝", line("1", "210", "1") + line("13", "1,050", "6")) +
           block("place", "複勝", line("1", "110", "1") + line("13", "300", "6") + line("4", "150", "2")) +
           block("wakuren", "枠連", line("&nbsp;", "", "")) +
           block("wide", "ワイド", line("1-13", "500", "5") + line("1-4", "200", "1") + line("4-13", "900", "9")) +
           block("umaren", "馬連", line("1-13", "1,000", "4")) +
           block("umatan", "馬単", line("1-13", "1,200", "5") + line("13-1", "2,400", "9")) +
           block("trio", "3連複", line("1-4-13", "1,500", "3")) +
           block("tierce", "3連単", line("1-13-4", "4,000", "10") + line("13-1-4", "8,000", "20")) +
           "</ul><div class=\"caution narrow mt15\"><ul><li>注記</li></ul></div></div></body></html>";
}

TEST(RaceResult, DeadHeatScratchedRunnersAndApprentices) {
    Grid grid = freshGrid();
    int32_t curRow = 0;
    ParseRaceResult(deadHeatPage(), grid, curRow, "test");
    // Six runners and fourteen refunds follow the empty row. The refunds come from 2 win, 3 place,
    // 3 wide, 1 quinella, 2 exacta, 1 trio and 2 trifecta lines.
    ASSERT_EQ(grid.rows(), 1 + 6 + 14);
    // Race 3 is padded to "03". The weight and its change in brackets are joined to "460(-2)", and
    // the corner position 3 isn't written anywhere.
    EXPECT_EQ(grid.rowTexts(1), (std::vector<std::string>{kKaisai, "03", "1", "1", "1", "馬1", "牝3", "54.0", "",
                                                           "騎手A", "1:34.5", "", "34.1", "460(-2)", "", "調教師1",
                                                           "4"}));
    // Both winners have an empty margin; the apprentice's mark is apart from the name.
    EXPECT_EQ(grid.text(2, 2), "1");
    EXPECT_EQ(grid.text(2, 11), "");
    EXPECT_EQ(grid.text(2, 8), "▲");
    EXPECT_EQ(grid.text(2, 9), "騎手B");
    // The mark is split off in both forms: ▲ stands in its own span, while ☆ is plain text in
    // front of the name.
    EXPECT_EQ(grid.text(3, 8), "☆");
    EXPECT_EQ(grid.text(3, 9), "騎手C");
    EXPECT_EQ(grid.text(3, 11), "ハナ");
    // These three keep bracket, name, carried weight, jockey and trainer. Time, margin, last
    // split, horse weight and popularity are blank, although the page gives 470(0) and 9.
    for (int r = 4; r <= 6; ++r) {
        SCOPED_TRACE(r);
        const auto t = grid.rowTexts(r);
        EXPECT_FALSE(t[3].empty());
        EXPECT_FALSE(t[5].empty());
        EXPECT_EQ(t[7], "54.0");
        EXPECT_FALSE(t[9].empty());
        EXPECT_FALSE(t[15].empty());
        for (const int c : {10, 11, 12, 13, 16}) EXPECT_EQ(t[static_cast<size_t>(c)], "") << c;
    }
    EXPECT_EQ(grid.text(4, 2), "中止");
    EXPECT_EQ(grid.text(5, 2), "除外");
    EXPECT_EQ(grid.text(6, 2), "取消");

    // Every entry of every block, in page order; the unsold 枠連 gives no row.
    std::vector<std::string> names;
    // Row 7 is the first after the six runners. The page writes 3連複 and 3連単 with a narrow digit,
    // but the grid must have the wide ３.
    for (int r = 7; r < grid.rows(); ++r) names.push_back(grid.text(r, 2));
    EXPECT_EQ(names, (std::vector<std::string>{"単勝", "単勝", "複勝", "複勝", "複勝", "ワイド", "ワイド", "ワイド", "馬連",
                                               "馬単", "馬単", "３連複", "３連単", "３連単"}));
    EXPECT_EQ(refundRow(grid, 8), (std::vector<std::string>{"単勝", "13", "1,050円", "6番人気"}));
    // Row 20 is the last one: 7 + 14 - 1.
    EXPECT_EQ(refundRow(grid, 20), (std::vector<std::string>{"３連単", "13-1-4", "8,000円", "20番人気"}));
}

TEST(RaceResult, PageWithoutResultWritesNothing) {
    Grid grid = freshGrid();
    int32_t curRow = 0;
    ParseRaceResult("<html><body><p>ただいま準備中です。</p></body></html>", grid, curRow, "test");
    // No rows are added, yet curRow moves past the blank starting row, just as it does on a page
    // with a result.
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_EQ(curRow, 1);
}

}  // namespace
}  // namespace kestrova
