#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "bet/HorseTable.h"
#include "core/Encoding.h"
#include "core/FileIO.h"
#include "racefiles/RaceFilePaths.h"
#include "support/FileSizeLimit.h"
#include "ui/bet/BetWindowFixture.h"
#include "ui/bet/BetWindowInAreaFixture.h"
#include "ui/data/frmODDSGET.h"
#include "ui/main/MainWindows.h"

namespace kestrova {
namespace {

using test::BetWindowTest;

constexpr const char* kRace11 = "2026032206020811";

using test::FileSizeLimit;

TEST_F(BetWindowTest, AFailedSaveOnCloseIsShownOnceAndTheCalendarStillComesBack) {
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    w->GridSBH_Click(2, sbh::kTick1);
    boxes.clear();
    {
        FileSizeLimit limit(8);
        w->close();
        flush();
    }
    EXPECT_EQ(KaimeForm, nullptr);
    EXPECT_FALSE(FormLdChk("frmKaime", 0));
    EXPECT_TRUE(FormLdChk("frmKaisai", 0));
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(boxTexts()[0],
              "次のデータを保存できませんでした。\r\n・印（①②③・ユーザー印）\r\n・馬チェックとコメント\r\n・"
              "買い目画面の設定");
}

TEST_F(BetWindowTest, ARaceChangeWhoseSaveFailedStaysOnItsRace) {
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    w->GridSBH_Click(2, sbh::kTick1);
    boxes.clear();
    {
        FileSizeLimit limit(8);
        w->ToBar1_ButtonClick(QStringLiteral("NextRace"));
    }
    EXPECT_EQ(w->raceKey(), kRace11);
    EXPECT_EQ(w->SetGridData()->text(2, sbh::kTick1), "ν");
    EXPECT_TRUE(w->isEnabled());
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_NE(boxTexts()[0].find("レースは変更しません。"), std::string::npos);
}

// The bytes of the race's saved tick list (appdata/CchkLst/<yyyymm>/<key>.lst), "" without one.
std::string tickFile(const std::string& appdata, const std::string& key) {
    if (!std::filesystem::exists(appdata)) return {};
    for (const auto& e : std::filesystem::recursive_directory_iterator(appdata))
        if (e.path().filename() == key + ".lst" && e.path().string().find("CchkLst") != std::string::npos)
            return std::string(
                std::istreambuf_iterator<char>(*std::make_unique<std::ifstream>(e.path(), std::ios::binary)),
                {});
    return {};
}

// At ▶ the race left's ticks and horse checks are written while the next race's pages come in:
// the window has gone on to the opening (its odds dialog shows) before they are on the disk, and
// the change ends with them saved.
TEST_F(BetWindowTest, TheRaceLeftsListsAreWrittenWhileTheNextRaceOpens) {
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    w->GridSBH_Click(2, sbh::kTick1);
    std::mutex m;
    std::condition_variable cv;
    bool dialogShown = false;
    struct ShowWatch : QObject {
        std::function<void()> shown;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && qobject_cast<frmODDSGET*>(o)) shown();
            return false;
        }
    } watch;
    watch.shown = [&] {
        std::lock_guard<std::mutex> lock(m);
        dialogShown = true;
        cv.notify_all();
    };
    qApp->installEventFilter(&watch);
    std::atomic<int> savedAfterShown{0}, saved{0};
    SetFileOpRecorder([&](const FileOp& op) {
        if (op.kind != FileOp::Kind::Rename || op.to.find(kRace11) == std::string_view::npos) return;
        std::unique_lock<std::mutex> lock(m);
        // Never on the window's thread in the change: this waits for what that thread does next.
        if (cv.wait_for(lock, std::chrono::seconds(10), [&] { return dialogShown; })) ++savedAfterShown;
        ++saved;
    });
    w->ToBar1_ButtonClick(QStringLiteral("NextRace"));
    SetFileOpRecorder(nullptr);
    qApp->removeEventFilter(&watch);
    EXPECT_NE(w->raceKey(), kRace11);
    EXPECT_EQ(saved.load(), 2);  // the ticks, the horse checks
    EXPECT_EQ(savedAfterShown.load(), 2);
    EXPECT_NE(Cp932ToUtf8(tickFile(path("appdata"), kRace11)).find("ν"), std::string::npos);
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(BetWindowTest, ACloseAskedForDuringASetUpWaitsForIt) {
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    w->ToBar1_ButtonClick(QStringLiteral("NextRace"));
    const std::string next = w->raceKey();
    ASSERT_NE(next, kRace11);
    w->GridSBH_Click(4, sbh::kTick3);
    w->ToBar1_ButtonClick(QStringLiteral("PreRace"));
    const std::string saved = tickFile(path("appdata"), next);
    ASSERT_NE(Cp932ToUtf8(saved).find("ν"), std::string::npos);

    // The race change lets events run while it downloads; a close delivered meanwhile waits for
    // the set-up to end, and the race's saved ticks are written back unchanged.
    bool closedDuringChange = false;
    QMetaObject::invokeMethod(
        w,
        [w, &closedDuringChange] {
            w->close();
            closedDuringChange = w->busy();
        },
        Qt::QueuedConnection);
    w->ToBar1_ButtonClick(QStringLiteral("NextRace"));
    EXPECT_TRUE(closedDuringChange);
    flush();
    EXPECT_EQ(KaimeForm, nullptr);
    EXPECT_FALSE(FormLdChk("frmKaime", 0));
    EXPECT_EQ(tickFile(path("appdata"), next), saved);
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

using test::BetWindowTest;

TEST_F(BetWindowTest, AToolbarClickQueuedDuringARaceChangeDoesNothing) {
    frmKaime* w = open("2026032206020811");
    ASSERT_NE(w, nullptr);
    const auto next = w->raceIndex().nextByTime(w->raceKey());
    ASSERT_TRUE(next);
    bool disabledMeanwhile = false;
    QMetaObject::invokeMethod(
        w,
        [w, &disabledMeanwhile] {
            disabledMeanwhile = !w->isEnabled();
            w->ToBar1_ButtonClick(QStringLiteral("NextRace"));
        },
        Qt::QueuedConnection);
    w->ToBar1_ButtonClick(QStringLiteral("NextRace"));
    flush();
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_EQ(w->raceKey(), *next);
    EXPECT_TRUE(w->isEnabled());
}

// The window's paints during a race change: how many came while it was disabled, and the
// heading's title at each of its paints.
class RaceChangePaints : public QObject {
public:
    explicit RaceChangePaints(frmKaime* w) : m_w(w) { qApp->installEventFilter(this); }
    ~RaceChangePaints() override { qApp->removeEventFilter(this); }
    int whileDisabled = 0;
    std::vector<QString> titles;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Paint || !widget || (widget != m_w && !m_w->isAncestorOf(widget)))
            return false;
        if (!m_w->isEnabled()) ++whileDisabled;
        if (widget == m_w->lblRaceInfo(0)) titles.push_back(m_w->lblRaceInfo(0)->text());
        return false;
    }

private:
    frmKaime* m_w;
};

