// The program's own bet window voting 中山11R on the stand-in IPAT site in Qt WebEngine, with the
// vote runner the program wires: a list saved with the leave question's はい and opened again
// from the calendar is voted whole, and neither the calendar nor the side panel offers its rows
// again; a simulated vote the same. Each ends with the ledger proof.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

#include "core/Options.h"
#include "ipat/IpatGlobals.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "sites/IpatStandIn.h"
#include "support/RaceDayClock.h"
#include "ui/ipat/QtIpatInfoSource.h"
#include "ui/main/WallClock.h"
#include "ui/main/frmMain.h"
#include "ui_purchase/SavedListWindowFixture.h"

namespace kestrova::test {
namespace {

using namespace kaime;

class BetWindowIpatVoteTest : public SavedListWindowTest {
protected:
    void SetUp() override {
        SavedListWindowTest::SetUp();
        ASSERT_TRUE(m_ipatSite.start({sites::Site::Ipat}));
        ASSERT_TRUE(m_ipatSite.writeSysHost(iniPath(), true, true));
        ipat = sites::IpatStandIn::of(m_ipatSite.server(sites::Site::Ipat)->http());
        ASSERT_TRUE(ipat);
        ipat->set("now", "11:00");
        IpatInetId = sites::IpatStandIn::kInetId;
        IpatKanyuNo = sites::IpatStandIn::kKanyuNo;
        IpatAnNo = sites::IpatStandIn::kAnNo;
        IpatParsNo = sites::IpatStandIn::kParsNo;
        IpatAcctNo = "1";
        IpatErrCode = 0;
        IpatSettleSec = 1;
        mode = IpatVoteMode;
        IpatVoteMode = 0;
        // The program as started with IPAT: its own vote runner behind the bet window.
        wiring.reset();
        info = std::make_unique<QtIpatInfoSource>(&registry);
        wiring = std::make_unique<MainWiring>(measurer, info.get());
        ASSERT_NE(DataFormLoader::Load(), nullptr);
    }
    void TearDown() override {
        IpatVoteMode = mode;
        SavedListWindowTest::TearDown();
        info.reset();
        ipat.reset();
    }
    // The ledger proof: the site's bets are the purchase-list file's rows (bought ones), nothing
    // bought twice.
    void prove(size_t bought) {
        std::vector<PurchaseRecord::Fields> rows;
        std::vector<ListFile::DamagedLine> damaged;
        std::string error;
        PurchaseRecord::Load(RaceFilePaths::Vote(kRace11), PurchaseRecord::Kind::Purchase, rows, damaged, error);
        std::vector<std::string> listed, onSite;
        for (const auto& r : rows) {
            if (r[kReceipt] == "9999") continue;
            std::string kumi = r[kKumi];
            for (size_t at; (at = kumi.find("－")) != std::string::npos;) kumi.replace(at, std::string("－").size(), "-");
            listed.push_back(kumi + "/" + std::to_string(std::stoi(r[kStake]) / 100));
        }
        for (const auto& b : ipat->ledger().bets()) onSite.push_back(b.numbers + "/" + std::to_string(b.units));
        std::sort(listed.begin(), listed.end());
        std::sort(onSite.begin(), onSite.end());
        EXPECT_EQ(listed.size(), bought);
        EXPECT_EQ(onSite, listed);
        EXPECT_EQ(ipat->ledger().resubmitted(), 0);
    }

    sites::StandInSites m_ipatSite;
    std::shared_ptr<sites::IpatStandIn> ipat;
    std::unique_ptr<QtIpatInfoSource> info;
    int16_t mode = 0;
    RaceDayClock raceDay{kRace11};  // the site's sale day: a vote is made only of Japan's today or tomorrow
};

TEST_F(BetWindowIpatVoteTest, ASavedListVotedOnIpatIsNotOfferedAgain) {
    ASSERT_NO_FATAL_FAILURE(composeAndSave({"06－07", "06－09", "07－09"}));
    openFromCalendar(kRace11);
    flush();
    frmKaime* w = KaimeForm;
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(unvoted(w), (std::vector<std::string>{"06－07", "06－09", "07－09"}));
    boxes.setNextAnswer(mb::kResultYes);
    click(w, "cmdIpatGo");
    ASSERT_EQ(ipat->ledger().purchases().size(), 1u) << ::testing::PrintToString(boxTexts());
    EXPECT_TRUE(unvoted(w).empty());
    EXPECT_FALSE(std::filesystem::exists(combiFile()));
    boxes.clear();
    w->close();
    flush();
    EXPECT_TRUE(boxTexts().empty()) << ::testing::PrintToString(boxTexts());
    ASSERT_NO_FATAL_FAILURE(nothingOfferedAgain());
    prove(3);
}

TEST_F(BetWindowIpatVoteTest, ASavedListVotedBySimulationIsNotOfferedAgain) {
    ASSERT_NO_FATAL_FAILURE(composeAndSave({"06－07", "06－09"}));
    openFromSidePanel(kRace11);
    flush();
    frmKaime* w = KaimeForm;
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(unvoted(w).size(), 2u);
    boxes.setNextAnswer(mb::kResultYes);
    click(w, "cmdIpatSim");
    EXPECT_FALSE(std::filesystem::exists(combiFile()));
    w->close();
    flush();
    ASSERT_NO_FATAL_FAILURE(nothingOfferedAgain());
    prove(0);
}

// The boxes of the end asked for during a vote: the end's question is a box with an event loop of
// its own, answered only once the vote has bought a pass under it (at most two minutes); the vote's
// question, the save question and every other box are answered at once, はい or OK.
class EndDuringVoteBoxes : public MessageBoxService {
public:
    explicit EndDuringVoteBoxes(sites::IpatStandIn& site) : m_site(site), m_previous(CurrentMessageBoxService()) {
        SetMessageBoxService(this);
    }
    ~EndDuringVoteBoxes() override { SetMessageBoxService(m_previous); }
    int show(const std::string& text, const std::string&, int) override {
        shown.push_back(text);
        if (text == "終了してよろしいですか？") {
            QEventLoop loop;
            QElapsedTimer up;
            up.start();
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (!m_site.ledger().purchases().empty() || up.elapsed() >= 120000) loop.quit();
            });
            poll.start(20);
            loop.exec();
            boughtUnderQuestion = m_site.ledger().purchases().size();
            return mb::kResultYes;
        }
        if (text.find("IPAT投票してよろしいですか？") != std::string::npos || text.rfind("未投票の買い目があります。", 0) == 0)
            return mb::kResultYes;
        return mb::kResultOk;
    }
    // The place of the first box that starts with `start`; -1 when none did.
    int indexOf(const std::string& start) const {
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i].rfind(start, 0) == 0) return static_cast<int>(i);
        return -1;
    }
    std::vector<std::string> shown;
    size_t boughtUnderQuestion = 0;

