// Box clicks of rows 1-3 and the all-boxes: limits, same-bracket rules, all-box release, bulk setting.
#include <gtest/gtest.h>

#include "SelectionTestSupport.h"
#include "core/UserInterface.h"
#include "selection/RowTwoThreeRules.h"

namespace kestrova::test {
namespace {

using RowRules = SelectionFixture;

// These must match the engine's messages character for character, since the tests compare the full
// text.
const char* const kTooMany = "これ以上選択できません！";
const char* const kSingleRunner = "枠１頭の為、ゾロ目では選択できません";
const char* const kZoromeOne = "ゾロ目の場合、選択は１つです。";

TEST_F(RowRules, NormalModeLimits) {
    struct Limit {
        int16_t siki;
        int allowed;
    };
    for (const Limit l : {Limit{siki::kUmaren, 2}, Limit{siki::kWide, 2}, Limit{siki::kSanrenpuku, 3}}) {
        SCOPED_TRACE(l.siki);
        choose(l.siki, hos::kNormal);
        box.clear();
        // Ticks 4 and 8, plus 12 for ３連複, which leaves lower numbers free for the refused click.
        for (int n = 1; n <= l.allowed; ++n) click(1, {n * 4});
        EXPECT_TRUE(box.shown().empty());
        click(1, {2});  // lower than the others: still refused
        EXPECT_EQ(shownTexts(), std::vector<std::string>{kTooMany});
        EXPECT_EQ(ticks(1).size(), static_cast<size_t>(l.allowed));
        EXPECT_EQ(panel().lblTensu, "1");
        // Removing horse 4 leaves one horse too few for a combination, so the count falls from 1
        // to 0. The message list keeps its single entry from the refusal.
        click(1, {4});  // unticking never shows a message
        EXPECT_EQ(box.shown().size(), 1u);
        EXPECT_EQ(panel().lblTensu, "0");
        EXPECT_EQ(panel().ChkGuard, 0);
    }
}

// 単勝 has no limit in normal mode: each ticked horse is a bet of its own, so 18 ticks count as 18.
TEST_F(RowRules, TanshoTakesEveryRunner) {
    choose(siki::kTansho, hos::kNormal);
    for (int n = 1; n <= 18; ++n) click(1, {n});
    EXPECT_EQ(ticks(1).size(), 18u);
    EXPECT_EQ(panel().lblTensu, "18");
    EXPECT_TRUE(box.shown().empty());
}

TEST_F(RowRules, WakurenNormalPairAndZorome) {
    setUpRace(10);  // brackets 1-6 one runner, 7-8 two
    choose(siki::kWakuren, hos::kNormal);
    // Two brackets are the limit here, so 8 is refused and the pair 2－7 stays as it was.
    click(1, {2, 7});
    EXPECT_EQ(panel().TxtKUMI, "2－7");
    click(1, {8});
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kTooMany});
    EXPECT_EQ(ticks(1), (std::vector<int>{2, 7}));

    // ゾロ目 with two brackets ticked: refused, regenerated before the message.
    box.clear();
    engine.clickChkAll(1);
    EXPECT_EQ(panel().chkAll(1), 0);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kZoromeOne});
    EXPECT_EQ(panel().TxtKUMI, "2－7");

    // One bracket of two runners: ゾロ目 accepted.
    click(1, {2});
    box.clear();
    engine.clickChkAll(1);
    EXPECT_EQ(panel().chkAll(1), 1);
    EXPECT_TRUE(box.shown().empty());
    EXPECT_EQ(panel().TxtKUMI, "7－7");
    // With ゾロ目 a second bracket is refused; the limit message alone even on a one-runner bracket.
    click(1, {3});
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kTooMany});
    EXPECT_EQ(ticks(1), std::vector<int>{7});
    // Unticking ゾロ目 regenerates.
    engine.clickChkAll(1);
    EXPECT_EQ(panel().TxtKUMI, "");
    EXPECT_EQ(panel().lblTensu, "0");
}

