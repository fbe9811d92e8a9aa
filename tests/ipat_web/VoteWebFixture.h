#pragma once

// The fixture of the vote tests against the stand-in IPAT site: the bet window's purchase list
// and the real vote runner, boxes answered by text, unknown outcomes answered from the ledger's
// truth at the moment they are asked, and the readers of the ledger and the purchase-list file.
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <ctime>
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
#include "ui/ipat/frmIpatBets.h"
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
#include "support/RaceDayClock.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/ipat/QtIpatBrowser.h"
#include "ui/ipat/QtIpatInfoSource.h"
#include "ui/ipat/QtIpatVoteRunner.h"
#include "ui/ipat/frmIpatBr.h"
#include "ui/ipat/frmIpatDlg.h"


namespace kestrova::test {

using namespace kaime;
using sites::IpatStandIn;
using sites::LedgerBet;

inline constexpr const char* kRace = "2026032206020811";  // 中山 11R, on sale at the site's 11:00
// A run in which a page hangs (PageHangs) waits that page out, and every other page of the run
// must come within the same wait: 20 s, so that a machine four times as busy as its cores (5 s were
// seen to fail there) still loads them, while a hang is waited out sooner than with the program's
// own wait. A page script, which no fault hangs, gets 60 s (4 s were seen to fail on a loaded
// machine, the browser just started).
inline const IpatTimeouts kHangTimeouts{20000, 60000};
// Every other run, faults that end a page (a missing control, a cut or wrong receipt) included,
// waits 90 s for a page: no page of these runs hangs, and on two cores beside four busy loops a
// page was seen to take more than the program's own 30 s.
inline const IpatTimeouts kVoteTimeouts{90000, kHangTimeouts.scriptMs};
inline const IpatTimeouts kPatientTimeouts = kVoteTimeouts;

// Whether a switch of the stand-in site keeps a page from finishing (or holds it past the short wait).
inline bool PageHangs(const IpatStandIn& site) {
    for (const char* name : {"hang", "receipt_hang", "receipt_hang_from", "receipt_delay"})
        if (!site.value(name).empty()) return true;
    return false;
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
        // The program's clock on the site's sale day, near the site's time: a vote is made only of
        // a race of Japan's today or tomorrow.
        RaceDayClock::set(kRace, 11);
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
        // Settling is kept short here; tests that weigh it set their own.
        IpatSettleSec = 1;
        questions = 0;
        answerUnknown = true;
        sayNotBought = false;
        confirmNotBought = true;
        allBought = true;
        answerReceipt.clear();
        tickAnswer = {};
        betQuestions.clear();
        questionTexts.clear();
        checkTexts.clear();
        questionTimes.clear();
        offeredReceipt.clear();
        SetBetChooser([this](const BetQuestion& q) { return chooseBets(q); });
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
        // The journal holds no secret of the account, nor does its archive.
        std::error_code ec;
        for (const auto& e :
             std::filesystem::recursive_directory_iterator(RaceFilePaths::AppDataFolder("IpatJournal"), ec)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            for (const char* secret : {IpatStandIn::kInetId, IpatStandIn::kKanyuNo, IpatStandIn::kAnNo, IpatStandIn::kParsNo})
                EXPECT_FALSE(holdsToken(text, secret)) << e.path() << " holds " << secret;
        }
        for (QWidget* w : registry.windows()) w->close();
        flush();
        SetWindowRegistry(nullptr);
        SetBetChooser({});
        SetProgramClock({});
    }
    // Whether text holds token as a value of its own: not inside a longer run of letters and digits
    // (a 4-digit PIN is found in a file's clock seconds now and then).
    static bool holdsToken(const std::string& text, const std::string& token) {
        const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
        for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + 1)) {
            const bool before = at > 0 && word(text[at - 1]);
            const bool after = at + token.size() < text.size() && word(text[at + token.size()]);
            if (!before && !after) return true;
        }
        return false;
    }
    static void flush() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The vote question is answered yes; the unknown-outcome question from the ledger's truth at
    // the moment it is asked (when it is asked and what it said is kept).
    int answer(const std::string& text, int dflt) {
        if (text.find("IPAT投票してよろしいですか？") != std::string::npos) return mb::kResultYes;
        if (text.rfind("購入されたかどうか確認できていないIPAT投票があります。", 0) == 0) {
            ++questions;
            questionTexts.push_back(text);
            questionTimes.push_back(static_cast<long long>(std::time(nullptr)));
            if (!answerUnknown) return mb::kResultCancel;
            if (sayNotBought) return mb::kResultNo;
            const std::string receipt = answerReceipt.empty() ? unrecordedPurchase() : answerReceipt;
            if (receipt.empty()) return mb::kResultNo;
            input.setNextAnswer(receipt);
            return mb::kResultYes;
        }
        // Answered from the ledger, a purchase is always of the whole pass here (a receipt that
        // counted fewer bets is answered per bet).
        if (text.rfind("この投票の", 0) == 0 && text.find("すべてが購入されていましたか？") != std::string::npos)
            return allBought ? mb::kResultYes : mb::kResultNo;
        if (text.find("本当に購入されていなかったとして") != std::string::npos) {
            checkTexts.push_back(text);
            return confirmNotBought ? mb::kResultYes : mb::kResultNo;
        }
        return dflt;
    }
    // The per-bet question: the bets of the purchase the list does not hold yet are ticked.
    BetChoice chooseBets(const BetQuestion& q) {
        betQuestions.push_back(q);
        if (tickAnswer) return tickAnswer(q);
        return ledgerChoice(q);
    }
    // The per-bet answer from the ledger's truth.
    BetChoice ledgerChoice(const BetQuestion& q) {
        const std::string& text = q.text;
        const std::vector<std::string>& lines = q.bets;
        const std::string& receipt = q.receipt;
        ++questions;
        questionTexts.push_back(text);
        questionTimes.push_back(static_cast<long long>(std::time(nullptr)));
        offeredReceipt = receipt;
        BetChoice choice;
        if (!answerUnknown) return choice;
        choice.answered = true;
        choice.receipt = unrecordedPurchase();
        std::vector<LedgerBet> bought;
        for (const auto& p : Suite().ipat->ledger().purchases())
            if (p.receipt == choice.receipt) bought = p.bets;
        const std::string gap = "　";
        for (const std::string& line : lines) {
            const size_t a = line.find(gap), b = line.find(gap, a + gap.size());
            const std::string name = line.substr(0, a), kumi = line.substr(a + gap.size(), b - a - gap.size());
            int siki = 0;
            while (siki < 8 && MAKE_SIKISEL(siki) != name) ++siki;
            const LedgerBet bet = ledgerBet(siki, kumi, line.substr(b + gap.size()));
            const auto it = std::find(bought.begin(), bought.end(), bet);
            choice.bought.push_back(it != bought.end());
            if (it != bought.end()) bought.erase(it);
        }
        return choice;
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
    // The first eight of mixedBets() in the grid, to be bought under a receipt that states no bet
    // count; their total in yen.
    long long fillEightUnderAnUncountedReceipt() {
        auto bets = mixedBets();
        bets.resize(8);
        long long total = 0;
        for (const auto& b : bets) total += b.units * 100;
        fill(bets);
        Suite().ipat->set("receipt_no_h2", "1");
        return total;
    }
    // The per-bet answer with no bet ticked.
    static BetChoice NothingTicked(const BetQuestion& q) {
        BetChoice c;
        c.answered = true;
        c.bought.assign(q.bets.size(), false);
        return c;
    }
    // The site as SetUp leaves it, and the account's own PIN.
    void siteNormal() {
        Suite().ipat->resetSwitches();
        Suite().ipat->set("now", "11:00");
        IpatAnNo = IpatStandIn::kAnNo;
    }
    // Votes until nothing is left (at most `rounds` more votes), then the ledger proof: the
    // ledger's bets are the purchase-list file's rows and nothing was bought twice.
    // `patiently`: the votes hang no page and wait for each as long as the program does.
    void finishAndProve(size_t rows, int rounds = 3, bool patiently = false) {
        answerReceipt.clear();
        for (int round = 0; round < rounds && unvotedRows() > 0; ++round)
            patiently ? votePatiently() : vote();
        EXPECT_EQ(unvotedRows(), 0) << ::testing::PrintToString(boxTexts());
        EXPECT_EQ(ledgerBets(), listBets());
        EXPECT_EQ(listFile().size(), rows);
        EXPECT_EQ(Suite().ipat->ledger().resubmitted(), 0);
        EXPECT_FALSE(IpatBusy::active());
    }
    // A vote; while a page of the site hangs, with the short page wait.
    void vote() {
        area.cmdIpatGo_Click(PageHangs(*Suite().ipat) ? hangRunner : runner);
        flush();
    }
    // A vote in which no page hangs, with the program's own page wait.
    void votePatiently() {
        area.cmdIpatGo_Click(patientRunner);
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
    bool sayNotBought = false;      // "not bought" whatever the ledger says
    bool confirmNotBought = true;   // the second confirmation of "not bought"
    bool allBought = true;          // "were all bets of the pass bought?"
    std::string answerReceipt;      // "bought" with this receipt, whatever the ledger says
    std::vector<std::string> questionTexts, checkTexts;
    std::vector<long long> questionTimes;
    std::string offeredReceipt;
    std::vector<BetQuestion> betQuestions;
    // When set, answers the per-bet question in place of the ledger.
    std::function<BetChoice(const BetQuestion&)> tickAnswer;
    QtIpatVoteRunner runner{&registry, &grid, {[this] { ++panelRefreshes; }, [this] { ++contestOffers; }},
                            kVoteTimeouts};
    QtIpatVoteRunner patientRunner{
        &registry, &grid, {[this] { ++panelRefreshes; }, [this] { ++contestOffers; }}, kPatientTimeouts};
    QtIpatVoteRunner hangRunner{
        &registry, &grid, {[this] { ++panelRefreshes; }, [this] { ++contestOffers; }}, kHangTimeouts};
};

}  // namespace kestrova::test