// A race change paints the window once it is set up, with the new race: nothing while the window
// is disabled (all of it greyed, or a race half set up), the heading only with the new title.
TEST_F(BetWindowTest, ARaceChangePaintsTheWindowOnlyOnceTheNewRaceIsSetUp) {
    frmKaime* w = open("2026032206020811");
    ASSERT_NE(w, nullptr);
    w->show();
    QCoreApplication::processEvents();
    const auto next = w->raceIndex().nextByTime(w->raceKey());
    ASSERT_TRUE(next);
    RaceChangePaints paints(w);
    w->ToBar1_ButtonClick(QStringLiteral("NextRace"));
    ASSERT_EQ(w->raceKey(), *next);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (paints.titles.empty() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(paints.whileDisabled, 0);
    ASSERT_FALSE(paints.titles.empty()) << "the heading was not painted after the change";
    for (const QString& title : paints.titles)
        EXPECT_EQ(title.toStdString(), w->lblRaceInfo(0)->text().toStdString());
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(BetWindowTest, TheAxisCellShowsTheStrongestAxisInformation) {
    frmKaime* w = open("2026032206020811");
    ASSERT_NE(w, nullptr);
    Grid* axis = nullptr;
    DataForm->SetGridData(82, axis);
    ASSERT_NE(axis, nullptr);
    axis->addRow({"2026032206020811", "05", "1着率 30]2着率 20|複勝率 60"});
    Grid& t = *w->SetGridData();
    t.setText(5, sbh::kAxis, "軸");
    boxes.clear();
    w->GridSBH_Click(5, sbh::kAxis);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "Tarsel情報");
    EXPECT_EQ(boxes.shown()[0].text,
              "1着率 30]\r\n2着率 20\r\n複勝率 60\r\n\r\n左から 勝率 連対率 複勝率 単回収率 複回収率(%)");
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

using test::BetWindowTest;

using test::BetWindowInAreaTest;
using test::toolButton;

// Every way of closing the window during a race change (the window's close box, 閉, Ctrl+F4) is
// held until the new race is set up and then carried out.
TEST_F(BetWindowInAreaTest, EveryCloseDuringARaceChangeIsCarriedOutOnceTheRaceIsSetUp) {
    const struct {
        const char* how;
        std::function<void(frmKaime*)> close;
    } ways[] = {
        {"the close box", [](frmKaime* w) { qobject_cast<QMdiSubWindow*>(w->parentWidget())->close(); }},
        {"閉", [](frmKaime* w) { QTest::mouseClick(toolButton(w, "Close"), Qt::LeftButton); }},
        {"Ctrl+F4",
         [this](frmKaime*) {
             // The keyboard's window is the main window's; the keys go where its focus is.
             QApplication::setActiveWindow(&area);
             QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &area;
             QTest::keyClick(target, Qt::Key_F4, Qt::ControlModifier);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        QPointer<frmKaime> w = openInArea(kRace11);
        ASSERT_TRUE(w);
        const auto next = w->raceIndex().nextByTime(w->raceKey());
        ASSERT_TRUE(next);
        std::string raceWhenClosed;
        // The connection ends with this pass: a window left open by a failed pass does not write
        // into it later.
        QObject pass;
        QObject::connect(w, &QObject::destroyed, &pass, [&] { raceWhenClosed = CurRaceKey; });
        EXPECT_TRUE(duringANextRace(w, [&] { way.close(w); }));
        for (int i = 0; i < 20 && w; ++i) flush();
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(raceWhenClosed, *next);
        EXPECT_FALSE(FormLdChk("frmKaime", 0));
    }
}

// ▶ pressed three times while the window changes to the next race: each press counts, the window
// ends four races on.
TEST_F(BetWindowInAreaTest, EveryPressOfARaceButtonDuringARaceChangeCounts) {
    frmKaime* w = openInArea(kRace11);
    ASSERT_NE(w, nullptr);
    std::string want = w->raceKey();
    for (int i = 0; i < 4; ++i) {
        const auto next = w->raceIndex().nextByTime(want);
        ASSERT_TRUE(next) << i;
        want = *next;
    }
    EXPECT_TRUE(duringANextRace(w, [w] {
        for (int i = 0; i < 3; ++i) QTest::mouseClick(toolButton(w, "NextRace"), Qt::LeftButton);
    }));
    QElapsedTimer waited;
    waited.start();
    while ((w->raceKey() != want || w->busy()) && waited.elapsed() < 20000) {
        flush();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(w->raceKey(), want);
    EXPECT_TRUE(w->isEnabled());
}

// ▶ pressed five times from 中山8R as fast as the system reports double-clicks: Qt delivers each
// quick pair as press, release, double-click, release (the second press comes as the double-click
// alone), the fifth as press and release. Every press counts, whether it reaches the button
// during a race change (disabled) or between changes (enabled, where a double-click goes down as
// a press): the window ends five races on by post time.
TEST_F(BetWindowInAreaTest, FivePressesOfARaceButtonAsFastAsDoubleClicksEachCount) {
    enum class How { QueuedWhileBusy, EachHandledFirst };
    const struct {
        const char* what;
        How how;
    } cases[] = {
        // All waiting in the queue: the first release starts a change, the rest come during it.
        {"queued behind the first press", How::QueuedWhileBusy},
        // Each sent once the last is handled: every press reaches the enabled button.
        {"each sent once the last is handled", How::EachHandledFirst},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<frmKaime> w = openInArea("2026032206020808");
        ASSERT_TRUE(w);
        std::string want;
        ASSERT_NO_FATAL_FAILURE(test::RaceAfterNextPresses(w, 5, want));
        QToolButton* next = toolButton(w, "NextRace");
        ASSERT_NE(next, nullptr);
        int reachedDuringChange = 0;
        struct DuringChange : QObject {
            frmKaime* window;
            int& count;
            DuringChange(frmKaime* w, int& n) : window(w), count(n) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::MouseButtonDblClick && window->busy()) ++count;
                return false;
            }
        } watch(w, reachedDuringChange);
        next->installEventFilter(&watch);
        const QPoint at = next->rect().center();
        using T = QEvent::Type;
        const T pair[] = {T::MouseButtonPress, T::MouseButtonRelease, T::MouseButtonDblClick,
                          T::MouseButtonRelease};
        std::vector<T> presses(std::begin(pair), std::end(pair));
        presses.insert(presses.end(), std::begin(pair), std::end(pair));
        presses.insert(presses.end(), {T::MouseButtonPress, T::MouseButtonRelease});
        for (T type : presses) {
            const bool down = type != T::MouseButtonRelease;
            auto* event = new QMouseEvent(type, QPointF(at), QPointF(next->mapToGlobal(at)), Qt::LeftButton,
                                          down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier,
                                          QPointingDevice::primaryPointingDevice());
            if (c.how == How::QueuedWhileBusy) {
                QCoreApplication::postEvent(next, event);
            } else {
                QApplication::sendEvent(next, event);
                delete event;
                ASSERT_TRUE(w);
                ASSERT_FALSE(w->busy());
            }
        }
        QElapsedTimer waited;
        waited.start();
        while (w && (w->raceKey() != want || w->busy()) && waited.elapsed() < 60000) {
            flush();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        ASSERT_TRUE(w);
        // A press still held would start its change from the event loop now.
        flush();
        ASSERT_TRUE(w);
        next->removeEventFilter(&watch);
        EXPECT_EQ(w->raceKey(), want);
        EXPECT_FALSE(w->busy());
        EXPECT_TRUE(w->isEnabled());
        // The case shows what it says: the presses after the first reached the disabled window.
        if (c.how == How::QueuedWhileBusy) {
            EXPECT_GE(reachedDuringChange, 1);
        } else {
            EXPECT_EQ(reachedDuringChange, 0);
        }
        w->close();
        flush();
    }
}

}  // namespace
}  // namespace kestrova
