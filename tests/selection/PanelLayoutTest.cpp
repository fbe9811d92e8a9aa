// Choosing a bet type, a mode and a wheel kind: titles, rows, all-boxes, options, clearing.
#include <gtest/gtest.h>

#include "SelectionTestSupport.h"
#include "selection/PanelLayout.h"

namespace kestrova::test {
namespace {

using PanelLayoutTest = SelectionFixture;

// One expected layout. Titles of rows that are not shown are expected to be empty, and alls holds
// row digits, so "12" means that the all-boxes of rows 1 and 2 show while that of row 3 stays
// hidden.
struct LayoutCase {
    int16_t siki, mode;
    const char* t1;
    const char* t2;
    const char* t3;
    int rowsShown;     // rows 1..n shown
    const char* alls;  // all-boxes shown, e.g. "12"
};

// The cases run in this order on one panel, so each one also starts from whatever rows, titles and
// boxes the case before it left behind. The wheel of ３連複 and ３連単 expects two rows because it opens
// with a one-axis kind; the two-axis kinds, which need row 3, are covered further down.
const LayoutCase kLayouts[] = {
    {siki::kTansho, hos::kNormal, "馬番選択", "", "", 1, ""},
    {siki::kWakuren, hos::kNormal, "枠選択", "", "", 1, "1"},
    {siki::kWakuren, hos::kWheel, "軸", "相手", "", 2, "2"},
    {siki::kWakuren, hos::kBox, "枠選択", "", "", 1, "1"},
    {siki::kWakuren, hos::kFormation, "枠１", "枠２", "", 2, "12"},
    {siki::kUmaren, hos::kNormal, "馬番選択", "", "", 1, ""},
    {siki::kWide, hos::kWheel, "軸", "相手", "", 2, "2"},
    {siki::kUmaren, hos::kBox, "馬番選択", "", "", 1, "1"},
    {siki::kWide, hos::kFormation, "馬番１", "馬番２", "", 2, "12"},
    {siki::kUmatan, hos::kNormal, "１着", "２着", "", 2, ""},
    {siki::kUmatan, hos::kWheel, "１着軸", "相手", "", 2, "2"},
    {siki::kUmatan, hos::kBox, "馬番選択", "", "", 1, "1"},
    {siki::kUmatan, hos::kFormation, "１着", "２着", "", 2, "12"},
    {siki::kSanrenpuku, hos::kNormal, "馬番選択", "", "", 1, ""},
    {siki::kSanrenpuku, hos::kWheel, "軸", "相手", "", 2, "2"},
    {siki::kSanrenpuku, hos::kBox, "馬番選択", "", "", 1, "1"},
    {siki::kSanrenpuku, hos::kFormation, "馬番１選択", "馬番２選択", "馬番３選択", 3, "123"},
    {siki::kSanrentan, hos::kNormal, "１着", "２着", "３着", 3, ""},
    {siki::kSanrentan, hos::kWheel, "１着軸", "相手", "", 2, "2"},
    {siki::kSanrentan, hos::kBox, "馬番選択", "", "", 1, "1"},
    {siki::kSanrentan, hos::kFormation, "１着", "２着", "３着", 3, "123"},
};

TEST_F(PanelLayoutTest, EveryBetTypeAndModeLaysOutItsRows) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(std::to_string(c.siki) + "/" + std::to_string(c.mode));
        choose(c.siki, c.mode);
        EXPECT_EQ(panel().rowTitle(1), c.t1);
        EXPECT_EQ(panel().rowTitle(2), c.t2);
        EXPECT_EQ(panel().rowTitle(3), c.t3);
        // Lines stand for brackets in 枠連 and for horses elsewhere, and they count from 0, so lines
        // - 1 is the last one. Checking both the first and the last line catches a row that is
        // shown only in part.
        const int lines = c.siki == siki::kWakuren ? kBracketLines : 18;
        for (int row = 1; row <= 3; ++row) {
            const bool shown = row <= c.rowsShown;
            EXPECT_EQ(panel().chkVisible(row, 0), shown) << "row " << row;
            EXPECT_EQ(panel().chkVisible(row, lines - 1), shown) << "row " << row;
            EXPECT_EQ(panel().label(row, 0).visible, shown) << "row " << row;
            // Row 2 becomes the character '2': in "12" it is found, so its all-box must show; in
            // "1" or "" find returns npos and the box must be hidden.
            const bool all = std::string(c.alls).find(char('0' + row)) != std::string::npos;
            EXPECT_EQ(panel().allBox(row).visible, all) << "all-box " << row;
            if (all) {
                EXPECT_TRUE(panel().allBox(row).enabled);
            }
        }
        if (c.siki == siki::kWakuren) {
            // Index 8 would be a ninth bracket. The first case showed 18 horse lines, so this
            // fails if the switch to brackets leaves the extra lines on screen.
            EXPECT_FALSE(panel().chkVisible(1, 8));
        }
        // The row 1 all-box has a second meaning in 枠連 normal mode, where it asks for a
        // same-bracket pair. Captions are compared even when the box is hidden, so the case after
        // that one also checks that the usual caption comes back.
        const std::string caption1 =
            (c.siki == siki::kWakuren && c.mode == hos::kNormal) ? "ゾロ目" : "全通り";
        EXPECT_EQ(panel().allBox(1).caption, caption1);
        EXPECT_EQ(panel().allBox(2).caption, "全通り");
        // Multi lets the axis take other finishing places, which makes a difference only where
        // order counts, hence 馬単 and ３連単 in wheel mode.
        const bool multiShown =
            c.mode == hos::kWheel && (c.siki == siki::kUmatan || c.siki == siki::kSanrentan);
        EXPECT_EQ(panel().chkMltVisible(), multiShown);
    }
}

