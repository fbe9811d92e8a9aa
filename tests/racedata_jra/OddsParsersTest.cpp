/*
 * Runs JRA odds pages through LoadOddsPage and the two odds parsers, then compares the grid rows
 * they write. A page's bytes are loaded into an HtmlDocument by way of a PersistStreamInit, and
 * the parser appends a heading row and one row per bet or runner, moving curRow past them. Small
 * tables built by the helpers isolate single rules such as code padding, tie ranks and cancelled
 * entries. Saved and generated full-size pages check row counts and the column layout.
 */
#include <gtest/gtest.h>

#include <set>

#include "JraTestPages.h"
#include "core/Grid.h"
#include "core/HtmlDocument.h"
#include "core/PersistStreamInit.h"
#include "racedata/jra/CombinationOddsParser.h"
#include "racedata/jra/OddsPageHeading.h"
#include "racedata/jra/TanPukuOddsParser.h"

namespace kestrova {
namespace {

// Date, racecourse, meeting and day, without a race number: the grids keep the race in column 1.
constexpr const char* kKaisai = "20260322060208";

// A store grid as the refresh leaves it: one row of `cols` columns, no fixed rows or columns.
Grid freshGrid(int cols) { return Grid(1, cols, 0, 0); }

// Carries the grid together with the row counter the parser advanced, so that a test can check
// both.
struct Parsed {
    Grid grid;
    int32_t curRow = 0;
};

// Starts from a fresh document and a seven-column grid on each call, so no rows carry over between
// cases. The load is checked with EXPECT because an ASSERT can't be used in a function that
// returns a value.
Parsed parseCombination(CombinationKind kind, const std::string& bytes) {
    HtmlDocument doc;
    PersistStreamInit adapter;
    Parsed p{freshGrid(7)};
    EXPECT_TRUE(LoadOddsPage(adapter, doc, {bytes, "Shift_JIS"}, "test"));
    ParseCombinationOdds(kind, doc, p.grid, p.curRow, "test");
    return p;
}

// Starts at row 1 because row 0 holds the heading, so the expected lists name bets or runners
// only.
std::vector<std::string> column(const Grid& g, int col) {
    std::vector<std::string> out;
    for (int r = 1; r < g.rows(); ++r) out.push_back(g.text(r, col));
    return out;
}

// The heading shares the columns of the odds rows: zeros fill columns 2 and 3, where a bet has its
// code and odds, column 4 has no rank, and the status stands in column 6.
void expectHeading(const Grid& g, int row, const char* status = "最終オッズ") {
    EXPECT_EQ(g.rowTexts(row), (std::vector<std::string>{kKaisai, "11", "0", "0", "", "", status}));
}

// The class decides whether a parser takes the table, and the caption supplies the leading horse
// or horses of each code.
std::string pairTable(const std::string& cls, const std::string& caption, const std::string& rows) {
    return "<table class=\"basic narrow-xy " + cls + "\"><caption>" + caption + "</caption><tbody>" + rows +
           "</tbody></table>";
}
std::string row(const std::string& num, const std::string& odds) {
    return "<tr><th scope=\"row\" class=\"num\">" + num + "</th><td class=\"odds\">" + odds + "</td></tr>";
}

// With no tables on the page only the heading is written, and an empty status still gives that
// row. "14時50分現在オッズ" is cut to "14時50分現在", while "最終オッズ" stays whole.
TEST(OddsHeading, StatusLosesOddsUnlessFinal) {
    for (const auto& [status, expected] : std::vector<std::pair<std::string, std::string>>{
             {"<strong>最終オッズ</strong>", "最終オッズ"}, {"14時50分現在オッズ", "14時50分現在"}, {"", ""}}) {
        Parsed p = parseCombination(CombinationKind::UmaRen, test::oddsPage("", status));
        EXPECT_EQ(p.grid.rows(), 1);
        expectHeading(p.grid, 0, expected.c_str());
        EXPECT_EQ(p.curRow, 1);
    }
}

TEST(CombinationOdds, CodesOfEveryKind) {
    // 馬連, 馬単 (own row left out), ３連複 (caption split, each number padded).
    Parsed umaren = parseCombination(CombinationKind::UmaRen,
                                     test::oddsPage(pairTable("umaren", "9", row("10", "12.5") + row("16", "3.0"))));
    EXPECT_EQ(column(umaren.grid, 2), (std::vector<std::string>{"0910", "0916"}));
    EXPECT_EQ(column(umaren.grid, 3), (std::vector<std::string>{"12.5", "3.0"}));

    // Horse 2 can't finish both first and second, so its own row in the table gives no code. The
    // order of the pair is kept: caption 2 with row 1 is 0201, not 0102.
    Parsed umatan = parseCombination(
        CombinationKind::UmaTan,
        test::oddsPage(pairTable("umatan", "2", row("1", "8.1") + row("2", "") + row("12", "40.2"))));
    EXPECT_EQ(column(umatan.grid, 2), (std::vector<std::string>{"0201", "0212"}));

    Parsed fuku3 = parseCombination(CombinationKind::Fuku3,
                                    test::oddsPage(pairTable("fuku3", "3-12", row("14", "99.9"))));
    EXPECT_EQ(column(fuku3.grid, 2), (std::vector<std::string>{"031214"}));

    // 枠連: the first row gives the same-bracket pair only when its text begins with the bracket;
    // later rows with empty odds add nothing; codes unpadded.
    const std::string waku =
        "<table class=\"basic narrow-xy waku\"><tbody><tr><th class=\"waku\">3</th><td>45.0</td></tr>" + row("4", "") +
        row("8", "12.0") + "</tbody></table><table class=\"basic narrow-xy waku\"><tbody><tr><th class=\"waku\">"
        "<img alt=\"\"></th><td>9.9</td></tr>" + row("5", "7.7") + "</tbody></table>";
    Parsed wk = parseCombination(CombinationKind::Waku, test::oddsPage(waku));
    // Bracket 3 gives 33 from its first row and 38 from the row with odds 12.0; the empty row 4 is
    // dropped. The second table's bracket cell has no text, so its first row adds nothing and row
    // 5 is left with the bare code "5".
    EXPECT_EQ(column(wk.grid, 2), (std::vector<std::string>{"33", "38", "5"}));

    // Tables of another class are passed over.
    Parsed other = parseCombination(CombinationKind::UmaRen, test::oddsPage(pairTable("wide", "1", row("2", "1.0-2.0"))));
    EXPECT_EQ(other.grid.rows(), 1);
}

TEST(CombinationOdds, WideOddsTextAndRanks) {
    // Mixes the two forms of a range, separate spans and plain "1.5-1.9", with words in place of
    // odds and a single number without a dash.
    const std::string rows = row("2", "<span class=\"min\">3.2</span><span class=\"cap\">-</span><span class=\"max\">4.5</span>") +
                             row("3", "取消") + row("4", "1.5-1.9") + row("5", "票数なし") + row("6", "3.2-3.9") +
                             row("7", "5.0") + row("8", "8.8-9.9");
    Parsed p = parseCombination(CombinationKind::Wide, test::oddsPage(pairTable("wide", "1", rows)));
    expectHeading(p.grid, 0);
    EXPECT_EQ(column(p.grid, 2), (std::vector<std::string>{"0102", "0103", "0104", "0105", "0106", "0107", "0108"}));
    // "5.0" has no "-": the cut fails, the row stands with empty odds.
    EXPECT_EQ(column(p.grid, 3), (std::vector<std::string>{"3.2", "取消", "1.5", "票数なし", "3.2", "", "8.8"}));
    // Ranks follow the lower odds: 1.5 is first, both 3.2 share rank 2, and 8.8 is fourth because
    // three bets stand before it. Rows with words or empty odds get no rank and don't count
    // towards the others.
    EXPECT_EQ(column(p.grid, 4), (std::vector<std::string>{"2", "", "1", "", "2", "", "4"}));
    EXPECT_EQ(p.curRow, p.grid.rows());
}

TEST(CombinationOdds, TrioAndTrifectaSortedWithTheHeadingFirst) {
    Parsed fuku3 = parseCombination(
        CombinationKind::Fuku3,
        test::oddsPage(pairTable("fuku3", "1-2", row("3", "50.0") + row("4", "取消") + row("5", "10.0") + row("6", "50.0") +
                                                     row("7", "12.5"))));
    expectHeading(fuku3.grid, 0);
    // Lowest odds come first: 10.0, 12.5, then the two at 50.0 in page order, 03 before 06. The
    // cancelled bet has no number to sort by and goes last, without a rank.
    EXPECT_EQ(column(fuku3.grid, 2), (std::vector<std::string>{"010205", "010207", "010203", "010206", "010204"}));
    EXPECT_EQ(column(fuku3.grid, 4), (std::vector<std::string>{"1", "2", "3", "3", ""}));

    // ３連単: the first two horses are the first two "num" elements of the table's parent, one and
    // two digits alike; rows with empty odds add nothing.
    auto unit = [](const std::string& a, const std::string& b, const std::string& rows) {
        return "<li><div class=\"p_line\"><div class=\"cell\"><span class=\"num\">" + a +
               "</span></div><div class=\"cell\"><span class=\"num\">" + b +
               "</span></div></div><table class=\"basic narrow-xy tan3\"><tbody>" + rows + "</tbody></table></li>";
    };
    const std::string tables = "<ul>" + unit("5", "12", row("5", "") + row("12", "") + row("1", "300.0") + row("16", "95.5")) +
                               unit("16", "1", row("5", "95.5") + row("9", "20.0")) + "</ul>";
    Parsed tan3 = parseCombination(CombinationKind::Tan3, test::oddsPage(tables));
    expectHeading(tan3.grid, 0);
    // The sort runs across both tables: 20.0, 95.5, 95.5, 300.0. At 95.5 the bet from the first
    // table, 051216, stays ahead of 160105, and the next rank after the tie is 4.
    EXPECT_EQ(column(tan3.grid, 2), (std::vector<std::string>{"160109", "051216", "160105", "051201"}));
    EXPECT_EQ(column(tan3.grid, 4), (std::vector<std::string>{"1", "2", "2", "4"}));
    EXPECT_EQ(tan3.curRow, tan3.grid.rows());
}

// Loads the same page twice into one document while the grid and curRow live on, as when several
// pages fill one store grid. Each pass adds a heading and two bets, so the second block begins at
// row 3.
TEST(CombinationOdds, SecondPageAppendsItsOwnBlock) {
    HtmlDocument doc;
    PersistStreamInit adapter;
    Grid grid = freshGrid(7);
    int32_t curRow = 0;
    const std::string page = test::oddsPage(pairTable("umaren", "1", row("2", "5.0") + row("3", "4.0")));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(LoadOddsPage(adapter, doc, {page, ""}, "test"));
        ParseCombinationOdds(CombinationKind::UmaRen, doc, grid, curRow, "test");
    }
    EXPECT_EQ(grid.rows(), 6);
    EXPECT_EQ(curRow, 6);
    expectHeading(grid, 3);
    // Ranks count within one page's block. Ranked over both pages, odds 5.0 would come after two
    // bets at 4.0 and get 3 instead of 2. The rows also stay in page order here, since this kind
    // isn't sorted by odds.
    EXPECT_EQ(grid.text(4, 4), "2");
    EXPECT_EQ(grid.text(5, 4), "1");
}

TEST(CombinationOdds, GeneratedRealSizePagesOfTheStandInSite) {
    struct Case {
        CombinationKind kind;
        const char* file;
        int rows;
    };
    // The counts follow from sixteen runners in eight brackets: 28 mixed and 8 same-bracket pairs
    // make 36, unordered pairs 120, ordered pairs 16 x 15 = 240, trios 560, and ordered triples 16
    // x 15 x 14 = 3360.
    const Case cases[] = {
        {CombinationKind::Waku, "gen_accessO_waku_202603220611.html", 36},
        {CombinationKind::UmaRen, "gen_accessO_umaren_202603220611.html", 120},
        {CombinationKind::Wide, "gen_accessO_wide_202603220611.html", 120},
        {CombinationKind::UmaTan, "gen_accessO_umatan_202603220611.html", 240},
        {CombinationKind::Fuku3, "gen_accessO_fuku3_202603220611.html", 560},
        {CombinationKind::Tan3, "gen_accessO_tan3_202603220611.html", 3360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Parsed p = parseCombination(c.kind, test::jraSitePage(c.file));
        expectHeading(p.grid, 0);
        // The loop below reads rows by index, so a wrong count has to stop the test first.
        ASSERT_EQ(p.grid.rows(), c.rows + 1);
        for (int r = 1; r < p.grid.rows(); ++r) {
            ASSERT_EQ(p.grid.text(r, 0), kKaisai);
            ASSERT_FALSE(p.grid.text(r, 4).empty()) << r;
        }
        if (c.kind == CombinationKind::Tan3) {
            EXPECT_EQ(p.grid.text(1, 4), "1");
            // A set drops repeats, so 3360 entries prove that no code was written twice. The code
            // 011016 shows one-digit and two-digit horses padded alike.
            std::set<std::string> codes;
            for (int r = 1; r < p.grid.rows(); ++r) codes.insert(p.grid.text(r, 2));
            EXPECT_EQ(codes.size(), 3360u);
            EXPECT_TRUE(codes.count("011016"));
        }
    }
}

TEST(TanPukuOdds, RealPageGivesEveryRunner) {
    HtmlDocument doc;
    PersistStreamInit adapter;
    Grid grid = freshGrid(15);
    int32_t curRow = 0;
    ASSERT_TRUE(LoadOddsPage(adapter, doc, {test::jraFixture("jradb_accessO_race_202603220611.html"), ""}, "test"));
    ParseTanPukuOdds(doc, grid, curRow, "test");

    ASSERT_EQ(grid.rows(), 17);
    EXPECT_EQ(curRow, 17);
    std::vector<std::string> heading = grid.rowTexts(0);
    // The heading row has fifteen cells in this grid; only the first seven share the layout of the
    // combination odds and are compared.
    heading.resize(7);
    EXPECT_EQ(heading, (std::vector<std::string>{kKaisai, "11", "0", "0", "", "", "最終オッズ"}));
    EXPECT_EQ(grid.rowTexts(1), (std::vector<std::string>{kKaisai, "11", "1", "1", "ジャスパーゴールド", "93.8", "18.3",
                                                           "28.2", "せん8", "470(+4)", "55.0", "松岡 正海", "森 秀行",
                                                           "15", "15"}));
    EXPECT_EQ(grid.text(2, 2), "1");  // no bracket cell: the table's last bracket
    EXPECT_EQ(grid.text(2, 3), "2");
    for (int r = 1; r <= 16; ++r) {
        EXPECT_EQ(grid.text(r, 3), std::to_string(r));
        // With sixteen runners each bracket holds two horses: 1 and 2 give bracket 1, 15 and 16
        // give bracket 8. Rows without a bracket cell must therefore take over the one above.
        EXPECT_EQ(grid.text(r, 2), std::to_string((r + 1) / 2));
        EXPECT_FALSE(grid.text(r, 13).empty());
        EXPECT_FALSE(grid.text(r, 14).empty());
    }
    // The favourite's odds stand in <strong>: 3.7 for horse 14.
    EXPECT_EQ(grid.text(14, 5), "3.7");
    // The lowest win odds of the page must rank first, which fails if the text inside the strong
    // element is missed.
    EXPECT_EQ(grid.text(14, 13), "1");
}

TEST(TanPukuOdds, ScratchedHorseTiesAndRowsWithoutBracket) {
    // An empty waku argument leaves the bracket cell out of the row altogether. The last cell,
    // "extra", is one more than the parser writes to the grid.
    auto tr = [](const std::string& waku, const std::string& num, const std::string& win, const std::string& place) {
        return "<tr>" + waku + "<td class=\"num\">" + num + "</td><td class=\"horse\">H" + num +
               "</td><td class=\"odds_tan\">" + win + "</td><td class=\"odds_fuku\">" + place +
               "</td><td class=\"age\">牡3</td><td>a</td><td>b</td><td>c</td><td>d</td><td>extra</td></tr>";
    };
    const std::string table =
        "<table class=\"basic narrow-xy tanpuku\"><thead><tr><th>枠</th></tr></thead><tbody>" +
        tr("", "1", "2.5", "1.2-1.5") + tr("<td class=\"waku\"><img alt=\"枠3赤\"></td>", "2", "3.1", "1.4-1.6") +
        tr("", "3", "2.5", "1.2-1.3") + tr("", "4", "取消", "") + "</tbody></table>";
    HtmlDocument doc;
    PersistStreamInit adapter;
    Grid grid = freshGrid(15);
    int32_t curRow = 0;
    ASSERT_TRUE(LoadOddsPage(adapter, doc, {test::oddsPage(table), ""}, "test"));
    ParseTanPukuOdds(doc, grid, curRow, "test");
    ASSERT_EQ(grid.rows(), 5);
    // Horse 1 comes before any bracket cell and has an empty bracket. The digit 3 is taken from
    // the image text "枠3赤" of horse 2 and carried on to horses 3 and 4.
    EXPECT_EQ(column(grid, 2), (std::vector<std::string>{"", "3", "3", "3"}));
    EXPECT_EQ(column(grid, 13), (std::vector<std::string>{"1", "3", "1", ""}));
    // Place ranks use the lower bound alone: 1.2-1.5 and 1.2-1.3 tie for first although their
    // upper bounds differ, and 1.4 comes third.
    EXPECT_EQ(column(grid, 14), (std::vector<std::string>{"1", "3", "1", ""}));
    // The word 取消 from the win cell fills both place columns too, though the place cell is empty,
    // and both rank columns stay blank.
    EXPECT_EQ(grid.rowTexts(4), (std::vector<std::string>{kKaisai, "11", "3", "4", "H4", "取消", "取消", "取消", "牡3",
                                                           "a", "b", "c", "d", "", ""}));
}

}  // namespace
}  // namespace kestrova
