// Voting a purchase list on the stand-in IPAT site in Qt WebEngine, through the bet window's
// purchase list and the real vote runner: the automatic vote in passes of 50, confirm voting, the
// ledger proof that no fault makes a bet bought twice or lost, and re-entrancy during a wait.
#include <gtest/gtest.h>

#include <QScreen>
#include <fstream>
#include <iterator>

#include "VoteWebFixture.h"
#include "core/ProgramClock.h"
#include "ipat/IpatAccounts.h"
#include "racefiles/BoughtRows.h"
#include "ui/common/OwnedWindow.h"

namespace kestrova::test {
namespace {

TEST_F(IpatVoteWebTest, AutomaticVoteOf120BetsInThreePurchases) {
    const auto bets = mixedBets();
    ASSERT_EQ(bets.size(), 120u);
    fill(bets);
    IpatVoteMode = 0;
    votePatiently();
    const auto purchases = Suite().ipat->ledger().purchases();
    ASSERT_EQ(purchases.size(), 3u) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(purchases[0].bets.size(), 50u);
    EXPECT_EQ(purchases[1].bets.size(), 50u);
    EXPECT_EQ(purchases[2].bets.size(), 20u);
    EXPECT_EQ(Suite().ipat->ledger().resubmitted(), 0);
    EXPECT_EQ(Suite().ipat->ledger().votePages(), 3);
    // The bets bought are the list's, in list order.
    std::vector<LedgerBet> want;
    for (const auto& b : bets) want.push_back(ledgerBet(b.siki, b.kumi, std::to_string(b.units * 100)));
    EXPECT_EQ(Suite().ipat->ledger().bets(), want);
    // The account with the purchase's IPAT day (Japan's date of the moment its pass was sent) and
    // the slot's member tag.
    const auto passes = IpatJournal::Default().passes();
    ASSERT_EQ(passes.size(), 3u);
    for (int r = 1; r <= 120; ++r) {
        EXPECT_EQ(grid.text(r, kVoteMark), "済") << r;
        EXPECT_EQ(grid.text(r, kReceipt), purchases[(r - 1) / 50].receipt) << r;
        const JournalPass& pass = passes[(r - 1) / 50];
        EXPECT_EQ(grid.text(r, kAccount),
                  PurchaseAccountCell("1", JapanDayKey(static_cast<std::time_t>(pass.submittedAt)),
                                      ipat_account::MemberTag("1")))
            << r;
        EXPECT_FALSE(grid.text(r, kVoteTime).empty()) << r;
    }
    EXPECT_EQ(listFile().size(), 120u);
    ASSERT_FALSE(boxes.shown().empty());
    // The completion box names every purchase, then the total.
    const std::string last = boxes.shown().back().text;
    std::string named = "投票が完了しました。";
    for (const auto& p : purchases)
        named += "\r\n受付番号：" + p.receipt + " 受付時刻：" + p.time + " 受付ベット数：" +
                 std::to_string(p.bets.size()) + " 購入金額：" +
                 FormatThousands(Currency::fromInt(p.totalYen)) + "円";
    named += "\r\n合計 受付ベット数：120 購入金額：" +
             FormatThousands(Currency::fromInt(Suite().ipat->ledger().boughtYen())) + "円";
    EXPECT_EQ(last, named);
    EXPECT_EQ(panelRefreshes, 1);
    EXPECT_EQ(contestOffers, 1);  // the contest entry is offered once the vote is complete
    EXPECT_TRUE(IpatBrForm.isNull());
    EXPECT_TRUE(IpatDlgForm.isNull());
    EXPECT_FALSE(IpatBusy::active());
    // The side panel's fetch after the vote shows the day's purchases on the balance page.
    const long long spent = Suite().ipat->ledger().boughtYen();
    ASSERT_GT(spent, 0);
    Grid info(1, 15, 0, 0);
    QtIpatInfoSource source(&registry, kPatientTimeouts);
    source.GetIPATInfo(info);
    EXPECT_EQ(IpatInfo[1], FormatThousands(Currency::fromInt(100000 - spent)) + "円");
    EXPECT_EQ(IpatInfo[3], "3件");
    EXPECT_EQ(IpatInfo[5], FormatThousands(Currency::fromInt(spent)) + "円");
}

TEST_F(IpatVoteWebTest, ConfirmVotingStopsAtTheConfirmationForTheUser) {
    auto bets = mixedBets();
    bets.resize(51);
    fill(bets);
    IpatVoteMode = 1;
    vote();
    ASSERT_FALSE(boxTexts().empty());
    EXPECT_EQ(boxTexts().back(),
              "合計金額入力画面で一度、止まるモードを選択している場合\r\n一度に投票件数が５０件を超える投票はできません。");
    EXPECT_EQ(Suite().ipat->ledger().votePages(), 0);

    bets.resize(12);
    fill(bets);
    // The bet window's place (twips): the confirmation window opens 4500 twips to its right.
    KaimeTop = 1500;
    KaimeLeft = 1500;
    long long total = 0;
    for (const auto& b : bets) total += b.units * 100;
    vote();
    EXPECT_TRUE(Suite().ipat->ledger().purchases().empty());
    for (int r = 1; r <= 12; ++r) {
        EXPECT_EQ(grid.text(r, kVoteMark), "済");
        EXPECT_EQ(grid.text(r, kReceipt), "0000");
    }
    ASSERT_FALSE(boxTexts().empty());
    EXPECT_EQ(boxTexts().back(), "この投票はシステムでは投票が完了したものとみなされます。");
    EXPECT_TRUE(IpatDlgForm.isNull());
    frmIpatBr* window = runner.confirmWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(800, 600));
    EXPECT_EQ(window->pos(), QPoint((1500 + 4500) / 15, 1500 / 15));
    // Brought forward again where it would run past the screen's edge, it is moved wholly onto it.
    const QRect screen = window->screen()->availableGeometry();
    window->move(screen.right() - 100, screen.bottom() - 100);
    BringToFront(window);
    EXPECT_TRUE(screen.contains(window->frameGeometry())) << window->frameGeometry().x() << "," << window->frameGeometry().y();
    // The side panel's refresh unloads "frmIpatBr": not the user's confirmation window.
    FormLdChk("frmIpatBr", 1);
    flush();
    ASSERT_EQ(runner.confirmWindow(), window);
    EXPECT_TRUE(window->isVisible());
    const auto filled = window->browser().run(
        ipat_script::MakeScript(
            "test:filled",
            "var f = document.forms['S']; return [f.elements['p'].value, f.elements['s'].value];", true),
        kVoteTimeouts.scriptMs);
    ASSERT_TRUE(filled);
    ASSERT_EQ(filled->items().size(), 2u);
    EXPECT_EQ(filled->items()[0].str(), IpatStandIn::kAnNo);
    EXPECT_EQ(filled->items()[1].str(), std::to_string(total));
    // KESTROVA_SCREENSHOTS=<folder> keeps a picture of the confirmation window (docs/ipat-confirm.png).
    if (const char* folder = std::getenv("KESTROVA_SCREENSHOTS")) {
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        window->grab().save(QString::fromStdString(std::string(folder) + "/ipat-confirm.png"));
    }
    // The user's own click on the page's buy button buys the pass once.
    const auto load = window->browser().runAndWait(
        ipat_script::MakeScript("test:buy",
                                "document.getElementsByName('sb_buy')[0].dispatchEvent(new "
                                "MouseEvent('click', {bubbles: true})); "
                                "return true;"),
        kVoteTimeouts.pageMs);
    EXPECT_EQ(load, LoadOutcome::Loaded);
    const auto purchases = Suite().ipat->ledger().purchases();
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0].bets.size(), 12u);
    EXPECT_EQ(listFile().size(), 12u);
    // The next vote asks before it closes the window; "no" ends it with nothing sent.
    bets.resize(2);
    fill(bets);
    vote();
    ASSERT_FALSE(boxTexts().empty());
    EXPECT_EQ(boxTexts().back(), ipat_vote_text::kConfirmOpen);
    EXPECT_EQ(runner.confirmWindow(), window);
    EXPECT_EQ(unvotedRows(), 2);
    EXPECT_EQ(Suite().ipat->ledger().votePages(), 1);
}

