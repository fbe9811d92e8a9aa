// Axis and partner rows of the wheels.
#include <gtest/gtest.h>

#include "SelectionTestSupport.h"

namespace kestrova::test {
namespace {

using WheelRulesTest = SelectionFixture;
using V = std::vector<int>;

V allBut(int horses, V except) {
    V out;
    for (int n = 1; n <= horses; ++n)
        if (std::find(except.begin(), except.end(), n) == except.end()) out.push_back(n);
    return out;
}

TEST_F(WheelRulesTest, OneAxisSequence) {
    for (const int16_t s : {siki::kUmaren, siki::kUmatan, siki::kSanrenpuku, siki::kSanrentan}) {
        SCOPED_TRACE(s);
        setUpRace(14, {12});
        choose(s, hos::kWheel);
        panel().setChkEnabled(2, 16, true);

        click(2, {5});  // a partner before any axis: not available as the axis
        EXPECT_EQ(disabled(1), (V{5, 12}));

        click(1, {3});
        EXPECT_EQ(ticks(1), V{3});
        EXPECT_EQ(disabled(1), (V{5, 12}));
        EXPECT_EQ(disabled(2), (V{3, 12}));
        click(1, {3});  // the axis stays
        EXPECT_EQ(ticks(1), V{3});

        click(1, {7});  // the axis moves; 3 is a free partner line again
        EXPECT_EQ(ticks(1), V{7});
        EXPECT_EQ(disabled(2), (V{7, 12}));
        click(2, {5});  // partner removed: available as axis again
        EXPECT_EQ(disabled(1), V{12});

        engine.clickChkAll(2);
        EXPECT_EQ(ticks(2), allBut(14, {7, 12}));
        EXPECT_EQ(disabled(1), V{12});

        click(1, {5});  // a ticked partner becomes the axis; the old axis becomes a partner
        EXPECT_EQ(ticks(1), V{5});
        EXPECT_EQ(ticks(2), allBut(14, {5, 12}));
        EXPECT_EQ(disabled(2), (V{5, 12}));

        click(2, {9});  // one partner off: 全通り goes off, the others stay
        EXPECT_EQ(panel().chkAll(2), 0);
        EXPECT_EQ(ticks(2), allBut(14, {5, 9, 12}));
        EXPECT_EQ(disabled(1), allBut(14, {5, 9}));

        engine.clickChkAll(2);
        engine.clickChkAll(2);  // off: row 2 empty
        EXPECT_TRUE(ticks(2).empty());
        if (s == siki::kSanrentan) {
            // ３連単's all-box is the bulk setting, which runs no partner rule: row 1 keeps its state
            // until the next click in row 2.
            EXPECT_EQ(disabled(1), allBut(14, {5, 9}));
            click(2, {1, 1});
        }
        EXPECT_EQ(disabled(1), V{12}) << "every runner of row 1 available";
        EXPECT_TRUE(panel().chkEnabled(2, 16)) << "lines past the last horse are left alone";
        EXPECT_EQ(panel().ChkGuard, 0);
        EXPECT_EQ(panel().NagasGuard, 0);
    }
}

TEST_F(WheelRulesTest, AllBoxBeforeAxisTicksEveryRunner) {
    setUpRace(14, {12});
    choose(siki::kUmaren, hos::kWheel);
    engine.clickChkAll(2);
    EXPECT_EQ(ticks(2), allBut(14, {12}));
    click(1, {4});
    EXPECT_EQ(ticks(2), allBut(14, {4, 12}));
    EXPECT_EQ(panel().lblTensu, "12");
}

TEST_F(WheelRulesTest, TrioTwoAxes) {
    choose(siki::kSanrenpuku, hos::kWheel, 4);
    click(1, {2, 9});
    click(2, {4, 6});
    EXPECT_EQ(panel().TxtKUMI, "02－04－09\r\n02－06－09\r\n");
    for (const int third : {5, 1, 12}) {
        box.clear();
        click(1, {third});
        EXPECT_EQ(shownTexts(), std::vector<std::string>{"これ以上選択できません！"}) << third;
        EXPECT_EQ(ticks(1), (V{2, 9}));
    }
    EXPECT_FALSE(panel().chkEnabled(2, 1));
    EXPECT_FALSE(panel().chkEnabled(2, 8));
    EXPECT_EQ(ticks(2), (V{4, 6}));
    click(1, {2});  // one axis removed: its partner line is free again
    EXPECT_EQ(ticks(1), V{9});
    EXPECT_TRUE(panel().chkEnabled(2, 1));
    EXPECT_EQ(panel().TxtKUMI, "");

    // The partner all-box takes every runner but both axes.
    click(1, {3});
    engine.clickChkAll(2);
    EXPECT_EQ(ticks(2), allBut(18, {3, 9}));
    EXPECT_EQ(panel().lblTensu, "16");
}

}  // namespace
}  // namespace kestrova::test
