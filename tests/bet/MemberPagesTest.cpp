/*
 * Checks how the member pages, fetched as HTML, are located and laid over the horse table. Page
 * and Row build small documents, HtmlDocument parses them, and the Apply functions write cells
 * into a table that FillRaceCard has already set up. ReadRvLinePage fills a label instead of the
 * table. A page of the wrong shape makes these functions return false, and the tables are checked
 * to be redrawing again afterwards.
 */
#include <gtest/gtest.h>

#include "bet/BetTestData.h"
#include "bet/HorseTable.h"
#include "bet/MemberPages.h"
#include "core/HtmlDocument.h"

namespace kestrova {
namespace {

using test::kRaceKey;

std::string Page(const std::string& rows) {
    return "<html><body><table>\n<tr><th>No</th><th>key</th><th>a</th><th>b</th><th>c</th><th>d</th><th>e</th><th>f</th></tr>\n" +
           rows + "</table></body></html>";
}

// The blanks around each cell make the tests depend on the reader trimming its values.
std::string Row(const std::vector<std::string>& cells) {
    std::string out = "<tr>";
    for (const auto& c : cells) out += "<td> " + c + " </td>";
    return out + "</tr>\n";
}

TEST(MemberPages, Paths) {
    EXPECT_EQ(OrvPagePath(kRaceKey), "/kestrova/orvdata/ORV260322.html");
    EXPECT_EQ(TyaPagePath(kRaceKey), "/kestrova/data/live/TYA2026032206020811.html");
    EXPECT_EQ(RvLinePagePath(kRaceKey), "/kestrova/data/trq/RV1N_20260322.html");
}

TEST(MemberPages, WeightForms) {
    // The arguments are weight, change and sign. A minus change already carries its sign, so "-4"
    // is used as it is, while "6" gets its plus from the third argument. An asterisk value is
    // shown whole up to *700; *701 and *000 give nothing.
    const struct {
        const char *w, *c, *s, *out;
    } cases[] = {
        {"482", "0", "0", "482(±0)"},  {"482", "-4", "-", "482(-4)"}, {"482", "6", "+", "482(+6)"},
        {"482", "", "*482", "*482"},   {"482", "", "*000", ""},       {"482", "", "*701", ""},
        {"482", "", "", ""},           {"482", "", "*700", "*700"},   {"482", "", "x", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TyaWeight(c.w, c.c, c.s), c.out) << c.s;
}

TEST(MemberPages, OrvelValuesAndColours) {
    Grid t;
    FillRaceCard(t, kRaceKey, test::RaceCard(4));
    HtmlDocument page;
    // Rows of the wanted race fill the table from the top in page order, whatever their first cell
    // says: the row numbered 2 lands on horse 1. The seventh cell is the text shown and the eighth
    // the sort value. Red starts at 100, so 99.9 keeps the default colour.
    page.load(Page(Row({"1", "2026032206020810", "", "", "", "", "55", "55"}) +
                   Row({"2", kRaceKey, "", "", "", "", "100", "100.0"}) + Row({"3", kRaceKey, "", "", "", "", "99.9", "99.9"}) +
                   Row({"4", kRaceKey, "", "", "", "", "－", "0"})),
              "UTF-8");
    std::string error;
    ASSERT_TRUE(ApplyOrvPage(t, page, kRaceKey, error)) << error;
    EXPECT_EQ(t.text(1, sbh::kOrvel), "100");
    EXPECT_EQ(t.text(1, sbh::kOrvelSort), "100.0");
    EXPECT_EQ(t.format(1, sbh::kOrvel).foreColor, sbhcolor::kRed);
    EXPECT_EQ(t.format(2, sbh::kOrvel).foreColor, Grid::kDefaultColor);
    EXPECT_EQ(t.format(3, sbh::kOrvel).foreColor, Grid::kDefaultColor);
    EXPECT_EQ(t.text(4, sbh::kOrvel), "");

    Grid small;
    FillRaceCard(small, kRaceKey, test::RaceCard(2));
    EXPECT_FALSE(ApplyOrvPage(small, page, kRaceKey, error));  // a third row of the race: beyond the table
    EXPECT_NE(error.find("beyond"), std::string::npos);
    EXPECT_EQ(small.text(2, sbh::kOrvel), "99.9");  // what came before stays
    EXPECT_TRUE(small.redraw());
}

TEST(MemberPages, PreRaceInformation) {
    Grid t;
    FillRaceCard(t, kRaceKey, test::RaceCard(4));
    FillOdds(t, test::OddsGrid({"3.0", "取消", "5.0", "6.0"}, {}), true);
    HtmlDocument page;
    page.load(Page(Row({"1", "x", "◎", "良", "482", "-4", "-"}) + Row({"2", "x", "", "", "490", "0", "0"}) +
                   Row({"3", "x", "△", "可"}) + Row({"4", "x", "", "", "500", "6", "+"})),
              "UTF-8");
    t.setText(3, sbh::kWeight, "470");
    std::string error;
    ASSERT_TRUE(ApplyTyaPage(t, page, error)) << error;
    EXPECT_EQ(t.text(1, sbh::kPre1), "◎");
    EXPECT_EQ(t.text(1, sbh::kPre2), "良");
    EXPECT_EQ(t.text(1, sbh::kWeight), "482(-4)");
    EXPECT_EQ(t.text(2, sbh::kWeight), "");  // scratched
    EXPECT_EQ(t.text(3, sbh::kWeight), "470");  // four cells: the weight stays
    EXPECT_EQ(t.text(4, sbh::kWeight), "500(+6)");

    HtmlDocument broken;
    // Six cells give a weight and a change but no sign. That counts as an error, unlike the
    // four-cell row above, which merely has no weight.
    broken.load(Page(Row({"1", "x", "a", "b", "482", "0"})), "UTF-8");
    EXPECT_FALSE(ApplyTyaPage(t, broken, error));
    EXPECT_TRUE(t.redraw());
}

TEST(MemberPages, FavouriteDiagnosisLabel) {
    // The last heading cell holds three parts split by semicolons, and the middle one becomes the
    // tooltip.
    const std::string heading =
        "<tr><th>No</th><th>key</th><th>馬</th><th>名</th><th>信</th><th>妙</th><th>a;人気馬の診断です;b</th></tr>\n";
    HtmlDocument page;
    page.load("<table>" + heading + Row({"1", "2026032206020810", "03", "x", "A", "B", ""}) +
                  Row({"2", kRaceKey, "07", "ホース7", "A", "C", "逃げ"}) + "</table>",
              "UTF-8");
    RvLineLabel label;
    std::string error;
    ASSERT_TRUE(ReadRvLinePage(page, kRaceKey, label, error)) << error;
    EXPECT_EQ(label.caption, " Ravnの１番人気診断　⑦ ホース7　信頼度：A　妙味度：C　【逃げ　】");
    EXPECT_EQ(label.tooltip, "人気馬の診断です");
    // A race that is not on the page is no error: the call succeeds and the caption shrinks to its
    // fixed opening words.
    ASSERT_TRUE(ReadRvLinePage(page, "2026032206020801", label, error));
    EXPECT_EQ(label.caption, " Ravnの１番人気診断");

    HtmlDocument noSemicolon;
    noSemicolon.load("<table><tr><th>0</th><th>1</th><th>2</th><th>3</th><th>4</th><th>5</th><th>6</th></tr></table>", "UTF-8");
    EXPECT_FALSE(ReadRvLinePage(noSemicolon, kRaceKey, label, error));
}

}  // namespace
}  // namespace kestrova