// For every fault: a 60-bet automatic vote with the fault on, then with it off the unknown
// outcomes answered from the ledger's truth and the vote repeated until nothing is left. The
// ledger's bets must then be the purchase-list file's rows, and no order was bought twice.
TEST_F(IpatVoteWebTest, LedgerProofOverEveryFault) {
    auto bets = mixedBets();
    bets.resize(60);
    long long firstPass = 0;
    for (int i = 0; i < 50; ++i) firstPass += bets[i].units * 100;
    struct Fault {
        std::string name, value;
        bool beforeSubmit;
    } faults[] = {
        {"missing", "JYO:中山(日)", true}, {"missing", "Race:11", true},   {"missing", "box:07", true},
        {"missing", "maisuu", true},       {"missing", "MS", true},        {"missing", "submit3", true},
        {"missing", "p", true},            {"missing", "s", true},         {"missing", "S", true},
        {"missing", "strong", true},       {"drop_bet", "3", true},        {"keep_checks", "1", true},
        {"alert", "/pw_050_i.cgi", true},  {"alert", "/sb_confirm.cgi", true}, {"total_off", "100", true},
        {"limit_yen", std::to_string(firstPass), false}, {"receipt_hang", "1", false},
        {"receipt_drop", "1", false},      {"receipt_no_h2", "1", false},  {"receipt_no_count", "1", false},
        {"receipt_with_limit", "1", false}, {"receipt_newline", "1", false}, {"hang", "/pw_070_i.cgi", false},
        {"drop", "/pw_070_i.cgi", false},  {"receipt_fewer", "1", false},
    };
    IpatVoteMode = 0;
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name + "=" + f.value);
        SetUp();
        fill(bets);
        questions = 0;
        Suite().ipat->set(f.name, f.value);
        vote();
        if (f.value == "Race:11") {
            // The log says what the vote page offered instead of the race.
            std::ifstream in(Suite().logFile, std::ios::binary);
            const std::string log((std::istreambuf_iterator<char>(in)), {});
            EXPECT_NE(log.find("IPAT's vote page offers no race \"11\""), std::string::npos);
            const size_t at = log.find("; it offers the races ");
            ASSERT_NE(at, std::string::npos);
            const std::string offered = log.substr(at, log.find('>', at) - at);
            EXPECT_NE(offered.find("12"), std::string::npos) << offered;
            EXPECT_EQ(offered.find("11"), std::string::npos) << offered;
        }
        // Right after the failing vote: the rows shown voted are the file's, bought on the site.
        EXPECT_EQ(60 - unvotedRows(), static_cast<int>(listFile().size()));
        const auto onSite = ledgerBets(), inFile = listBets();
        EXPECT_TRUE(std::includes(onSite.begin(), onSite.end(), inFile.begin(), inFile.end()));
        if (f.beforeSubmit) {
            EXPECT_TRUE(Suite().ipat->ledger().purchases().empty());
            EXPECT_EQ(unvotedRows(), 60);
            EXPECT_EQ(questions, 0);
        }
        siteNormal();
        finishAndProve(60);
        TearDown();
    }
}

