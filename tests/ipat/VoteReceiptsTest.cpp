// What the box that ends an IPAT vote says of the passes it bought: the completion box names each
// pass's receipt and then the total; a vote that stopped after buying adds the passes bought to
// the message that tells why it stopped and how many bets stay in the list unvoted; a vote that
// bought nothing keeps its message as it was.
#include <gtest/gtest.h>

#include <functional>

#include "ipat/IpatGlobals.h"
#include "ipat/VoteOutcome.h"
#include "ipat/VoteReceipts.h"

namespace kestrova::test {
namespace {

const PassReceipt kFirst{"受付番号：0001 受付時刻：11:00:05 受付ベット数：50", "0001", 50, 12300};
const PassReceipt kSecond{"受付番号：0002 受付時刻：11:00:07 受付ベット数：50", "0002", 50, 5000};
const std::string kFirstLine = "受付番号：0001 受付時刻：11:00:05 受付ベット数：50 購入金額：12,300円";
const std::string kSecondLine = "受付番号：0002 受付時刻：11:00:07 受付ベット数：50 購入金額：5,000円";
const std::string kBought = "この投票で購入されたのは次の分です。\r\n";
const std::string kClosed = "IPAT投票受付時間外です";
const std::string kLeft34 =
    "残りの34件（3,400円）の買い目は購入されていません。未投票のまま買い目リストに残っています。";

// The boxes a vote's end shows, as the vote runner shows them: the end's boxes, then for a
// completed vote the completion box.
std::vector<std::string> endBoxes(VoteOutcome& outcome) {
    const bool complete = outcome.takeCompleted();
    if (!complete) outcome.nameBought();
    std::vector<std::string> boxes = outcome.takeBoxes(true);
    if (complete) boxes.push_back(CompletionText(outcome.receipts(), IpatRcptText));
    return boxes;
}

TEST(VoteReceiptsTest, EveryEndOfAVoteNamesThePassesItBought) {
    struct Case {
        const char* name;
        std::function<void(VoteOutcome&)> vote;
        std::vector<std::string> boxes;  // at the end of the vote
    } cases[] = {
        {"one pass complete",
         [](VoteOutcome& o) {
             o.bought("p1", kFirst);
             o.complete();
         },
         {"投票が完了しました。\r\n" + kFirstLine}},
        {"two passes complete",
         [](VoteOutcome& o) {
             o.bought("p1", kFirst);
             o.bought("p2", kSecond);
             o.complete();
         },
         {"投票が完了しました。\r\n" + kFirstLine + "\r\n" + kSecondLine +
          "\r\n合計 受付ベット数：100 購入金額：17,300円"}},
        {"the second pass refused by the limit",
         [](VoteOutcome& o) {
             o.bought("p1", kFirst);
             o.report(ipat_text::kLimitMessage);
         },
         {std::string(ipat_text::kLimitMessage) + "\r\n\r\n" + kBought + kFirstLine}},
        {"an error after a pass bought",
         [](VoteOutcome& o) {
             o.bought("p1", kFirst);
             o.report(ipat_text::kVoteRefused);
         },
         {std::string(ipat_text::kVoteRefused) + "\r\n\r\n" + kBought + kFirstLine}},
        {"closed hours after two passes, with the log-in's own box before",
         [](VoteOutcome& o) {
             o.bought("p1", kFirst);
             o.bought("p2", kSecond);
             o.report(ipat_text::kClosed);
             o.fail(kClosed);
         },
         {ipat_text::kClosed, kClosed + "\r\n\r\n" + kBought + kFirstLine + "\r\n" + kSecondLine +
                                  "\r\n合計 受付ベット数：100 購入金額：17,300円"}},
        {"the user's no after a pass bought (the unknown outcome's box shown before the question)",
         [](VoteOutcome& o) {
             o.bought("p1", kFirst);
             o.report(ipat_text::kOutcomeUnknown);
             o.takeBoxes(false);
         },
         {kBought + kFirstLine}},
        {"a receipt text with blanks around it, and a pass answered bought without one",
         [](VoteOutcome& o) {
             o.bought("p1", {" 受付番号：0005 受付時刻：11:00:05 受付ベット数：3\n", "0005", 3, 300});
             o.bought("p2", {"", "0007", 48, 4800});
         },
         {kBought + "受付番号：0005 受付時刻：11:00:05 受付ベット数：3 購入金額：300円\r\n" +
          "受付番号：0007 受付ベット数：48 購入金額：4,800円\r\n合計 受付ベット数：51 購入金額：5,100円"}},
        {"a pass named twice is named once, as last told",
         [](VoteOutcome& o) {
             o.bought("p1", {"", "0001", 50, 100});
             o.bought("p1", kFirst);
             o.report(ipat_text::kLimitMessage);
         },
         {std::string(ipat_text::kLimitMessage) + "\r\n\r\n" + kBought + kFirstLine}},
        {"the limit after the first pass, 34 bets left: they are said to stay in the list unvoted",
         [](VoteOutcome& o) {
             o.bought("p1", kFirst);
             o.unbought(34, 3400);
             o.report(ipat_text::kLimitMessage);
         },
         {std::string(ipat_text::kLimitMessage) + "\r\n\r\n" + kBought + kFirstLine + "\r\n\r\n" + kLeft34}},
        {"the user's no after a pass bought, 10 bets left",
         [](VoteOutcome& o) {
             o.bought("p1", kFirst);
             o.unbought(10, 1234500);
         },
         {kBought + kFirstLine +
          "\r\n\r\n残りの10件（1,234,500円）の買い目は購入されていません。未投票のまま買い目リストに残っています。"}},
        {"the member's limit with 70 bets of 100 yen left",
         [](VoteOutcome& o) {
             o.bought("p1", kFirst);
             o.unbought(70, 7000);
             o.report(ipat_text::kLimitMessage);
         },
         {std::string(ipat_text::kLimitMessage) + "\r\n\r\n" + kBought + kFirstLine +
          "\r\n\r\n残りの70件（7,000円）の買い目は購入されていません。未投票のまま買い目リストに残っています。"}},
        {"one bet of 9,999,900 yen left",
         [](VoteOutcome& o) {
             o.bought("p1", kFirst);
             o.unbought(1, 9999900);
         },
         {kBought + kFirstLine +
          "\r\n\r\n残りの1件（9,999,900円）の買い目は購入されていません。未投票のまま買い目リストに残っています。"}},
        {"completed: nothing is left to name",
         [](VoteOutcome& o) {
             o.bought("p1", kFirst);
             o.unbought(0, 0);
             o.complete();
         },
         {"投票が完了しました。\r\n" + kFirstLine}},
        {"nothing bought: the message as it was",
         [](VoteOutcome& o) {
             o.unbought(8, 800);
             o.report(ipat_text::kLimitMessage);
         },
         {ipat_text::kLimitMessage}},
        {"nothing bought, nothing to say", [](VoteOutcome&) {}, {}},
        {"a pass of an earlier vote answered bought names nothing",
         [](VoteOutcome& o) {
             o.bought("p0");
             o.fail(kClosed);
         },
         {kClosed}},
    };
    IpatJournal journal{""};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoteOutcome outcome(journal);
        outcome.start({});
        c.vote(outcome);
        EXPECT_EQ(endBoxes(outcome), c.boxes);
        // The next vote starts with nothing bought.
        outcome.start({});
        EXPECT_TRUE(outcome.receipts().empty());
    }
}

}  // namespace
}  // namespace kestrova::test
