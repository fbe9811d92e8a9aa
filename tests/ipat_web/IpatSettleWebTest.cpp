// Unknown purchase outcomes against the stand-in IPAT site: a purchase the site records after the
// program gave up waiting, a crash right after the submit, a receipt of fewer bets than sent, the
// balance page's evidence in the question, and rows outside an unanswered pass. Each ends with the
// ledger proof: the ledger's bets are the purchase-list file's rows and nothing was bought twice.
#include <gtest/gtest.h>

#include "VoteWebFixture.h"
#include "ipat/IpatJournal.h"
#include "ipat/IpatJournalSave.h"

namespace kestrova::test {
namespace {

std::string yenText(long long yen) { return FormatThousands(Currency::fromInt(yen)) + "円"; }

long long totalOf(const std::vector<Bet>& bets, size_t first, size_t count) {
    long long total = 0;
    for (size_t i = first; i < first + count && i < bets.size(); ++i) total += bets[i].units * 100;
    return total;
}

std::string replaced(std::string text, const std::string& marker, const std::string& value) {
    const size_t at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), value);
    return text;
}

class IpatSettleWebTest : public IpatVoteWebTest {
protected:
    void SetUp() override {
        IpatVoteWebTest::SetUp();
        IpatVoteMode = 0;
    }
    static JournalPass onlyPass() {
        const auto passes = IpatJournal::Default().passes();
        EXPECT_EQ(passes.size(), 1u);
        return passes.empty() ? JournalPass{} : passes.front();
    }
};

// The site holds the purchase past the page time-out and records it a second later. The question
// comes only after the request was ended and the settle time passed, while the dialog counts
// down; answered from the ledger at that moment, nothing is bought twice.
TEST_F(IpatSettleWebTest, PurchaseRecordedAfterTheTimeOutIsAskedAboutOnceSettled) {
    auto bets = mixedBets();
    bets.resize(60);
    fill(bets);
    IpatSettleSec = 3;
    Suite().ipat->set("receipt_delay", std::to_string(kHangTimeouts.pageMs + 1000));
    std::vector<std::string> shown;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (IpatDlgForm) shown.push_back(IpatDlgForm->message().toStdString());
    });
    probe.start(200);
    vote();
    probe.stop();
    siteNormal();

    ASSERT_EQ(questions, 1) << ::testing::PrintToString(boxTexts());
    const JournalPass pass = onlyPass();
    EXPECT_NE(questionTexts[0].find("送信 " + pass.submitted), std::string::npos) << questionTexts[0];
    ASSERT_EQ(Suite().ipat->ledger().purchases().size(), 1u);
    EXPECT_EQ(pass.state, JournalState::Bought);
    EXPECT_EQ(pass.receipt, Suite().ipat->ledger().purchases()[0].receipt);
    const std::string countdown = replaced(kSettleWaitText, "%1", pass.submitted);
    const auto waiting = std::find_if(shown.begin(), shown.end(), [&](const std::string& t) {
        return t.rfind(countdown.substr(0, countdown.find("%2")), 0) == 0;
    });
    EXPECT_NE(waiting, shown.end()) << ::testing::PrintToString(shown);
    EXPECT_EQ(listFile().size(), 50u);
    finishAndProve(60);
    EXPECT_EQ(Suite().ipat->ledger().purchases().size(), 2u);
}

// The program is killed right after the submit (its pass left "submitting") and restarted at
// once: start-up recovery asks only when the settle time since the submit has passed, and its
// question shows the submit time.
TEST_F(IpatSettleWebTest, RestartRightAfterTheSubmitAsksOnceSettled) {
    auto bets = mixedBets();
    bets.resize(60);
    fill(bets);
    Suite().ipat->set("receipt_delay", std::to_string(kHangTimeouts.pageMs + 1000));
    IpatSettleSec = 0;
    answerUnknown = false;
    vote();
    siteNormal();
    ASSERT_EQ(questions, 1);
    JournalPass pass = onlyPass();
    ASSERT_EQ(pass.state, JournalState::Unknown);
    // What the crash leaves: the pass as it was written before the submit.
    const std::string file = IpatJournal::Default().folder() + "/" + pass.id + ".pass";
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    text = replaced(text, "state\tunknown", "state\tsubmitting");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }
    ASSERT_EQ(onlyPass().state, JournalState::Submitting);

    // The restart: start-up recovery, then the next vote of the bet window. The site records the
    // purchase when its delay ends; the settle time outlasts that, as a real site records it at the
    // submit.
    IpatSettleSec = (kHangTimeouts.pageMs + 1000) / 1000 + 2;
    answerUnknown = true;
    questions = 0;
    questionTexts.clear();
    questionTimes.clear();
    IpatJournal journal = IpatJournal::Default();
    std::vector<std::string> errors;
    EXPECT_EQ(journal.recover(&SaveJournalPass, errors), 0);
    QtIpatVoteRunner restarted{&registry, &grid, {}, kVoteTimeouts};
    area.cmdIpatGo_Click(restarted);
    flush();
    ASSERT_GE(questions, 1);
    EXPECT_GE(questionTimes[0], pass.submittedAt + IpatSettleSec);
    EXPECT_NE(questionTexts[0].find("送信 " + pass.submitted), std::string::npos) << questionTexts[0];
    JournalPass answered;
    ASSERT_TRUE(journal.find(pass.id, answered));
    EXPECT_EQ(answered.state, JournalState::Bought);
    ASSERT_FALSE(Suite().ipat->ledger().purchases().empty());
    EXPECT_EQ(answered.receipt, Suite().ipat->ledger().purchases()[0].receipt);
    EXPECT_EQ(Suite().ipat->ledger().purchases().size(), 2u);
    finishAndProve(60);
}

