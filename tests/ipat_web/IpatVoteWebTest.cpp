// Voting a purchase list on the stand-in IPAT site in Qt WebEngine, through the bet window's
// purchase list and the real vote runner: the automatic vote in passes of 50, confirm voting, the
// ledger proof that no fault makes a bet bought twice or lost, and re-entrancy during a wait.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "VoteBets.h"
#include "WebTestEnvironment.h"
#include "bet/BetGlobals.h"
#include "core/Currency.h"
#include "core/DialogSeams.h"
#include "core/UserInterface.h"
#include "core/Globals.h"
#include "core/KumiText.h"
#include "core/Options.h"
#include "core/RaceCodes.h"
#include "core/ScriptedDialogs.h"
#include "core/ScriptedMessageBox.h"
#include "core/TextMeasurer.h"
#include "ipat/IpatBusy.h"
#include "ipat/IpatGlobals.h"
#include "ipat/IpatScripts.h"
#include "purchase/PurchaseArea.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/ipat/QtIpatBrowser.h"
#include "ui/ipat/QtIpatInfoSource.h"
#include "ui/ipat/QtIpatVoteRunner.h"
#include "ui/ipat/frmIpatBr.h"
#include "ui/ipat/frmIpatDlg.h"

namespace kestrova::test {
namespace {

using namespace kaime;
using sites::IpatStandIn;
using sites::LedgerBet;

constexpr const char* kRace = "2026032206020811";  // 中山 11R, on sale at the site's 11:00
const IpatTimeouts kVoteTimeouts{3000, 2000};

// The ledger's view of a purchase-list row: its type, numbers and units.
LedgerBet ledgerBet(int siki, const std::string& kumi, const std::string& stake) {
    std::string k1, k2, k3;
    SplitKumi(static_cast<int16_t>(siki), kumi, k1, k2, k3);
    std::string numbers = k1 + (k2.empty() ? "" : "-" + k2) + (k3.empty() ? "" : "-" + k3);
    std::string digits;
    for (char c : stake)
        if (c >= '0' && c <= '9') digits += c;
    return {"中山(日)", "11", MAKE_SIKISEL(siki), "通常", numbers, std::atoi(digits.c_str()) / 100};
}

class Host : public PurchaseHost {
public:
    std::string raceKey() const override { return kRace; }
    void compactHorseTable() override {}
    void drawBuyInsButton(bool) override {}
    void showKeypad() override {}
    void contestOffer() override { ++offers; }
    int offers = 0;
};
class NoOdds : public OddsGridSource {
public:
    const Grid* oddsGrid(int16_t) override { return nullptr; }
};
class Measure : public TextMeasurer {
public:
    double textWidth(std::string_view, double, bool, bool, std::string_view text) override {
        return 100.0 * static_cast<double>(text.size());
    }
};
// Records every box; `respond` may choose the answer by the text.
class AnsweringBoxes : public ScriptedMessageBox {
public:
    std::function<int(const std::string&, int)> respond;
    int show(const std::string& text, const std::string& title, int style) override {
        const int r = ScriptedMessageBox::show(text, title, style);
        return respond ? respond(text, r) : r;
    }
};

class IpatVoteWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetWindowRegistry(&registry);
        Suite().ipat->resetSwitches();
        Suite().ipat->set("now", "11:00");
        Suite().ipat->ledger().clear();
        IpatInetId = IpatStandIn::kInetId;
        IpatKanyuNo = IpatStandIn::kKanyuNo;
        IpatAnNo = IpatStandIn::kAnNo;
        IpatParsNo = IpatStandIn::kParsNo;
        IpatAcctNo = "1";
        IpatErrCode = 0;
        IpatErrMsg.clear();
        IpatSilent = 0;
        KaimeTop = 0;
        KaimeLeft = 0;
        std::error_code ec;
        std::filesystem::remove_all(RaceFilePaths::AppDataFolder("IpatJournal"), ec);
        std::filesystem::remove_all(RaceFilePaths::AppDataFolder("IpatLst"), ec);
        std::filesystem::create_directories(RaceFilePaths::AppDataFolder("IpatLst"));
        boxes.respond = [this](const std::string& text, int r) { return answer(text, r); };
    }
    void TearDown() override {
        if (HasFailure()) {
            // The error lines the vote logged, to tell why.
            std::ifstream in(Suite().logFile);
            std::string line;
            while (std::getline(in, line))
                if (line.find("ERROR") != std::string::npos) std::cerr << line << "\n";
        }
        for (const auto& b : boxes.shown()) Suite().boxTexts.push_back(b.text);
        // The journal holds no secret of the account.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(RaceFilePaths::AppDataFolder("IpatJournal"), ec)) {
            std::ifstream in(e.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            for (const char* secret : {IpatStandIn::kInetId, IpatStandIn::kKanyuNo, IpatStandIn::kAnNo, IpatStandIn::kParsNo})
                EXPECT_EQ(text.find(secret), std::string::npos) << e.path();
        }
        for (QWidget* w : registry.windows()) w->close();
        flush();
        SetWindowRegistry(nullptr);
    }
    static void flush() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The vote question is answered yes; the unknown-outcome question from the ledger's truth.
    int answer(const std::string& text, int dflt) {
        if (text.find("IPAT投票してよろしいですか？") != std::string::npos) return mb::kResultYes;
        if (text.rfind("購入されたかどうか確認できていないIPAT投票があります。", 0) == 0) {
            ++questions;
            if (!answerUnknown) return mb::kResultCancel;
            const std::string receipt = unrecordedPurchase();
            if (receipt.empty()) return mb::kResultNo;
            input.setNextAnswer(receipt);
            return mb::kResultYes;
        }
        return dflt;
    }
    // The receipt of a ledger purchase that the purchase-list file does not hold, "" when none.
    std::string unrecordedPurchase() {
        const auto rows = listFile();
        for (const auto& p : Suite().ipat->ledger().purchases()) {
            bool held = false;
            for (const auto& r : rows) held = held || r[kReceipt] == p.receipt;
            if (!held) return p.receipt;
        }
        return "";
    }
    void fill(const std::vector<Bet>& bets) { FillVoteGrid(grid, kRace, bets); }
    void vote() {
        area.cmdIpatGo_Click(runner);
        flush();
    }
    std::vector<PurchaseRecord::Fields> listFile() {
        std::vector<PurchaseRecord::Fields> rows;
        std::vector<ListFile::DamagedLine> damaged;
        std::string error;
        PurchaseRecord::Load(RaceFilePaths::Vote(kRace), PurchaseRecord::Kind::Purchase, rows, damaged, error);
        EXPECT_TRUE(damaged.empty());
        return rows;
    }
    std::vector<LedgerBet> listBets() {
        std::vector<LedgerBet> out;
        for (const auto& r : listFile()) out.push_back(ledgerBet(std::stoi(r[kSikiCd]), r[kKumi], r[kStake]));
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<LedgerBet> ledgerBets() {
        auto out = Suite().ipat->ledger().bets();
        std::sort(out.begin(), out.end());
        return out;
    }
    int unvotedRows() const {
        int n = 0;
        for (int r = 1; r < grid.rows(); ++r) n += grid.text(r, kVoteMark).empty() ? 1 : 0;
        return n;
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> r;
        for (const auto& b : boxes.shown()) r.push_back(b.text);
        return r;
    }

    QtWindowRegistry registry;
    AnsweringBoxes boxes;
    ScriptedInputBox input;
    Host host;
    NoOdds odds;
    Measure measurer;
    Grid grid{2, kColumns, 1, 0};
    PurchaseArea area{host, grid, odds, measurer};
    int panelRefreshes = 0;
    int contestOffers = 0;
    int questions = 0;
    bool answerUnknown = true;
    QtIpatVoteRunner runner{&registry, &grid, {[this] { ++panelRefreshes; }, [this] { ++contestOffers; }},
                            kVoteTimeouts};
};

TEST_F(IpatVoteWebTest, AutomaticVoteOf120BetsInThreePurchases) {
    const auto bets = mixedBets();
    ASSERT_EQ(bets.size(), 120u);
    fill(bets);
    IpatVoteMode = 0;
    vote();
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
    for (int r = 1; r <= 120; ++r) {
        EXPECT_EQ(grid.text(r, kVoteMark), "済") << r;
        EXPECT_EQ(grid.text(r, kReceipt), purchases[(r - 1) / 50].receipt) << r;
        EXPECT_EQ(grid.text(r, kAccount), "1") << r;
        EXPECT_FALSE(grid.text(r, kVoteTime).empty()) << r;
    }
    EXPECT_EQ(listFile().size(), 120u);
    ASSERT_FALSE(boxes.shown().empty());
    const std::string last = boxes.shown().back().text;
    EXPECT_EQ(last.rfind("投票が完了しました。\r\n受付番号：" + purchases[2].receipt + " 受付時刻：", 0), 0u) << last;
    EXPECT_NE(last.find("受付ベット数：20"), std::string::npos);
    EXPECT_EQ(panelRefreshes, 1);
    EXPECT_EQ(contestOffers, 1);  // the contest entry is offered once the vote is complete
    EXPECT_TRUE(IpatBrForm.isNull());
    EXPECT_TRUE(IpatDlgForm.isNull());
    EXPECT_FALSE(IpatBusy::active());
    // The side panel's fetch after the vote shows the day's purchases on the balance page.
    const long long spent = Suite().ipat->ledger().boughtYen();
    ASSERT_GT(spent, 0);
    Grid info(1, 15, 0, 0);
    QtIpatInfoSource source(&registry, kVoteTimeouts);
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
    EXPECT_EQ(boxTexts().back(),
              "合計金額入力画面で一度、止まるモードを選択している場合\r\n一度に投票件数が５０件を超える投票はできません。");
    EXPECT_EQ(Suite().ipat->ledger().votePages(), 0);

    bets.resize(12);
    fill(bets);
    // The bet window's place (twips): the confirmation window opens 4500 twips to its right.
    KaimeTop = 1500;
    KaimeLeft = 3000;
    long long total = 0;
    for (const auto& b : bets) total += b.units * 100;
    vote();
    EXPECT_TRUE(Suite().ipat->ledger().purchases().empty());
    for (int r = 1; r <= 12; ++r) {
        EXPECT_EQ(grid.text(r, kVoteMark), "済");
        EXPECT_EQ(grid.text(r, kReceipt), "0000");
    }
    EXPECT_EQ(boxTexts().back(), "この投票はシステムでは投票が完了したものとみなされます。");
    EXPECT_TRUE(IpatDlgForm.isNull());
    frmIpatBr* window = runner.confirmWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(800, 600));
    EXPECT_EQ(window->pos(), QPoint((3000 + 4500) / 15, 1500 / 15));
    // The side panel's refresh unloads "frmIpatBr": not the user's confirmation window.
    FormLdChk("frmIpatBr", 1);
    flush();
    ASSERT_EQ(runner.confirmWindow(), window);
    EXPECT_TRUE(window->isVisible());
    const auto filled = window->browser().run(
        ipat_script::MakeScript("test:filled", "var f = document.forms['S']; return [f.elements['p'].value, f.elements['s'].value];",
                                true),
        2000);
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
                                "document.getElementsByName('sb_buy')[0].dispatchEvent(new MouseEvent('click', {bubbles: true})); "
                                "return true;"),
        3000);
    EXPECT_EQ(load, LoadOutcome::Loaded);
    const auto purchases = Suite().ipat->ledger().purchases();
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0].bets.size(), 12u);
    EXPECT_EQ(listFile().size(), 12u);
    // The next vote asks before it closes the window; "no" ends it with nothing sent.
    bets.resize(2);
    fill(bets);
    vote();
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
        answerUnknown = f.name != "receipt_fewer";
        Suite().ipat->set(f.name, f.value);
        vote();
        if (f.beforeSubmit) {
            EXPECT_TRUE(Suite().ipat->ledger().purchases().empty());
            EXPECT_EQ(unvotedRows(), 60);
            EXPECT_EQ(questions, 0);
        }
        Suite().ipat->resetSwitches();
        Suite().ipat->set("now", "11:00");
        if (f.name == "receipt_fewer") {
            // A whole-pass answer cannot be true: the rows stay locked and the question is asked
            // again before the next vote, which sends nothing.
            EXPECT_EQ(questions, 1);
            EXPECT_EQ(unvotedRows(), 60);
            const size_t bought = Suite().ipat->ledger().purchases().size();
            vote();
            EXPECT_EQ(questions, 2);
            EXPECT_EQ(Suite().ipat->ledger().purchases().size(), bought);
            EXPECT_EQ(boxTexts().back(), ipat_vote_text::kLocked);
            continue;
        }
        for (int round = 0; round < 3 && unvotedRows() > 0; ++round) vote();
        EXPECT_EQ(unvotedRows(), 0) << ::testing::PrintToString(boxTexts());
        EXPECT_EQ(ledgerBets(), listBets());
        EXPECT_EQ(listFile().size(), 60u);
        EXPECT_EQ(Suite().ipat->ledger().resubmitted(), 0);
        EXPECT_FALSE(IpatBusy::active());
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