// 複勝 has only the normal mode, so its other modes are disabled and a click on one must leave HosCD
// alone. The bet types from 枠連 to ３連単 open in formation mode with all four modes on offer; the
// loop relies on their codes being consecutive.
TEST_F(PanelLayoutTest, BetTypeOpensInItsMode) {
    engine.clickOptSiki(siki::kFukusho);
    EXPECT_EQ(panel().HosCD, hos::kNormal);
    for (int16_t m = 1; m <= 3; ++m) EXPECT_FALSE(panel().optHos().isEnabled(m));
    engine.clickOptHos(hos::kBox);  // disabled: nothing happens
    EXPECT_EQ(panel().HosCD, hos::kNormal);
    for (int16_t s = siki::kWakuren; s <= siki::kSanrentan; ++s) {
        engine.clickOptSiki(s);
        EXPECT_EQ(panel().SikiCD, s);
        EXPECT_EQ(panel().HosCD, hos::kFormation);
        EXPECT_TRUE(panel().optHos().isSelected(hos::kFormation));
        for (int16_t m = 0; m <= 3; ++m) EXPECT_TRUE(panel().optHos().isEnabled(m));
    }
}

// Three horses boxed in ３連単 give 3 × 2 × 1 = 6 combinations, which proves there is something to
// reset. Row 2 must end up hidden because 単勝 uses one row.
TEST_F(PanelLayoutTest, KumiIniReturnsToTanshoNormalEmpty) {
    choose(siki::kSanrentan, hos::kBox);
    click(1, {1, 2, 3});
    ASSERT_EQ(panel().lblTensu, "6");
    engine.Kumi_Ini();
    EXPECT_EQ(panel().SikiCD, siki::kTansho);
    EXPECT_EQ(panel().HosCD, hos::kNormal);
    EXPECT_TRUE(ticks(1).empty());
    EXPECT_TRUE(ticks(2).empty());
    EXPECT_EQ(panel().TxtKUMI, "");
    EXPECT_EQ(panel().lblTensu, "0");
    EXPECT_FALSE(panel().chkVisible(2, 0));
}

// The limit lies between 8 and 9 horse lines. A click on the disabled bet type keeps 単勝, choosing
// another bet type must not enable 枠連 by accident, and loading a race with 9 lines must enable it
// again.
TEST_F(PanelLayoutTest, WakurenNeedsNineHorseLines) {
    setUpRace(8);
    EXPECT_FALSE(panel().optSiki().isEnabled(siki::kWakuren));
    engine.clickOptSiki(siki::kWakuren);
    EXPECT_EQ(panel().SikiCD, siki::kTansho);
    engine.clickOptSiki(siki::kUmaren);
    EXPECT_FALSE(panel().optSiki().isEnabled(siki::kWakuren));
    setUpRace(9);
    EXPECT_TRUE(panel().optSiki().isEnabled(siki::kWakuren));
}

TEST_F(PanelLayoutTest, LinesWithoutRunnerAreDisabled) {
    setUpRace(12, {4});  // horse 4 has no horse number; bracket 4 holds horse 4 alone
    choose(siki::kSanrentan, hos::kFormation);
    // Indices are one below the horse number: 3 is horse 4, visible but disabled, 4 is horse 5,
    // and 12 would be a thirteenth horse, which this race lacks.
    for (int row = 1; row <= 3; ++row) {
        EXPECT_TRUE(panel().chkVisible(row, 3));
        EXPECT_FALSE(panel().chkEnabled(row, 3));
        EXPECT_TRUE(panel().chkEnabled(row, 4));
        EXPECT_FALSE(panel().chkVisible(row, 12)) << "beyond the last horse line";
    }
    // The same rule applied to brackets: bracket 4 has lost its one horse and is disabled, while
    // bracket 5 still has runners.
    choose(siki::kWakuren, hos::kFormation);
    EXPECT_FALSE(panel().chkEnabled(1, 3));
    EXPECT_TRUE(panel().chkEnabled(1, 4));
}