TEST_F(RowRules, WakurenZoromeRefusesSingleRunnerBracket) {
    setUpRace(10);
    choose(siki::kWakuren, hos::kNormal);
    // ゾロ目 first, then a one-runner bracket.
    engine.clickChkAll(1);
    EXPECT_TRUE(box.shown().empty()) << "no bracket ticked: nothing happens";
    click(1, {3});
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kSingleRunner});
    EXPECT_TRUE(ticks(1).empty());
    EXPECT_EQ(panel().chkAll(1), 1);
    // A one-runner bracket first, then ゾロ目.
    engine.clickChkAll(1);
    click(1, {4});
    box.clear();
    engine.clickChkAll(1);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kSingleRunner});
    EXPECT_EQ(panel().chkAll(1), 0);
    EXPECT_EQ(ticks(1), std::vector<int>{4});
    EXPECT_EQ(panel().TxtKUMI, "");
}

// The axis row holds one pick, so 5 replaces 3 without a message. With 16 horses each bracket has
// two runners, which makes 5－5 possible. Pairs are written lower bracket first and listed in
// ascending order, although partner 5 was clicked before 1.
TEST_F(RowRules, WakurenWheelAxisIsOneBracket) {
    setUpRace(16);
    choose(siki::kWakuren, hos::kWheel);
    click(1, {3});
    click(1, {5});
    EXPECT_EQ(ticks(1), std::vector<int>{5});
    click(2, {5, 1});
    EXPECT_EQ(panel().TxtKUMI, "1－5\r\n5－5\r\n");
}

TEST_F(RowRules, AllBoxReleaseInRows1To3) {
    setUpRace(12, {4});
    struct Release {
        int16_t siki, mode;
        int row;
    };
    const Release cases[] = {{siki::kUmaren, hos::kBox, 1},       {siki::kUmatan, hos::kFormation, 1},
                             {siki::kUmaren, hos::kFormation, 2}, {siki::kSanrenpuku, hos::kFormation, 3},
                             {siki::kSanrentan, hos::kBox, 1},    {siki::kSanrentan, hos::kFormation, 3},
                             {siki::kSanrenpuku, hos::kBox, 1}};
    for (const Release& c : cases) {
        SCOPED_TRACE(std::to_string(c.siki) + "/" + std::to_string(c.mode) + " row " + std::to_string(c.row));
        choose(c.siki, c.mode);
        // Formation needs picks in the other rows to produce combinations. In box mode those rows
        // are hidden and are skipped.
        for (int r = 1; r <= 3; ++r)
            if (r != c.row && panel().chkVisible(r, 0)) click(r, {1, 2, 3});
        engine.clickChkAll(c.row);
        EXPECT_EQ(ticks(c.row), (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12}));
        EXPECT_EQ(disabled(c.row), std::vector<int>{4});
        const std::string before = panel().lblTensu;
        // Unticking one horse must turn the all-box off without triggering its clearing of the
        // whole row. For 馬連 box the count goes from 11 × 10 / 2 = 55 to 10 × 9 / 2 = 45.
        click(c.row, {6});
        EXPECT_EQ(panel().chkAll(c.row), 0);
        EXPECT_EQ(ticks(c.row), (std::vector<int>{1, 2, 3, 5, 7, 8, 9, 10, 11, 12}));
        EXPECT_NE(panel().lblTensu, before);
        EXPECT_EQ(panel().TxtKUMI.find("06"), std::string::npos) << "horse 6 is in no combination";
        EXPECT_EQ(panel().ChkGuard, 0);
        EXPECT_EQ(panel().EditSkip, 0);
        engine.clickChkAll(c.row);  // ticked again, then off: the row is cleared
        engine.clickChkAll(c.row);
        EXPECT_TRUE(ticks(c.row).empty());
    }
}

// The values are set directly on the panel because a hidden box cannot be clicked. Box mode uses
// row 1 alone, so ticks appearing in rows 2 or 3 would be a selection the user cannot see.
TEST_F(RowRules, AllBoxesOfHiddenRowsDoNothingInBoxMode) {
    for (const int16_t s : {siki::kUmaren, siki::kWide, siki::kUmatan, siki::kSanrenpuku}) {
        choose(s, hos::kBox);
        panel().setChkAll(2, 1);
        panel().setChkAll(3, 1);
        EXPECT_TRUE(ticks(2).empty());
        EXPECT_TRUE(ticks(3).empty());
    }
}