private:
    sites::IpatStandIn& m_site;
    MessageBoxService* m_previous;
};

class FixedClock : public WallClock {
public:
    LocalTime now() const override { return {2026, 3, 22, 11, 0, 0}; }
};

// 終了 answered はい while a vote of 60 bets runs: the question does not hold the vote; the vote
// goes on to its end (the member's limit stops it after the first pass) and its end box, then the
// bet window's save question comes for the 10 bets left, and the program ends.
TEST_F(BetWindowIpatVoteTest, EndAnsweredYesDuringAVoteEndsTheProgramAfterIt) {
    std::vector<std::string> kumis;
    for (int a = 1; a <= 12 && kumis.size() < 60; ++a)
        for (int b = a + 1; b <= 12 && kumis.size() < 60; ++b)
            kumis.push_back(std::string(a < 10 ? "0" : "") + std::to_string(a) + "－" + (b < 10 ? "0" : "") +
                            std::to_string(b));
    FixedClock clock;
    QPointer<frmMain> main = new frmMain(registry, &clock);
    main->Tim1()->stop();
    main->show();
    flush();
    // The account and the automatic vote, as the main window's start may have read them otherwise.
    IpatVoteMode = 0;
    IpatAcctNo = "1";
    IpatInetId = sites::IpatStandIn::kInetId;
    IpatKanyuNo = sites::IpatStandIn::kKanyuNo;
    IpatAnNo = sites::IpatStandIn::kAnNo;
    IpatParsNo = sites::IpatStandIn::kParsNo;
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    std::vector<ListRow> rows;
    for (const auto& k : kumis) rows.push_back({"3", "馬連", k, "12.5"});
    putRows(w, rows);
    w->findChild<QLineEdit*>("txtKIN")->setText("1");
    QTest::mouseClick(w->findChild<QPushButton*>("cmdKIN"), Qt::LeftButton);
    QPointer<frmKaime> bet = w;
    ipat->set("limit_yen", "5000");  // the first pass: 50 bets of 100 yen
    ipat->set("slow", "/pw_050_i.cgi:300");

    EndDuringVoteBoxes answers(*ipat);
    QTimer watch;
    bool asked = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (asked || ipat->ledger().votePages() < 1) return;
        asked = true;
        watch.stop();
        main->ToBar1()->findChild<QAction*>(QStringLiteral("End"))->trigger();
    });
    watch.start(2);
    QTest::mouseClick(w->findChild<QPushButton*>("cmdIpatGo"), Qt::LeftButton);
    ASSERT_TRUE(asked) << ::testing::PrintToString(answers.shown) << ::testing::PrintToString(boxTexts());
    EXPECT_GE(answers.boughtUnderQuestion, 1u);
    const int question = answers.indexOf("終了してよろしいですか？");
    const int waitBox = answers.indexOf("投票処理中です。終了するまでお待ち下さい。");
    const int endBox = answers.indexOf("購入限度額を超えました。");
    ASSERT_GE(question, 0) << ::testing::PrintToString(answers.shown);
    EXPECT_GT(waitBox, question);
    EXPECT_GT(endBox, waitBox);
    ASSERT_GE(endBox, 0) << ::testing::PrintToString(answers.shown);
    EXPECT_NE(answers.shown[static_cast<size_t>(endBox)].find("残りの10件（1,000円）"), std::string::npos)
        << answers.shown[static_cast<size_t>(endBox)];
    EXPECT_EQ(answers.indexOf("未投票の買い目があります。"), -1);  // nothing closed before the end box
    // The end, carried out once the vote has ended: the save question, then the program ends.
    for (int i = 0; i < 50 && main; ++i) flush();
    const int save = answers.indexOf("未投票の買い目があります。");
    EXPECT_GT(save, endBox) << ::testing::PrintToString(answers.shown);
    EXPECT_TRUE(bet.isNull());
    EXPECT_TRUE(main.isNull());
    ASSERT_EQ(ipat->ledger().purchases().size(), 1u);
    prove(50);
    // The 10 bets left are the race's saved list.
    std::vector<PurchaseRecord::Fields> saved;
    std::vector<ListFile::DamagedLine> damaged;
    std::string error;
    PurchaseRecord::Load(combiFile(), PurchaseRecord::Kind::Combination, saved, damaged, error);
    EXPECT_EQ(saved.size(), 10u) << error;
}

}  // namespace
}  // namespace kestrova::test
