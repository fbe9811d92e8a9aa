// The box that ends a vote on the stand-in IPAT site names every pass the vote bought (its
// receipt as IPAT gave it, its bets and its yen), also when the vote stopped part way, and the
// side panel is asked to read IPAT again after every vote that bought anything.
#include <gtest/gtest.h>

#include "VoteWebFixture.h"
#include "ipat/AnswerWeighing.h"
#include "ipat/VoteReceipts.h"

namespace kestrova::test {
namespace {

class VoteReceiptsWebTest : public IpatVoteWebTest {
protected:
    void SetUp() override {
        IpatVoteWebTest::SetUp();
        IpatVoteMode = 0;
        panelRefreshes = 0;
        contestOffers = 0;
    }
    // A purchase's line as the end box gives it: IPAT's receipt text, then its yen.
    static std::string lineOf(const sites::LedgerPurchase& p) {
        return "受付番号：" + p.receipt + " 受付時刻：" + p.time + " 受付ベット数：" +
               std::to_string(p.bets.size()) + " 購入金額：" + YenText(p.totalYen);
    }
};

// 60 bets, and a purchase limit that the first pass (50 bets) reaches: the second pass is refused.
// The limit's box names the first pass, which the window and the file hold, and the 10 bets left
// in the list unvoted with their yen; the side panel is refreshed; no contest entry is offered for a vote that
// did not complete.
TEST_F(VoteReceiptsWebTest, LimitInTheSecondPassNamesTheFirstPass) {
    auto bets = mixedBets();
    bets.resize(60);
    long long firstPass = 0;
    for (int i = 0; i < 50; ++i) firstPass += bets[i].units * 100;
    fill(bets);
    Suite().ipat->set("limit_yen", std::to_string(firstPass));
    votePatiently();
    const auto purchases = Suite().ipat->ledger().purchases();
    ASSERT_EQ(purchases.size(), 1u) << ::testing::PrintToString(boxTexts());
    ASSERT_EQ(purchases[0].bets.size(), 50u);
    EXPECT_EQ(unvotedRows(), 10);
    EXPECT_EQ(listFile().size(), 50u);
    long long left = 0;
    for (int i = 50; i < 60; ++i) left += bets[i].units * 100;
    ASSERT_FALSE(boxTexts().empty());
    EXPECT_EQ(boxTexts().back(),
              std::string(ipat_text::kLimitMessage) + "\r\n\r\n" +
                  "この投票で購入されたのは次の分です。\r\n" + lineOf(purchases[0]) + "\r\n\r\n残りの10件（" +
                  YenText(left) + "）の買い目は購入されていません。未投票のまま買い目リストに残っています。")
        << ::testing::PrintToString(boxTexts());
    // The limit's message is shown once, with the passes bought.
    const auto texts = boxTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(ipat_text::kLimitMessage)), 0);
    EXPECT_EQ(panelRefreshes, 1);
    EXPECT_EQ(contestOffers, 0);
}

// 100 bets in two passes: the completion box names both receipts, then the total.
TEST_F(VoteReceiptsWebTest, CompletionOfTwoPassesNamesBothAndTheTotal) {
    auto bets = mixedBets();
    bets.resize(100);
    fill(bets);
    votePatiently();
    const auto purchases = Suite().ipat->ledger().purchases();
    ASSERT_EQ(purchases.size(), 2u) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(unvotedRows(), 0);
    const long long total = purchases[0].totalYen + purchases[1].totalYen;
    ASSERT_FALSE(boxTexts().empty());
    EXPECT_EQ(boxTexts().back(), "投票が完了しました。\r\n" + lineOf(purchases[0]) + "\r\n" +
                                     lineOf(purchases[1]) + "\r\n合計 受付ベット数：100 購入金額：" +
                                     YenText(total));
    EXPECT_EQ(panelRefreshes, 1);
    EXPECT_EQ(contestOffers, 1);
}

// The first pass is bought; the second's receipt never comes and the user answers "not bought".
// After the unknown outcome's box and the question, the vote's last box names the first pass.
TEST_F(VoteReceiptsWebTest, NotBoughtAnswerAfterAFirstPassEndsNamingIt) {
    auto bets = mixedBets();
    bets.resize(60);
    fill(bets);
    Suite().ipat->set("receipt_hang_from", "2");
    sayNotBought = true;
    vote();
    const auto purchases = Suite().ipat->ledger().purchases();
    ASSERT_GE(purchases.size(), 1u);
    ASSERT_EQ(questions, 1) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(unvotedRows(), 10);
    const auto texts = boxTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(ipat_text::kOutcomeUnknown)), 1);
    long long left = 0;
    for (int i = 50; i < 60; ++i) left += bets[i].units * 100;
    EXPECT_EQ(texts.back(),
              std::string(ipat_vote_text::kBoughtBeforeStop) + "\r\n" + lineOf(purchases[0]) + "\r\n\r\n残りの10件（" +
                  YenText(left) + "）の買い目は購入されていません。未投票のまま買い目リストに残っています。")
        << ::testing::PrintToString(texts);
    EXPECT_EQ(panelRefreshes, 1);
    EXPECT_EQ(contestOffers, 0);
}

// A vote that bought nothing ends with the site's message alone and refreshes nothing.
TEST_F(VoteReceiptsWebTest, LimitInTheFirstPassBuysNothingAndSaysSoAlone) {
    auto bets = mixedBets();
    bets.resize(8);
    fill(bets);
    Suite().ipat->set("limit_yen", "100");
    votePatiently();
    EXPECT_TRUE(Suite().ipat->ledger().purchases().empty());
    ASSERT_FALSE(boxTexts().empty());
    EXPECT_EQ(boxTexts().back(), ipat_text::kLimitMessage);
    EXPECT_EQ(panelRefreshes, 0);
}

}  // namespace
}  // namespace kestrova::test
