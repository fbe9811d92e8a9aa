#include <gtest/gtest.h>

#include "PurchaseFixture.h"
#include "purchase/AmountRules.h"

namespace kestrova::test {
namespace {

using namespace kaime;

const std::string kDiff =
    "入力した金額を払戻均等で計算した結果、購入額計と差異が発生しています。\r\n確認して下さい。";

struct PayoutCase {
    std::string budget;
    std::vector<std::string> odds;
    std::vector<std::string> stakes;
    std::vector<std::string> expected;
    std::string total;
    bool diff;
};

TEST_F(PurchaseTest, EqualPayoutTable) {
    const std::vector<PayoutCase> cases = {
        {"100", {"4.0", "8.0"}, {"6,800", "3,400"}, {"27,200", "27,200"}, "購入額計：10,200 ", true},
        {"100", {"3.0", "6.0"}, {"6,700", "3,300"}, {"20,100", "19,800"}, "購入額計：10,000 ", false},
        {"100",
         {"10.0", "10.0", "10.0"},
         {"3,300", "3,300", "3,300"},
         {"33,000", "33,000", "33,000"},
         "購入額計：9,900 ",
         true},
        {"10", {"4.5", "4.5"}, {"500", "500"}, {"2,250", "2,250"}, "購入額計：1,000 ", false},
        {"50",
         {"2.0", "3.0", "6.0"},
         {"2,500", "1,700", "800"},
         {"5,000", "5,100", "4,800"},
         "購入額計：5,000 ",
         false},
        // A stake that rounds to 0 becomes 100; so does a row without odds.
        {"1", {"500.0", "2.0"}, {"100", "100"}, {"50,000", "200"}, "購入額計：200 ", true},
        {"100", {"取消", "4.0"}, {"100", "10,000"}, {"0", "40,000"}, "購入額計：10,100 ", true},
        {"100", {"", ""}, {"100", "100"}, {"0", "0"}, "購入額計：200 ", true},
    };
    for (const auto& c : cases) {
        area.KaimeCls();
        store.grids.clear();
        addWithOdds(c.odds);
        box.clear();
        area.OptKIN = 1;
        area.txtKIN = c.budget;
        area.cmdKIN_Click();
        EXPECT_EQ(column(kStake), c.stakes) << c.budget << " " << c.odds[0];
        EXPECT_EQ(column(kExpected), c.expected) << c.budget << " " << c.odds[0];
        EXPECT_EQ(area.captions().lblKONYUKEI, c.total);
        EXPECT_EQ(shown(), c.diff ? std::vector<std::string>{kDiff} : std::vector<std::string>{})
            << c.odds[0];
    }
}

TEST_F(PurchaseTest, VotedRowsKeepStakesTickedRowsGetThem) {
    addWithOdds({"4.0", "8.0", "12.3", "取消"});
    setCell(1, kVoteState, "2");
    setCell(1, kVoteMark, "済");
    setCell(1, kStake, "1,000");
    area.GridKaimeLst_Click(3, kDelete);
    area.OptKIN = 0;
    area.txtKIN = "5";
    area.cmdKIN_Click();
    EXPECT_EQ(column(kStake), (std::vector<std::string>{"1,000", "500", "500", "500"}));
    EXPECT_EQ(column(kExpected), (std::vector<std::string>{"0", "4,000", "6,150", "0"}));
    EXPECT_EQ(area.captions().lblKONYUKEI, "購入額計：2,500 ");

    // Equal payout over S of 4.0 and 8.0 (2.7): the voted row stays, the other gets 3,400.
    area.KaimeCls();
    addWithOdds({"4.0", "8.0"});
    setCell(1, kVoteState, "2");
    setCell(1, kStake, "9,900");
    area.OptKIN = 1;
    area.txtKIN = "100";
    area.cmdKIN_Click();
    EXPECT_EQ(column(kStake), (std::vector<std::string>{"9,900", "3,400"}));
}

struct InputCase {
    std::string text;
    std::string message;
    std::string boxAfter;
};

TEST_F(PurchaseTest, AmountBoxTakesOnlyWholeNumbers) {
    addWithOdds({"4.0"});
    const std::vector<InputCase> cases = {
        {"", "金額を入力して下さい。", ""},
        {"-5", "数字を入力して下さい。", ""},
        {"+3", "数字を入力して下さい。", ""},
        {"1e3", "数字を入力して下さい。", ""},
        {"1.5", "数字を入力して下さい。", ""},
        {"abc", "数字を入力して下さい。", ""},
        {"0", "金額が正しくありません。\r\n1～9999(00円)の範囲で入力して下さい。", "0"},
        {"12345", "金額が正しくありません。\r\n1～9999(00円)の範囲で入力して下さい。", "12345"},
    };
    for (const auto& c : cases) {
        box.clear();
        area.txtKIN = c.text;
        area.txtKIN_LostFocus();
        area.cmdKIN_Click();
        EXPECT_EQ(shown(), std::vector<std::string>{c.message}) << c.text;
        EXPECT_EQ(area.txtKIN, c.boxAfter) << c.text;
        EXPECT_EQ(cell(1, kStake), "0") << c.text;
    }
    box.clear();
    area.txtKIN = "1,000";
    area.txtKIN_LostFocus();
    EXPECT_EQ(area.txtKIN, "1000");
    area.cmdKIN_Click();
    EXPECT_EQ(cell(1, kStake), "100,000");
    EXPECT_TRUE(shown().empty());

    area.KaimeCls();
    box.clear();
    area.txtKIN = "5";
    area.cmdKIN_Click();
    EXPECT_EQ(shown(), std::vector<std::string>{"有効な買い目がありません。"});
}

struct BudgetCase {
    std::vector<std::string> odds;
    std::string balance;
    std::string box;  // the amount box afterwards
    std::string message;
};

TEST_F(PurchaseTest, BudgetFromBalance) {
    const std::string under = "予算が１００円未満になりました。\r\n確認して下さい。";
    const std::vector<BudgetCase> cases = {
        {{"3.0", "3.0"}, "10000", "667", ""},                   // S 1.5: 66,666.67 yen → 66,700
        {{"4.0", "8.0"}, "10000", "370", ""},                   // S 2.7
        {{"2.0", "2.0"}, "10000", "1000", ""},                  // S 1.0
        {std::vector<std::string>(20, "1.5"), "10000", "keep",  // S 0.1: 10,000 hundreds do not fit
         "予算が999,900円を超える為、セットできません。\r\n確認して下さい。"},
        {{"10.0", "10.0", "10.0"}, "1", "keep", under},  // S 3.3: 3.03 yen
        {{"取消"}, "10000", "keep", "買い目あるいはオッズがない為、セットできません。"},
        {{"4.0"}, "1.5", "keep", "数字を入力して下さい。"},
        {{"4.0"}, "-10", "keep", "数字を入力して下さい。"},
        {{"4.0"}, "", "keep", "金額を入力して下さい。"},
    };
    for (const auto& c : cases) {
        area.KaimeCls();
        store.grids.clear();
        for (const auto& o : c.odds) {
            store.grids.clear();
            store.addKumi(7, "0102", o);
            add({"01－02"});
        }
        box.clear();
        area.OptKIN = 0;
        area.txtKIN = "keep";
        area.txtSOUKIN = c.balance;
        area.cmdSOUKIN_Click();
        EXPECT_EQ(area.txtKIN, c.box) << c.balance << " " << c.odds[0];
        EXPECT_EQ(shown(),
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
            << c.balance << " " << c.odds[0];
        if (c.message.empty()) {
            EXPECT_EQ(area.OptKIN, 1);
        }
        if (c.message == "数字を入力して下さい。") {
            EXPECT_EQ(area.txtSOUKIN, "");
        }
    }
}

TEST(AmountRules, WholeInputAndRounding) {
    EXPECT_EQ(ReadWholeInput(" 1,000 ", 1, 9999).value, 1000);
    EXPECT_EQ(ReadWholeInput("0012", 1, 9999).value, 12);
    EXPECT_EQ(ReadWholeInput("99999999999999999999999", 1, 9999).kind, WholeInput::OutOfRange);
    EXPECT_EQ(SyntheticOdds(0).raw(), 0);
    EXPECT_EQ(FormatOneDecimal(Currency::fromRaw(123000)), "12.3");
    EXPECT_EQ(FormatOneDecimal(Currency()), "0.0");
    EXPECT_THROW(StakeTimesOdds(Currency::fromInt(900000000000000), Currency::fromInt(100)), std::exception);
}

}  // namespace
}  // namespace kestrova::test