// With no horse left to tick, the all-boxes keep their place in the layout but cannot be used.
// Visibility follows bet type and mode; enabling follows the runners.
TEST_F(PanelLayoutTest, RaceWithoutRunnersDisablesAllBoxes) {
    setUpRace(10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    choose(siki::kUmaren, hos::kFormation);
    EXPECT_TRUE(panel().allBox(1).visible);
    EXPECT_FALSE(panel().allBox(1).enabled);
    EXPECT_FALSE(panel().allBox(2).enabled);
}

// The engine is built here because the fixture's own already has a race. Without runners the bet
// type code still changes, but the mode stays normal instead of moving to formation and no row
// appears.
TEST_F(PanelLayoutTest, NothingHappensBeforeRunnerData) {
    SelectionEngine fresh;
    fresh.Kumi_Ini();
    fresh.clickOptSiki(siki::kUmaren);
    EXPECT_EQ(fresh.panel().SikiCD, siki::kUmaren);
    EXPECT_EQ(fresh.panel().HosCD, hos::kNormal);
    for (int row = 1; row <= 3; ++row) EXPECT_FALSE(fresh.panel().chkVisible(row, 0));
    // This calls the layout's handler directly instead of going through the engine's click, so the
    // handler itself has to leave the mode alone when there is no runner data.
    fresh.layout().OptHos_Click(hos::kBox);
    EXPECT_EQ(fresh.panel().HosCD, hos::kNormal);
}

// Axis 3 with partners 1 and 7 gives 2 combinations, and multi doubles them to 4. Each pass enters
// the wheel again, so ticks or a multi flag surviving the previous pass would upset that count.
TEST_F(PanelLayoutTest, LeavingWheelWithMultiClearsEverything) {
    for (const int16_t target : {hos::kBox, hos::kNormal, hos::kFormation}) {
        choose(siki::kUmatan, hos::kWheel);
        click(1, {3});
        click(2, {1, 7});
        engine.clickChkMlt();
        ASSERT_EQ(panel().lblTensu, "4");
        engine.clickOptHos(target);
        EXPECT_FALSE(panel().chkMltVisible());
        EXPECT_EQ(panel().chkMlt(), 0);
        EXPECT_EQ(panel().TxtKUMI, "");
        EXPECT_EQ(panel().lblTensu, "0");
        for (int row = 1; row <= 3; ++row) EXPECT_TRUE(ticks(row).empty()) << "row " << row;
        // A guard left raised would make later clicks skip their rules and the regeneration.
        EXPECT_EQ(panel().ChkGuard, 0);
    }
}

TEST_F(PanelLayoutTest, LeavingTrifectaWheelWithMultiAndAllBoxClearsEverything) {
    choose(siki::kSanrentan, hos::kWheel);
    click(1, {2});
    engine.clickChkAll(2);
    engine.clickChkMlt();
    ASSERT_EQ(panel().lblTensu, "816");  // 17 × 16 ordered partner pairs × 3 axis placings
    // The bet type click already moves to formation mode; the box click then makes a second layout
    // change. Both must leave nothing behind from the 17 ticked partners.
    engine.clickOptSiki(siki::kSanrenpuku);
    engine.clickOptHos(hos::kBox);
    EXPECT_EQ(panel().TxtKUMI, "");
    for (int row = 1; row <= 3; ++row) EXPECT_TRUE(ticks(row).empty()) << "row " << row;
    // Three boxed horses make one ３連複 combination. Any leftover tick in row 1 would add more lines
    // to the text.
    click(1, {1, 2, 3});
    EXPECT_EQ(panel().TxtKUMI, "01－02－03\r\n");
}

TEST_F(PanelLayoutTest, WheelOptionsOfferedByBetType) {
    // Joins the codes of the enabled wheel kinds in ascending order, so one string comparison
    // checks both those offered and those refused.
    const auto enabledCodes = [&] {
        std::string s;
        for (int16_t c = 0; c < 8; ++c)
            if (panel().optNagas().isEnabled(c)) s += char('0' + c);
        return s;
    };
    // On entering the wheel, the lowest enabled code is selected: 0 from "01", 3 from "34" and 0
    // from "012567". Outside wheel mode no kind is enabled.
    choose(siki::kUmatan, hos::kWheel);
    EXPECT_EQ(enabledCodes(), "01");
    EXPECT_TRUE(panel().optNagas().isSelected(0));
    choose(siki::kSanrenpuku, hos::kWheel);
    EXPECT_EQ(enabledCodes(), "34");
    EXPECT_EQ(panel().NagasCD, 3);
    choose(siki::kSanrentan, hos::kWheel);
    EXPECT_EQ(enabledCodes(), "012567");
    EXPECT_EQ(panel().NagasCD, 0);
    choose(siki::kSanrentan, hos::kFormation);
    EXPECT_EQ(enabledCodes(), "");
}

using WheelKindsTest = SelectionFixture;

// A kind change empties the ticks without regenerating, so text and count still describe the old
// selection. The next box click regenerates: axis 3 without a partner yields no combination, and
// the text becomes empty.
TEST_F(WheelKindsTest, ChangingKindEmptiesRowsButKeepsText) {
    choose(siki::kUmatan, hos::kWheel);
    click(1, {3});
    click(2, {1, 7});
    ASSERT_EQ(panel().TxtKUMI, "03→01\r\n03→07\r\n");
    engine.clickOptNagas(1);
    EXPECT_EQ(panel().NagasCD, 1);
    EXPECT_EQ(panel().rowTitle(1), "２着軸");
    EXPECT_TRUE(ticks(1).empty());
    EXPECT_TRUE(ticks(2).empty());
    EXPECT_EQ(panel().TxtKUMI, "03→01\r\n03→07\r\n");
    EXPECT_EQ(panel().lblTensu, "2");
    click(1, {3});
    EXPECT_EQ(panel().TxtKUMI, "");
}

TEST_F(WheelKindsTest, TwoAxisKindsRetitleRows) {
    struct Kind {
        int16_t code;
        const char* t1;
        const char* t2;
        const char* t3;
        // The one row that takes several horses, and so the one whose all-box shows; the other two
        // rows hold the axes.
        int partnerRow;
    };
    const Kind kinds[] = {
        {5, "１着", "２着", "相手", 3}, {6, "１着", "相手", "３着", 2}, {7, "相手", "２着", "３着", 1}};
    choose(siki::kSanrentan, hos::kWheel);
    for (const Kind& k : kinds) {
        engine.clickOptNagas(k.code);
        EXPECT_EQ(panel().NagasCD, k.code);
        EXPECT_EQ(panel().rowTitle(1), k.t1);
        EXPECT_EQ(panel().rowTitle(2), k.t2);
        EXPECT_EQ(panel().rowTitle(3), k.t3);
        for (int row = 1; row <= 3; ++row) {
            EXPECT_EQ(panel().allBox(row).visible, row == k.partnerRow);
            EXPECT_TRUE(panel().chkVisible(row, 17));
        }
    }
    // Going back from two axes to one must hide row 3 again, along with its all-box.
    engine.clickOptNagas(2);
    EXPECT_EQ(panel().rowTitle(1), "３着軸");
    EXPECT_FALSE(panel().chkVisible(3, 0));
    EXPECT_FALSE(panel().allBox(3).visible);
}

TEST_F(WheelKindsTest, KindChangeClearsTickedPartnerAllBoxAndMulti) {
    setUpRace(12, {5});
    choose(siki::kSanrentan, hos::kWheel);
    click(1, {1});
    engine.clickChkAll(2);
    engine.clickChkMlt();
    engine.clickOptNagas(5);
    EXPECT_EQ(panel().chkMlt(), 0);
    EXPECT_FALSE(panel().allBox(2).visible);  // hidden; it is cleared when a kind shows it again
    EXPECT_EQ(panel().chkAll(3), 0);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_TRUE(ticks(row).empty());
        EXPECT_EQ(disabled(row), std::vector<int>{5}) << "row " << row;
    }
    EXPECT_EQ(panel().ChkGuard, 0);
    EXPECT_EQ(panel().EditSkip, 0);
}

// Kind 4 is kept while box mode is active, but entering the wheel again replaces it with the
// default kind 3.
TEST_F(WheelKindsTest, KindSurvivesModeChanges) {
    choose(siki::kSanrenpuku, hos::kWheel);
    engine.clickOptNagas(4);
    engine.clickOptHos(hos::kBox);
    EXPECT_EQ(panel().NagasCD, 4);
    engine.clickOptHos(hos::kWheel);  // the layout selects "軸１頭" again
    EXPECT_EQ(panel().NagasCD, 3);
    EXPECT_TRUE(panel().optNagas().isSelected(3));
}

}  // namespace
}  // namespace kestrova::test
