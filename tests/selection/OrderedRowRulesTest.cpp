// One horse per row in the normal mode of 馬単 and ３連単.
#include <gtest/gtest.h>

#include "SelectionTestSupport.h"

namespace kestrova::test {
namespace {

using OrderedRows = SelectionFixture;
using V = std::vector<int>;

TEST_F(OrderedRows, TrifectaPicksExcludeEachOther) {
    setUpRace(14, {12});
    choose(siki::kSanrentan, hos::kNormal);
    // A line beyond the last horse line keeps whatever state it has.
    panel().setChkEnabled(1, 15, true);

    click(1, {3});
    EXPECT_EQ(ticks(1), V{3});
    EXPECT_EQ(disabled(1), V{12});
    EXPECT_EQ(disabled(2), (V{3, 12}));
    EXPECT_EQ(disabled(3), (V{3, 12}));
    EXPECT_EQ(panel().TxtKUMI, "");

    click(2, {5});
    click(3, {7});
    EXPECT_EQ(panel().TxtKUMI, "03→05→07");
    EXPECT_EQ(panel().lblTensu, "1");
    EXPECT_EQ(disabled(1), (V{5, 7, 12}));
    EXPECT_EQ(disabled(2), (V{3, 7, 12}));
    EXPECT_EQ(disabled(3), (V{3, 5, 12}));

    click(1, {3});  // clicking the pick again keeps it
    EXPECT_EQ(ticks(1), V{3});
    EXPECT_EQ(panel().TxtKUMI, "03→05→07");

    click(1, {4});  // the pick moves; 3 is free again in the other rows
    EXPECT_EQ(ticks(1), V{4});
    EXPECT_EQ(disabled(2), (V{4, 7, 12}));
    EXPECT_EQ(disabled(3), (V{4, 5, 12}));
    EXPECT_EQ(panel().TxtKUMI, "04→05→07");
    EXPECT_TRUE(panel().chkEnabled(1, 15));
    EXPECT_EQ(panel().ChkGuard, 0);
}

TEST_F(OrderedRows, ExactaLeavesRowThreeAlone) {
    choose(siki::kUmatan, hos::kNormal);
    panel().setChkEnabled(3, 2, true);
    panel().setChkEnabled(3, 4, false);
    click(1, {3});
    click(2, {5});
    EXPECT_EQ(panel().TxtKUMI, "03→05");
    EXPECT_EQ(disabled(1), V{5});
    EXPECT_EQ(disabled(2), V{3});
    EXPECT_TRUE(panel().chkEnabled(3, 2));
    EXPECT_FALSE(panel().chkEnabled(3, 4));
    click(2, {3 + 1});  // moving the 2nd-place pick to 4
    EXPECT_EQ(ticks(2), V{4});
    EXPECT_EQ(disabled(1), V{4});
    EXPECT_EQ(panel().TxtKUMI, "03→04");
}

}  // namespace
}  // namespace kestrova::test
