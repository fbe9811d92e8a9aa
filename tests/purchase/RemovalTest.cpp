/*
 * Checks the ways bets leave the purchase list: the odds filters, the ticked rows, one bet type,
 * the whole list and the voted rows. Each command first asks through the message box, so the test
 * queues an answer before the click and compares the messages in order. The filters and deletions
 * spare voted rows, which go through their own command. The rows that stay are renumbered from 1.
 */
#include <gtest/gtest.h>

#include "PurchaseFixture.h"

namespace kestrova::test {
namespace {

using namespace kaime;

// Follows the question when a deletion met voted rows and left them in place. The odds filter
// spares such rows without showing it.
const std::string kKept =
    "投票済の買い目は削除されませんでした。\r\n削除したい場合は『投票済クリア』ボタンで削除して下さい。";

// Turns a row into a voted one by writing its state and mark directly, without running a vote.
// Both marks used here, 済 and 仮, protect the row from deletion.
void vote(PurchaseTest&, Grid& g, int row, const char* mark) {
    g.setText(row, kVoteState, "2");
    g.setText(row, kVoteMark, mark);
}

TEST_F(PurchaseTest, OddsFilterKeepsBoundsWordsAndVotedRows) {
    addWithOdds({"9.9", "10.0", "30.0", "50.0", "50.1", "取消", ""});
    area.GridKaimeLst().setText(7, kOdds, "");
    // This row takes the combination 01－02 again, and the first store row of a key wins, so its
    // odds are 9.9 and not 99.0. That lies below the lower bound, so the row survives the filter
    // because it is voted.
    addWithOdds({"99.0"});
    vote(*this, area.GridKaimeLst(), 8, "済");
    area.lblOZF = {"10", "50"};
    box.setNextAnswer(mb::kResultYes);
    area.cmdOZF_Click();
    EXPECT_EQ(shown(), std::vector<std::string>{"10～50倍の買い目以外はクリアします。よろしいですか？"});
    // Both bounds belong to the range, so 10.0 and 50.0 stay while the unvoted 9.9 and 50.1 go.
    // Rows without a figure are not judged by the filter and stay too.
    EXPECT_EQ(column(kOdds), (std::vector<std::string>{"10.0", "30.0", "50.0", "取消", "", "9.9"}));
    EXPECT_EQ(column(kNo), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(area.captions().lblKONYUSU, "購入点数：6 ");

    // Equal bounds are refused just like reversed ones, and the refusal comes instead of the
    // question.
    for (auto bounds : {std::array<std::string, 2>{"10", "10"}, std::array<std::string, 2>{"50", "10"}}) {
        box.clear();
        area.lblOZF = bounds;
        area.cmdOZF_Click();
        EXPECT_EQ(shown(), std::vector<std::string>{
                               "オッズフィルターの大小関係に矛盾があります。\r\n確認して下さい。"});
    }
    area.lblOZF = {"20", "40"};
    box.clear();
    box.setNextAnswer(mb::kResultNo);
    area.cmdOZF_Click();
    EXPECT_EQ(area.GridKaimeLst().rows(), 7);
}

TEST_F(PurchaseTest, PerTypeFilterUsesEachTypesBounds) {
    addWithOdds({"1.5", "3.0", "200.0"});
    area.cmdFIX_Click({"01→02\r\n", 5, -1, false});
    store.addKumi(9, "0102", "2.0");
    area.OzetcUpdate();
    // Set after the refresh, so the row already has odds of 2.0. Those would fit the bounds set
    // below, so it is the code that removes the row.
    area.GridKaimeLst().setText(4, kSikiCd, "9");  // a code outside 0..7 counts as outside
    OZF_F[3] = Currency::fromInt(2);
    // Index 3 is the 馬連 type. With 2 to 200, the 1.5 row goes and the 200.0 row stays on the
    // bound.
    OZF_T[3] = Currency::fromInt(200);
    box.setNextAnswer(mb::kResultYes);
    area.cmdOZFSKBT_Click();
    EXPECT_EQ(shown(), std::vector<std::string>{"式別毎のオッズフィルターを実行します。よろしいですか？"});
    EXPECT_EQ(column(kOdds), (std::vector<std::string>{"3.0", "200.0"}));
    // The default bounds remove nothing.
    OZF_F.fill(Currency::fromInt(1));
    OZF_T.fill(Currency::fromInt(999999));
    box.setNextAnswer(mb::kResultYes);
    area.cmdOZFSKBT_Click();
    EXPECT_EQ(area.GridKaimeLst().rows(), 3);
}

TEST_F(PurchaseTest, DeleteTickedAllAndTypeKeepVotedRowsAndRenumber) {
    addWithOdds({"2.0", "3.0", "4.0", "5.0"});
    Grid& g = area.GridKaimeLst();
    area.GridKaimeLst_Click(0, kOdds);
    area.GridKaimeLst_Click(0, kOdds);  // descending: 5.0 4.0 3.0 2.0
    g.setText(1, kDelete, "ν");
    g.setText(3, kDelete, "ν");
    // Written straight into the cell because a click puts no tick on a voted row.
    g.setText(4, kDelete, "ν");
    vote(*this, g, 4, "仮");
    box.setNextAnswer(mb::kResultYes);
    area.cmdDEL_Click();
    EXPECT_EQ(shown(), (std::vector<std::string>{"チェックした買い目を削除してよろしいですか？", kKept}));
    EXPECT_EQ(column(kOdds), (std::vector<std::string>{"4.0", "2.0"}));
    EXPECT_EQ(column(kNo), (std::vector<std::string>{"1", "2"}));

    area.cmdFIX_Click({"01→02\r\n01→03\r\n", 5, -1, false});
    EXPECT_FALSE(area.offersTypeMenu(0, kSikiName));
    EXPECT_FALSE(area.offersTypeMenu(1, kOdds));
    ASSERT_TRUE(area.offersTypeMenu(3, kSikiName));
    box.clear();
    box.setNextAnswer(mb::kResultYes);
    // Deletes every unvoted row of the type found in row 3, so both 馬単 rows go. The voted 馬連 row
    // is of another type and brings up no second message.
    area.sPopUpMenu2Del(3);
    EXPECT_EQ(shown(), std::vector<std::string>{"馬単の未投票の買い目を削除してよろしいですか？"});
    EXPECT_EQ(column(kSikiName), (std::vector<std::string>{"馬連", "馬連"}));

    box.clear();
    box.setNextAnswer(mb::kResultYes);
    area.cmdAllCls_Click();
    EXPECT_EQ(shown(), (std::vector<std::string>{"買い目をすべて削除してよろしいですか？", kKept}));
    EXPECT_EQ(column(kVoteMark), std::vector<std::string>{"仮"});
    EXPECT_EQ(column(kNo), std::vector<std::string>{"1"});
}

TEST_F(PurchaseTest, RemovingTheLastRowLaysTheListOutAfresh) {
    addWithOdds({"2.0"});
    area.txtKIN = "5";
    area.cmdKIN_Click();
    box.setNextAnswer(mb::kResultYes);
    area.cmdAllCls_Click();
    EXPECT_TRUE(area.isEmpty());
    EXPECT_EQ(area.GridKaimeLst().rows(), 2);
    EXPECT_EQ(area.captions().lblGOSEIO, "合成オッズ：0 ");
    EXPECT_EQ(area.captions().lblKONYUKEI, "購入額計：0 ");
    // On an empty list: laid out again, no message.
    box.clear();
    box.setNextAnswer(mb::kResultYes);
    area.cmdAllCls_Click();
    EXPECT_EQ(shown().size(), 1u);
    EXPECT_TRUE(area.isEmpty());
}

TEST_F(PurchaseTest, ClearVotedRowsFromTheScreen) {
    addWithOdds({"2.0", "3.0", "4.0"});
    Grid& g = area.GridKaimeLst();
    vote(*this, g, 2, "済");
    box.setNextAnswer(mb::kResultYes);
    area.cmdBUYCLS_Click();
    // The reverse of the other deletions: the voted row goes and the unvoted ones stay.
    EXPECT_EQ(column(kOdds), (std::vector<std::string>{"2.0", "4.0"}));
    EXPECT_EQ(column(kNo), (std::vector<std::string>{"1", "2"}));
    box.clear();
    box.setNextAnswer(mb::kResultYes);
    area.cmdBUYCLS_Click();  // nothing voted: nothing changes, no message after the question
    EXPECT_EQ(shown().size(), 1u);
    EXPECT_EQ(g.rows(), 3);
}

}  // namespace
}  // namespace kestrova::test