// While the vote waits on a slow vote page, a side-panel refresh, a second vote and a row deletion
// are refused, and the bet window sees the vote running; the vote then completes with one purchase.
TEST_F(IpatVoteWebTest, RefusalsWhileAPassWaits) {
    auto bets = mixedBets();
    bets.resize(8);
    fill(bets);
    IpatVoteMode = 0;
    Suite().ipat->set("slow", "/pw_050_i.cgi:1200");
    bool tried = false;
    const int loginsBefore = Suite().ipat->logins();
    Grid panel(1, 15, 0, 0);
    panel.setText(0, 0, "old");
    QTimer::singleShot(400, [&] {
        tried = true;
        QtIpatInfoSource source(&registry, kVoteTimeouts);
        source.GetIPATInfo(panel);
        area.cmdIpatGo_Click(runner);
        grid.setText(1, kDelete, "1");
        area.cmdDEL_Click();
        EXPECT_TRUE(area.voteBusy());
        EXPECT_TRUE(IpatBusy::active());
    });
    vote();
    EXPECT_TRUE(tried);
    EXPECT_EQ(panel.text(0, 0), "old");
    EXPECT_EQ(Suite().ipat->ledger().purchases().size(), 1u);
    EXPECT_EQ(Suite().ipat->logins(), loginsBefore + 1);  // the refused fetch and vote never logged in
    EXPECT_EQ(grid.rows(), 9);
    EXPECT_EQ(unvotedRows(), 0);
    const auto texts = boxTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "投票処理中です。終了するまでお待ち下さい。"), 2);
}

}  // namespace
}  // namespace kestrova::test
