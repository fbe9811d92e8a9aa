// ３連単 wheels with two axes: the same clicks give the same rows in each kind, roles exchanged.
#include <gtest/gtest.h>

#include "SelectionTestSupport.h"

namespace kestrova::test {
namespace {

using V = std::vector<int>;

struct Kind {
    int16_t code;
    int x, y, p;  // first axis row, second axis row, partner row
    const char* twoPartners;
};

const Kind kKinds[] = {
    {5, 1, 2, 3, "03→04→05\r\n03→04→06\r\n"},
    {6, 1, 3, 2, "03→05→04\r\n03→06→04\r\n"},
    {7, 2, 3, 1, "05→03→04\r\n06→03→04\r\n"},
};

class TrifectaAxes : public SelectionFixture, public ::testing::WithParamInterface<Kind> {};

V allBut(V except) {
    V out;
    for (int n = 1; n <= 14; ++n)
        if (std::find(except.begin(), except.end(), n) == except.end()) out.push_back(n);
    return out;
}

TEST_P(TrifectaAxes, SameClicksSameRows) {
    const Kind k = GetParam();
    setUpRace(14, {12});
    choose(siki::kSanrentan, hos::kWheel, k.code);
    panel().setChkEnabled(k.p, 15, true);

    click(k.x, {3});
    EXPECT_EQ(ticks(k.x), V{3});
    EXPECT_EQ(disabled(k.x), V{12});
    EXPECT_EQ(disabled(k.y), (V{3, 12}));
    EXPECT_EQ(disabled(k.p), (V{3, 12}));
    click(k.x, {3});
    EXPECT_EQ(ticks(k.x), V{3});

    click(k.p, {5, 6});  // partners: unavailable as axes while the all-box is off
    EXPECT_EQ(disabled(k.x), (V{5, 6, 12}));
    EXPECT_EQ(disabled(k.y), (V{3, 5, 6, 12}));

    click(k.y, {4});
    EXPECT_EQ(ticks(k.y), V{4});
    EXPECT_EQ(disabled(k.y), (V{3, 5, 6, 12}));
    EXPECT_EQ(disabled(k.x), (V{4, 5, 6, 12}));
    EXPECT_EQ(disabled(k.p), (V{3, 4, 12}));
    EXPECT_EQ(ticks(k.p), (V{5, 6}));
    EXPECT_EQ(panel().TxtKUMI, k.twoPartners);

    engine.clickChkAll(k.p);
    EXPECT_EQ(ticks(k.p), allBut({3, 4, 12}));
    EXPECT_EQ(panel().lblTensu, "11");

    click(k.p, {8});  // one partner off: the all-box goes off, the others stay
    EXPECT_EQ(panel().chkAll(k.p), 0);
    EXPECT_EQ(ticks(k.p), allBut({3, 4, 8, 12}));
    EXPECT_EQ(panel().lblTensu, "10");
    EXPECT_EQ(disabled(k.x), allBut({3, 8}));
    EXPECT_EQ(disabled(k.y), allBut({4, 8}));

    click(k.x, {8});  // the first axis moves to 8; 3 becomes available again
    EXPECT_EQ(ticks(k.x), V{8});
    EXPECT_EQ(disabled(k.x), allBut({3, 8}));
    EXPECT_EQ(disabled(k.y), allBut({3, 4}));
    EXPECT_EQ(disabled(k.p), (V{4, 8, 12}));
    EXPECT_EQ(ticks(k.p), allBut({3, 4, 8, 12}));
    EXPECT_EQ(ticks(k.y), V{4});
    EXPECT_TRUE(panel().chkEnabled(k.p, 15));
    EXPECT_EQ(panel().ChkGuard, 0);
    EXPECT_EQ(panel().NagasGuard, 0);
}

TEST_P(TrifectaAxes, MultiGivesAllOrders) {
    const Kind k = GetParam();
    choose(siki::kSanrentan, hos::kWheel, k.code);
    click(k.x, {1});
    click(k.y, {2});
    click(k.p, {3, 4});
    engine.clickChkMlt();
    EXPECT_EQ(panel().lblTensu, "12");
    EXPECT_EQ(panel().TxtKUMI.substr(0, 28), "01→02→03\r\n01→02→04\r\n");
}

INSTANTIATE_TEST_SUITE_P(Selection, TrifectaAxes, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return "Kind" + std::to_string(info.param.code); });

}  // namespace
}  // namespace kestrova::test
