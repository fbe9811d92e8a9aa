// How a vote ends on the stand-in IPAT site: whatever ends it (a log-in refused after the user
// answered "bought", closed hours during the settle wait, a per-bet answer, rows left out, a
// journal that cannot record a purchase), what it bought is shown in the bet window right after
// the vote and is in the purchase-list file before the box that reports the end. Each ends with
// the ledger proof: the ledger's bets are the purchase-list file's rows and nothing was bought twice.
#include <gtest/gtest.h>

#include "VoteWebFixture.h"
#include "ipat/IpatJournal.h"
#include "ipat/VoteOutcome.h"
#include "ipat/VoteReceipts.h"

namespace kestrova::test {
namespace {

std::string yenText(long long yen) { return FormatThousands(Currency::fromInt(yen)) + "円"; }

std::string replaced(std::string text, const std::string& marker, const std::string& value) {
    const size_t at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), value);
    return text;
}

const char* const kClosedBox = "IPAT投票受付時間外です";
const char* const kLoginBox = "IPATログインエラー発生しました。";

class IpatVoteEndWebTest : public IpatVoteWebTest {
protected:
    void SetUp() override {
        IpatVoteWebTest::SetUp();
        IpatVoteMode = 0;
        listRowsAtBox.clear();
        // How many rows the purchase-list file held when each box was shown.
        boxes.respond = [this](const std::string& text, int r) {
            listRowsAtBox.emplace_back(text, listFile().size());
            return answer(text, r);
        };
    }
    // Rows first..last (1-based) show "済" with the receipt.
    void expectVoted(int first, int last, const std::string& receipt) {
        for (int r = first; r <= last; ++r) {
            EXPECT_EQ(grid.text(r, kVoteMark), "済") << r;
            EXPECT_EQ(grid.text(r, kReceipt), receipt) << r;
            EXPECT_FALSE(grid.text(r, kVoteTime).empty()) << r;
        }
    }
    // The rows the purchase-list file held when the box was shown (the last such box); -1: never shown.
    long long rowsAtBox(const std::string& text) const {
        long long n = -1;
        for (const auto& [shown, rows] : listRowsAtBox)
            if (shown == text) n = static_cast<long long>(rows);
        return n;
    }
    static JournalPass passOf(const std::string& id) {
        JournalPass p;
        EXPECT_TRUE(IpatJournal::Default().find(id, p)) << id;
        return p;
    }
    // A pass of 50 bets is bought by the site while its receipt cannot be read, and the user
    // cancels the question: 60 rows stay unvoted.
    void unknownFirstPass() {
        auto bets = mixedBets();
        bets.resize(60);
        fill(bets);
        Suite().ipat->set("receipt_no_h2", "1");
        answerUnknown = false;
        vote();
        siteNormal();
        answerUnknown = true;
        ASSERT_EQ(Suite().ipat->ledger().purchases().size(), 1u);
        ASSERT_EQ(unvotedRows(), 60);
    }

    std::vector<std::pair<std::string, size_t>> listRowsAtBox;
};

