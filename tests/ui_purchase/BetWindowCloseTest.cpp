// Closing the bet window while one of its handlers lets the event loop run: the window is never
// deleted under the handler, and the close asked for meanwhile is done once the handler ends.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "bet/BetGlobals.h"
#include "core/Options.h"
#include "purchase/IpatVoteRec.h"
#include "support/NestedLoop.h"
#include "support/RaceDayClock.h"
#include "support/WaitingDialogs.h"
#include "ui/common/GridView.h"
#include "ui_purchase/PurchaseWindowFixture.h"

namespace kestrova::test {
namespace {

using namespace kaime;

// Buys every bet; the end of the vote (the boxes, the side panel's refresh) spins the event loop
// and `during` sends the user's close meanwhile.
class AftermathRunner : public IpatVoteRunner {
public:
    bool run(std::vector<IpatVoteRec>& records) override {
        for (auto& r : records) {
            r.VoteStat = 9;
            r.AcctNo = "1";
            r.UkeNo = "0007";
            r.VoteTime = "2026/03/22 10:00:00";
        }
        return true;
    }
    void finish(bool) override {
        SpinWhile(during);
        if (afterSpin) afterSpin();
    }
    std::function<void()> during;
    std::function<void()> afterSpin;
};

class BetWindowCloseTest : public PurchaseWindowTest {
protected:
    // 6 trifecta bets of 100 yen in the list, ready to vote.
    frmKaime* openWithBets(AftermathRunner& runner) {
        InstallKaimeListPort(&odds, &measurer, &runner);
        frmKaime* w = open(kRace11);
        if (!w) return nullptr;
        fixBox(w, siki::kSanrentan, {6, 7, 9});
        w->findChild<QLineEdit*>("txtKIN")->setText("100");
        w->findChild<QRadioButton*>("OptKIN_1")->setChecked(true);
        QTest::mouseClick(w->findChild<QPushButton*>("cmdKIN"), Qt::LeftButton);
        return w;
    }
    void vote(frmKaime* w) {
        const int16_t mode = IpatVoteMode;
        IpatVoteMode = 0;
        boxes.setNextAnswer(mb::kResultYes);
        RaceDayClock raceDay(w->raceKey());
        QTest::mouseClick(w->findChild<QPushButton*>("cmdIpatGo"), Qt::LeftButton);
        IpatVoteMode = mode;
    }
    void TearDown() override {
        InstallKaimeListPort(&odds, &measurer);
        PurchaseWindowTest::TearDown();
    }
};

// Every way the user closes the window, sent while the vote's end spins the event loop.
TEST_F(BetWindowCloseTest, ACloseDuringTheVotesEndClosesTheWindowOnceItHasEnded) {
    struct Way {
        const char* name;
        std::function<void(frmKaime*)> send;
    };
    const Way ways[] = {
        {"閉", [](frmKaime* w) { w->toolAction(QStringLiteral("Close"))->trigger(); }},
        {"close box", [](frmKaime* w) { w->close(); }},
        {"unload", [](frmKaime*) { FormLdChk("frmKaime", 1); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        AftermathRunner runner;
        QPointer<frmKaime> w = openWithBets(runner);
        ASSERT_TRUE(w);
        bool sent = false, aliveAfterSpin = false, hiddenAfterSpin = true;
        runner.during = [&] {
            sent = true;
            way.send(w);
        };
        runner.afterSpin = [&] {
            aliveAfterSpin = !w.isNull();
            hiddenAfterSpin = w.isNull() || !w->isVisible();
        };
        vote(w);
        ASSERT_TRUE(sent);
        // Still there for the rest of the vote's handler: the close waited for it.
        EXPECT_TRUE(aliveAfterSpin);
        EXPECT_FALSE(hiddenAfterSpin);
        // Every row bought (this way's six and those of the ways before, read from the race's list).
        if (w) {
            const std::vector<std::string> marks = column(w->purchaseGrid(), kVoteMark);
            EXPECT_GE(marks.size(), 6u);
            EXPECT_EQ(std::count(marks.begin(), marks.end(), "済"), static_cast<long>(marks.size()));
        }
        // The close the user sent is done once the handler has returned.
        flush();
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(KaimeForm, nullptr);
        InstallKaimeListPort(&odds, &measurer);
    }
}

// The bought rows reached the race's purchase list before the close; the window closed without
// asking again and nothing was left unsaved.
TEST_F(BetWindowCloseTest, TheWindowClosedAfterTheVoteKeepsWhatWasBought) {
    AftermathRunner runner;
    QPointer<frmKaime> w = openWithBets(runner);
    ASSERT_TRUE(w);
    const std::string race = w->raceKey();
    runner.during = [&] { w->toolAction(QStringLiteral("Close"))->trigger(); };
    vote(w);
    flush();
    ASSERT_TRUE(w.isNull());
    // Opened again, the race shows the six bets bought.
    frmKaime* again = open(race);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(column(again->purchaseGrid(), kVoteMark), std::vector<std::string>(6, "済"));
    EXPECT_EQ(column(again->purchaseGrid(), kReceipt), std::vector<std::string>(6, "0007"));
    for (const std::string& text : boxTexts())
        EXPECT_EQ(text.find("保存できません"), std::string::npos) << text;
}

// While one of the window's own waits runs (the odds of the list refreshed from the data store),
// a close is held as well, and done after.
TEST_F(BetWindowCloseTest, ACloseDuringARefreshOfTheRaceWaitsForIt) {
    QPointer<frmKaime> w = open(kRace11);
    ASSERT_TRUE(w);
    bool sent = false;
    DataForm->setEventPump([&] {
        if (sent || !w) return;
        sent = true;
        SpinWhile([&] { w->toolAction(QStringLiteral("Close"))->trigger(); });
    });
    w->ToBar1_ButtonClick(QStringLiteral("InfoUpDt"));
    ASSERT_TRUE(sent);
    EXPECT_FALSE(w.isNull());
    DataForm->setEventPump([] { DoEvents(); });
    flush();
    EXPECT_TRUE(w.isNull());
}

// The purchase area's waits keep the window through an unload through the window registry (the
// main window's end, a race opened from the side panel or the calendar): the box of the figures'
// breakdown (a double-click on 合成オッズ), and the list's 式別 menu. The unload is done after.
TEST_F(BetWindowCloseTest, TheListsWaitsKeepTheWindowThroughAnUnload) {
    {
        SCOPED_TRACE("the figures' breakdown box");
        QPointer<frmKaime> w = open(kRace11);
        ASSERT_TRUE(w);
        fixBox(w, siki::kSanrentan, {6, 7, 9});
        test::WaitingDialogs dialogs;
        bool alive = false;
        dialogs.during = [] { FormLdChk("frmKaime", 1); };
        dialogs.afterWait = [&] { alive = !w.isNull() && w->isVisible(); };
        QTest::mouseDClick(w->findChild<QLabel*>("lblGOSEIO"), Qt::LeftButton);
        ASSERT_TRUE(dialogs.during == nullptr) << "no box was shown";
        EXPECT_TRUE(alive);
        flush();
        EXPECT_TRUE(w.isNull());
    }
    {
        SCOPED_TRACE("the list's 式別 menu");
        QPointer<frmKaime> w = open(kRace11);
        ASSERT_TRUE(w);
        fixBox(w, siki::kSanrentan, {6, 7, 9});
        auto* view = w->findChild<GridView*>("GridKaimeLst");
        ASSERT_NE(view, nullptr);
        bool shown = false, alive = false;
        QTimer::singleShot(0, [&] {
            shown = QApplication::activePopupWidget() != nullptr;
            FormLdChk("frmKaime", 1);
            QTimer::singleShot(0, [&] {
                test::FlushPostedEvents();  // a window closed meanwhile is deleted now
                alive = !w.isNull();
                if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
            });
        });
        static_cast<QAbstractItemView*>(view)->scrollTo(view->model()->index(1, kSikiName));
        const QRect cell = view->visualRect(view->model()->index(1, kSikiName));
        ASSERT_TRUE(cell.isValid());
        emit view->customContextMenuRequested(cell.center());
        EXPECT_TRUE(shown);
        EXPECT_TRUE(alive);
        flush();
        EXPECT_TRUE(w.isNull());
    }
}

}  // namespace
}  // namespace kestrova::test
