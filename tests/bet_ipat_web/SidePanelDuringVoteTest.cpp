// The program's side panel refreshed while a vote of the bet window ends under another window's
// box: the vote's pages have ended, its write-back and end box still wait, and the refresh logs in
// to IPAT no more than during the pages (it would reset the error code and the browser window the
// vote's end reads). After the end box the panel reads IPAT again, as after every vote that bought.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "core/Options.h"
#include "ipat/IpatBusy.h"
#include "ipat/IpatGlobals.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "sites/IpatStandIn.h"
#include "support/RaceDayClock.h"
#include "ui/ipat/QtIpatInfoSource.h"
#include "ui/ipat/frmIpatBr.h"
#include "ui/main/MainWindows.h"
#include "ui/main/WallClock.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmPnl.h"
#include "ui_purchase/SavedListWindowFixture.h"

namespace kestrova::test {
namespace {

using namespace kaime;

const std::string kCompletion = "投票が完了しました。";

// The vote's question is answered はい, every other box OK; whether the IPAT mark was taken when
// the vote's end box came is kept.
class VoteEndBoxes : public MessageBoxService {
public:
    VoteEndBoxes() : m_previous(CurrentMessageBoxService()) { SetMessageBoxService(this); }
    ~VoteEndBoxes() override { SetMessageBoxService(m_previous); }
    int show(const std::string& text, const std::string&, int) override {
        shown.push_back(text);
        if (text.rfind(kCompletion, 0) == 0) busyAtEndBox = IpatBusy::active() ? 1 : 0;
        if (text.find("IPAT投票してよろしいですか？") != std::string::npos) return mb::kResultYes;
        return mb::kResultOk;
    }
    std::vector<std::string> shown;
    int busyAtEndBox = -1;

private:
    MessageBoxService* m_previous;
};

class FixedClock : public WallClock {
public:
    LocalTime now() const override { return {2026, 3, 22, 11, 0, 0}; }
};

class SidePanelDuringVoteTest : public SavedListWindowTest {
protected:
    void SetUp() override {
        SavedListWindowTest::SetUp();
        ASSERT_TRUE(m_ipatSite.start({sites::Site::Ipat}));
        ASSERT_TRUE(m_ipatSite.writeSysHost(iniPath(), true, true));
        ipat = sites::IpatStandIn::of(m_ipatSite.server(sites::Site::Ipat)->http());
        ASSERT_TRUE(ipat);
        ipat->set("now", "11:00");
        IpatSettleSec = 1;
        mode = IpatVoteMode;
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
    // The account and the automatic vote, as the main window's start may have read them otherwise.
    static void account() {
        IpatVoteMode = 0;
        IpatAcctNo = "1";
        IpatErrCode = 0;
        IpatInetId = sites::IpatStandIn::kInetId;
        IpatKanyuNo = sites::IpatStandIn::kKanyuNo;
        IpatAnNo = sites::IpatStandIn::kAnNo;
        IpatParsNo = sites::IpatStandIn::kParsNo;
    }

    sites::StandInSites m_ipatSite;
    std::shared_ptr<sites::IpatStandIn> ipat;
    std::unique_ptr<QtIpatInfoSource> info;
    int16_t mode = 0;
    RaceDayClock raceDay{kRace11};
};

TEST_F(SidePanelDuringVoteTest, ARefreshBetweenTheVotesPagesAndItsEndBoxStartsNoIpatRun) {
    FixedClock clock;
    QPointer<frmMain> main = new frmMain(registry, &clock);
    main->Tim1()->stop();
    main->show();
    flush();
    account();
    if (!PnlForm) MainWindows::OpenPnlForm();
    flush();
    ASSERT_NE(PnlForm, nullptr);
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    putRows(
        w,
        {{"3", "馬連", "06－07", "12.5"}, {"3", "馬連", "06－09", "20.1"}, {"3", "馬連", "07－09", "33.0"}});
    w->findChild<QLineEdit*>("txtKIN")->setText("1");
    QTest::mouseClick(w->findChild<QPushButton*>("cmdKIN"), Qt::LeftButton);

    VoteEndBoxes answers;
    bool opened = false, pagesEnded = false, busy = false, sameBrowser = false;
    size_t requestsBefore = 0, requestsAfter = 0;
    int errBefore = -1, errAfter = -2;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (opened || ipat->ledger().votePages() < 1) return;
        opened = true;
        watch.stop();
        // Another window's box, up until the vote's pages have ended under it (at most 60 s).
        QMessageBox box(QMessageBox::Information, QStringLiteral("Kestrova"),
                        QStringLiteral("別の画面の確認"), QMessageBox::Ok, main);
        QElapsedTimer up;
        up.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (IpatVoteOK == -1 && !pagesEnded) {
                pagesEnded = true;
                busy = IpatBusy::active();
                const QPointer<frmIpatBr> browser = IpatBrForm.data();
                errBefore = IpatErrCode;
                requestsBefore = ipat->requests().size();
                if (PnlForm) PnlForm->DispPatInfo();
                requestsAfter = ipat->requests().size();
                errAfter = IpatErrCode;
                sameBrowser = browser && IpatBrForm == browser;
            }
            if (pagesEnded || up.elapsed() >= 60000) box.done(0);
        });
        poll.start(10);
        box.exec();
    });
    watch.start(2);
    QTest::mouseClick(w->findChild<QPushButton*>("cmdIpatGo"), Qt::LeftButton);
    const size_t requestsAtEnd = ipat->requests().size();
    ASSERT_TRUE(opened) << ::testing::PrintToString(answers.shown);
    ASSERT_TRUE(pagesEnded) << "the vote's pages did not end while the box was up";
    EXPECT_TRUE(busy);
    EXPECT_EQ(requestsAfter, requestsBefore) << "the side panel logged in to IPAT during the vote";
    EXPECT_EQ(errAfter, errBefore);
    EXPECT_TRUE(sameBrowser);
    EXPECT_EQ(answers.busyAtEndBox, 1) << ::testing::PrintToString(answers.shown);
    EXPECT_FALSE(IpatBusy::active());
    // After the end box the panel read IPAT again.
    EXPECT_GT(requestsAtEnd, requestsAfter);
    ASSERT_EQ(ipat->ledger().purchases().size(), 1u);
    EXPECT_TRUE(unvoted(w).empty());
    boxes.setNextAnswer(mb::kResultYes);  // 終了してよろしいですか？
    if (main) main->close();
    for (int i = 0; i < 50 && main; ++i) flush();
    EXPECT_TRUE(main.isNull());
}

}  // namespace
}  // namespace kestrova::test