// "bought" answered at the start of a vote whose log-in then fails. The window shows the
// 50 rows "済" with the receipt right after the failing vote, the file holds them before the box
// that reports the failure, and the next vote buys only the 10 rows left.
TEST_F(IpatVoteEndWebTest, BoughtAnswerIsKeptWhenTheLogInThenFails) {
    struct Case {
        const char* name;
        std::function<void()> fault;
        const char* box;
    } cases[] = {
        {"closed hours", [] { Suite().ipat->set("closed", "1"); }, kClosedBox},
        {"A-PAT hours", [] { Suite().ipat->set("apat_closed", "1"); }, kClosedBox},
        {"wrong PIN", [] { IpatAnNo = "0000"; }, kLoginBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_NO_FATAL_FAILURE(unknownFirstPass());
        const std::string receipt = Suite().ipat->ledger().purchases()[0].receipt;
        c.fault();
        vote();
        EXPECT_EQ(questions, 2);  // cancelled in the first vote, answered in this one
        ASSERT_FALSE(boxTexts().empty());
        EXPECT_EQ(boxTexts().back(), c.box);
        EXPECT_EQ(unvotedRows(), 10);
        expectVoted(1, 50, receipt);
        EXPECT_EQ(listFile().size(), 50u);
        EXPECT_EQ(rowsAtBox(c.box), 50);
        EXPECT_EQ(ledgerBets(), listBets());
        const auto passes = IpatJournal::Default().passes();
        ASSERT_EQ(passes.size(), 1u);
        EXPECT_EQ(passes[0].state, JournalState::Bought);
        EXPECT_TRUE(passes[0].saved);
        EXPECT_EQ(Suite().ipat->ledger().purchases().size(), 1u);

        siteNormal();
        finishAndProve(60, 1);
        EXPECT_EQ(Suite().ipat->ledger().purchases().size(), 2u);
        TearDown();
    }
}

// Pass 1 (50 bets) is bought and its receipt read; pass 2 hangs and, during the settle
// wait, IPAT's entry turns to its closed-hours page. The failed balance read shows no box, the
// question about pass 2 is still asked (without figures), pass 1 is in the window and the file
// before the closed-hours box, which comes last.
TEST_F(IpatVoteEndWebTest, PassBoughtBeforeAHeldPassIsKeptWhenTheSiteClosesDuringTheSettle) {
    auto bets = mixedBets();
    bets.resize(60);
    fill(bets);
    IpatSettleSec = 2;
    Suite().ipat->set("receipt_hang_from", "2");
    bool closed = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const std::string waiting = std::string(kSettleWaitText).substr(0, std::string(kSettleWaitText).find('\n'));
        if (!closed && IpatDlgForm && IpatDlgForm->message().toStdString().rfind(waiting, 0) == 0) {
            Suite().ipat->set("closed", "1");
            closed = true;
        }
    });
    probe.start(50);
    vote();
    probe.stop();
    ASSERT_TRUE(closed);
    const auto purchases = Suite().ipat->ledger().purchases();
    ASSERT_EQ(purchases.size(), 2u);
    ASSERT_EQ(questions, 1) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(questionTexts[0].find("IPATの当日購入額"), std::string::npos) << questionTexts[0];
    // Right after the vote: both passes shown "済" with their receipts, and in the file.
    EXPECT_EQ(unvotedRows(), 0);
    expectVoted(1, 50, purchases[0].receipt);
    expectVoted(51, 60, purchases[1].receipt);
    EXPECT_EQ(listFile().size(), 60u);
    EXPECT_EQ(ledgerBets(), listBets());
    const auto texts = boxTexts();
    // The closed-hours box comes last and names both passes: the first by IPAT's receipt, the
    // second as the user answered it.
    const std::string end = std::string(kClosedBox) + "\r\n\r\n" + ipat_vote_text::kBoughtBeforeStop +
                            "\r\n" + "受付番号：" + purchases[0].receipt + " 受付時刻：" + purchases[0].time +
                            " 受付ベット数：50 購入金額：" + yenText(purchases[0].totalYen) + "\r\n" +
                            "受付番号：" + purchases[1].receipt + " 受付ベット数：10 購入金額：" +
                            yenText(purchases[1].totalYen) + "\r\n合計 受付ベット数：60 購入金額：" +
                            yenText(purchases[0].totalYen + purchases[1].totalYen);
    EXPECT_EQ(texts.back(), end);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind(kClosedBox, 0) == 0; }),
              1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(ipat_text::kOutcomeUnknown)), 1);
    // Only the vote question, the unknown outcome, the question and its follow-up, the end.
    EXPECT_EQ(texts.size(), 5u) << ::testing::PrintToString(texts);
    EXPECT_EQ(rowsAtBox(ipat_text::kOutcomeUnknown), 50);
    EXPECT_EQ(rowsAtBox(end), 60);
    EXPECT_EQ(panelRefreshes, 1);
    siteNormal();
    finishAndProve(60, 0);
}

// The per-bet answer. Nothing ticked while the balance rose by the pass's total asks the
// same second confirmation as "いいえ"; "no" leaves the pass unknown and its rows locked.
TEST_F(IpatVoteEndWebTest, NothingTickedIsNotBoughtAndIsWeighedAgainstTheBalance) {
    const long long total = fillEightUnderAnUncountedReceipt();
    allBought = false;
    confirmNotBought = false;
    tickAnswer = NothingTicked;
    vote();
    siteNormal();
    ASSERT_EQ(betQuestions.size(), 1u);
    ASSERT_EQ(checkTexts.size(), 1u);
    EXPECT_EQ(checkTexts[0], replaced(replaced(ipat_vote_text::kNotBoughtCheck, "%1", yenText(total)), "%2",
                                      yenText(total)));
    const auto passes = IpatJournal::Default().passes();
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].state, JournalState::Unknown);
    EXPECT_EQ(unvotedRows(), 8);
    EXPECT_TRUE(IpatJournal::Default().isLocked(kRace, "0", "01", "100"));

    allBought = true;
    confirmNotBought = true;
    tickAnswer = {};
    finishAndProve(8);
    EXPECT_EQ(Suite().ipat->ledger().purchases().size(), 1u);
}