TEST_F(RowRules, BulkSettingRegeneratesOnceAndSkipsRuleDisabledLines) {
    choose(siki::kSanrentan, hos::kWheel);
    click(1, {4});  // axis 4: its partner line is unticked and disabled
    int regenerations = 0;
    struct CountingPointer : PointerService {
        int* n;
        void setBusy(bool busy) override {
            if (!busy) ++*n;
        }
        void processEvents() override {}
    } pointer;
    // The counter's address must be set before the service is installed, because n has no initial
    // value. Installing it after the axis click keeps that click's own regeneration out of the
    // count.
    pointer.n = &regenerations;
    SetPointerService(&pointer);
    engine.clickChkAll(2);
    // The service is a local object, so it must be removed before the test ends or the global
    // pointer would dangle.
    SetPointerService(nullptr);
    EXPECT_EQ(regenerations, 1);
    EXPECT_EQ(ticks(2).size(), 17u);
    EXPECT_FALSE(panel().ticked(2, 3));
    // 17 partners in ordered pairs: 17 × 16 = 272. A tick on the axis horse's own line would
    // change this.
    EXPECT_EQ(panel().lblTensu, "272");
}

// While the guard is up a click still changes the tick, but the limit of two and the regeneration
// are skipped: four ticks, no message, count 0. Lowering the guard does not make up for the
// skipped work.
TEST_F(RowRules, GuardedBoxChangeRunsNoRuleNoRegeneration) {
    choose(siki::kUmaren, hos::kNormal);
    panel().ChkGuard = 1;
    for (int n = 1; n <= 4; ++n) engine.clickChk(1, static_cast<int16_t>(n - 1));
    panel().ChkGuard = 0;
    EXPECT_EQ(ticks(1).size(), 4u);
    EXPECT_TRUE(box.shown().empty());
    EXPECT_EQ(panel().lblTensu, "0");
}

TEST_F(RowRules, Chk2ChkAllOnOffSetsRowAroundOneLine) {
    choose(siki::kUmaren, hos::kFormation);
    click(2, {3, 4});
    // Index 5 is horse 6, the line left out: it ends unticked and disabled while the other 17 of
    // the 18 lines are ticked, including the two clicked beforehand.
    engine.rowTwoThreeRules().Chk2Chk_ALL_On_Off(5, 17);
    EXPECT_EQ(panel().chkAll(2), 1);
    EXPECT_FALSE(panel().chkEnabled(2, 5));
    EXPECT_EQ(ticks(2).size(), 17u) << "ticking the all-box runs its bulk setting";
    EXPECT_FALSE(panel().ticked(2, 5));
}

// A message service that fails: a rule that raised the guard must still lower it.
class ThrowingBox : public MessageBoxService {
public:
    // The current service is remembered before this one replaces it, and the destructor puts it
    // back, so the failure lasts exactly as long as the object's scope.
    ThrowingBox() : m_previous(CurrentMessageBoxService()) { SetMessageBoxService(this); }
    ~ThrowingBox() override { SetMessageBoxService(m_previous); }
    int show(const std::string&, const std::string&, int) override { throw std::runtime_error("box failed"); }

private:
    MessageBoxService* m_previous;
};

TEST_F(RowRules, FailedRuleRestoresGuard) {
    setUpRace(10);
    choose(siki::kWakuren, hos::kNormal);
    engine.clickChkAll(1);
    {
        ThrowingBox failing;
        // Nothing here catches the exception, so it must not escape from the click, or the test
        // would fail at this point.
        click(1, {3});  // one-runner bracket under ゾロ目: the refusal's message fails
    }
    EXPECT_EQ(panel().ChkGuard, 0);
    engine.clickChkAll(1);
    // Bracket 3 must not have stayed ticked either: with the limit of two, the result would then
    // be 3－7 and bracket 8 would be refused.
    click(1, {7});
    click(1, {8});
    EXPECT_EQ(panel().TxtKUMI, "7－8") << "clicks still run their rules and regenerate";
}

}  // namespace
}  // namespace kestrova::test