// The site accepts 49 of 50 bets: the question lists the pass's bets, the ones ticked from the
// ledger are saved under the receipt, the 50th and the ten rows outside the pass vote next, once.
TEST_F(IpatSettleWebTest, ReceiptOfFewerBetsIsAnsweredPerBet) {
    auto bets = mixedBets();
    bets.resize(60);
    fill(bets);
    Suite().ipat->set("receipt_fewer", "1");
    vote();
    siteNormal();
    ASSERT_EQ(questions, 1) << ::testing::PrintToString(boxTexts());
    const auto first = Suite().ipat->ledger().purchases();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(first[0].bets.size(), 49u);
    EXPECT_NE(questionTexts[0].find("IPATの受付ベット数は 49件でした（送信 50件）。"), std::string::npos) << questionTexts[0];
    EXPECT_EQ(offeredReceipt, first[0].receipt);
    EXPECT_EQ(listFile().size(), 49u);
    EXPECT_EQ(unvotedRows(), 11);
    EXPECT_EQ(ledgerBets(), listBets());

    vote();
    const auto all = Suite().ipat->ledger().purchases();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].bets.size(), 11u);
    EXPECT_EQ(questions, 1);
    finishAndProve(60, 0);
}

// After the settle time the balance page tells how much the day's purchases rose beyond the passes
// known bought: the pass's total when the site bought it (and "not bought" then asks again, naming
// the figures), nothing when it did not.
TEST_F(IpatSettleWebTest, BalanceEvidenceInTheQuestion) {
    auto bets = mixedBets();
    bets.resize(8);
    const long long total = totalOf(bets, 0, 8);
    struct Case {
        const char* name;
        const char* value;
        bool bought;
    } cases[] = {{"receipt_no_h2", "1", true}, {"hang", "/pw_070_i.cgi", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fill(bets);
        sayNotBought = true;
        confirmNotBought = false;
        Suite().ipat->set(c.name, c.value);
        vote();
        siteNormal();
        ASSERT_EQ(questions, 1) << ::testing::PrintToString(boxTexts());
        const std::string& q = questionTexts[0];
        if (c.bought) {
            EXPECT_NE(q.find(replaced(replaced(ipat_vote_text::kBalanceRose, "%1", yenText(total)), "%2", yenText(total))),
                      std::string::npos)
                << q;
            ASSERT_EQ(checkTexts.size(), 1u);
            EXPECT_EQ(checkTexts[0], replaced(replaced(ipat_vote_text::kNotBoughtCheck, "%1", yenText(total)),
                                              "%2", yenText(total)));
            // Not confirmed: the pass is still unknown and its rows locked.
            EXPECT_EQ(onlyPass().state, JournalState::Unknown);
        } else {
            EXPECT_NE(q.find(replaced(ipat_vote_text::kBalanceSame, "%1", yenText(total))), std::string::npos) << q;
            EXPECT_TRUE(checkTexts.empty());
            EXPECT_EQ(onlyPass().state, JournalState::NotBought);
        }
        EXPECT_EQ(unvotedRows(), 8);
        sayNotBought = false;
        finishAndProve(8);
        EXPECT_EQ(Suite().ipat->ledger().purchases().size(), 1u);
        TearDown();
    }
}

// A pass left unanswered locks only its own rows: the next vote refuses them with their message
// and votes the rest; once answered, everything is in the list once.
TEST_F(IpatSettleWebTest, RowsOutsideAnUnansweredPassStillVote) {
    auto bets = mixedBets();
    bets.resize(60);
    fill(bets);
    Suite().ipat->set("receipt_no_h2", "1");
    answerUnknown = false;
    vote();
    siteNormal();
    EXPECT_EQ(unvotedRows(), 60);
    vote();
    const auto texts = boxTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), ipat_vote_text::kLocked), 1);
    const auto purchases = Suite().ipat->ledger().purchases();
    ASSERT_EQ(purchases.size(), 2u);
    EXPECT_EQ(purchases[1].bets.size(), 10u);
    EXPECT_EQ(unvotedRows(), 50);
    answerUnknown = true;
    finishAndProve(60, 1);
    EXPECT_EQ(Suite().ipat->ledger().purchases().size(), 2u);
}

}  // namespace
}  // namespace kestrova::test