// A receipt of 49 of 50 bets answered with 48 ticks asks once more, naming both figures;
// "no" opens the list again with the 48 ticks, and the 49th tick settles it.
TEST_F(IpatVoteEndWebTest, TicksThatAreNotTheReceiptsCountAreAskedAgain) {
    auto bets = mixedBets();
    bets.resize(60);
    fill(bets);
    Suite().ipat->set("receipt_fewer", "1");
    tickAnswer = [this](const BetQuestion& q) {
        BetChoice c = ledgerChoice(q);
        if (betQuestions.size() == 1) {
            // One bought bet left unticked.
            const auto it = std::find(c.bought.begin(), c.bought.end(), true);
            if (it != c.bought.end()) *it = false;
        }
        return c;
    };
    vote();
    siteNormal();
    ASSERT_EQ(betQuestions.size(), 2u) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(betQuestions[0].counted, 49);
    EXPECT_TRUE(betQuestions[0].ticked.empty());
    EXPECT_EQ(std::count(betQuestions[1].ticked.begin(), betQuestions[1].ticked.end(), true), 48);
    const std::string asked = replaced(replaced(ipat_vote_text::kTickCount, "%1", "49"), "%2", "48");
    const auto texts = boxTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), asked), 1) << ::testing::PrintToString(texts);
    const auto purchases = Suite().ipat->ledger().purchases();
    ASSERT_EQ(purchases.size(), 1u);
    expectVoted(1, 1, purchases[0].receipt);
    EXPECT_EQ(listFile().size(), 49u);
    EXPECT_EQ(unvotedRows(), 11);
    finishAndProve(60, 1);
}

// A vote that left locked rows out and bought the rest reports it as complete: the
// completion box with the receipt and a line naming the rows left out, one side-panel refresh,
// the contest offer.
TEST_F(IpatVoteEndWebTest, VoteThatLeftLockedRowsOutReportsWhatItBought) {
    ASSERT_NO_FATAL_FAILURE(unknownFirstPass());
    answerUnknown = false;
    panelRefreshes = 0;
    contestOffers = 0;
    vote();
    const auto purchases = Suite().ipat->ledger().purchases();
    ASSERT_EQ(purchases.size(), 2u);
    EXPECT_EQ(purchases[1].bets.size(), 10u);
    expectVoted(51, 60, purchases[1].receipt);
    ASSERT_FALSE(boxTexts().empty());
    const std::string last = boxTexts().back();
    EXPECT_EQ(last.rfind("投票が完了しました。\r\n受付番号：" + purchases[1].receipt, 0), 0u) << last;
    EXPECT_NE(last.find(replaced(ipat_vote_text::kLeftOutLine, "%1", "50")), std::string::npos) << last;
    EXPECT_EQ(panelRefreshes, 1);
    EXPECT_EQ(contestOffers, 1);
    answerUnknown = true;
    finishAndProve(60, 1);
}

// The journal cannot record the pass as bought (a full disk). The rows are marked and
// written all the same, a box at the end names the pass and what to check; at the next vote the
// pass is asked about, "bought" with its receipt writes nothing twice, and rows identical to the
// pass's bets added since are voted, not taken for the bought ones.
TEST_F(IpatVoteEndWebTest, FailedBoughtWriteInTheJournalIsShownAndNeverWritesTwice) {
    auto bets = mixedBets();
    bets.resize(8);
    fill(bets);
    runner.journal().setWriteFault([](const JournalPass& p) { return p.state == JournalState::Bought; });
    vote();
    runner.journal().setWriteFault({});
    const auto purchases = Suite().ipat->ledger().purchases();
    ASSERT_EQ(purchases.size(), 1u);
    expectVoted(1, 8, purchases[0].receipt);
    EXPECT_EQ(listFile().size(), 8u);
    const auto passes = IpatJournal::Default().passes();
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].state, JournalState::Submitting);
    const std::string named =
        replaced(replaced(replaced(ipat_vote_text::kJournalWriteFailed, "%1", passes[0].id), "%2",
                          IpatJournal::Default().folder()),
                 "%3", ipat_vote_text::kJournalListSaved);
    const auto texts = boxTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), named), 1) << ::testing::PrintToString(texts);

    // Two more rows, the same bets as the pass's first two.
    grid.setRows(11);
    for (int r = 9; r <= 10; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const std::string v = c == kNo ? std::to_string(r)
                                  : c == kVoteState ? "0"
                                  : (c == kVoteMark || c == kDelete || c >= kAccount) ? ""
                                                                                       : grid.text(r - 8, c);
            grid.setText(r, c, v);
        }
    answerReceipt = purchases[0].receipt;
    questions = 0;
    vote();
    EXPECT_EQ(questions, 1);
    const JournalPass answered = passOf(passes[0].id);
    EXPECT_EQ(answered.state, JournalState::Bought);
    EXPECT_TRUE(answered.saved);
    const auto all = Suite().ipat->ledger().purchases();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].bets.size(), 2u);
    expectVoted(9, 10, all[1].receipt);
    EXPECT_TRUE(IpatJournal::Default().unknown(kRace).empty());
    finishAndProve(10, 0);
}

}  // namespace
}  // namespace kestrova::test
