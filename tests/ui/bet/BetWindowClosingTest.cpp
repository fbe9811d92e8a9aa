#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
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

// The button of a toolbar key of the bet window.
QToolButton* toolButton(frmKaime* w, const char* key) {
    return qobject_cast<QToolButton*>(w->toolbar()->widgetForAction(w->toolAction(QString::fromLatin1(key))));
}

// The bet window in the main window's area, as the program shows it.
class BetWindowInAreaTest : public BetWindowTest {
protected:
    void SetUp() override {
        BetWindowTest::SetUp();
        area.resize(1400, 900);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        // The keyboard's window, as the main window is for the user.
        QApplication::setActiveWindow(&area);
        MainWindows::setContext(&registry, &area);
    }
    void TearDown() override {
        for (QWidget* w : registry.windows()) w->close();
        flush();
        MainWindows::setContext(&registry, nullptr);
        BetWindowTest::TearDown();
    }
    frmKaime* openInArea(const std::string& key) {
        frmKaime* w = open(key);
        if (w) {
            QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            EXPECT_NE(sub, nullptr);
            if (sub) area.setActiveSubWindow(sub);
            QApplication::setActiveWindow(&area);
            // The keyboard where a click in the purchase list left it.
            if (auto* list = w->findChild<QWidget*>(QStringLiteral("GridKaimeLst"))) list->setFocus();
            flush();
        }
        return w;
    }
    // Runs `during` while the window changes to the next race; true when it ran while the change
    // was still going on.
    static bool duringANextRace(frmKaime* w, const std::function<void()>& during) {
        bool ranDuringChange = false;
        QMetaObject::invokeMethod(
            w, [w, during, &ranDuringChange] {
                ranDuringChange = w->busy();
                during();
            },
            Qt::QueuedConnection);
        w->ToBar1_ButtonClick(QStringLiteral("NextRace"));
        return ranDuringChange;
    }
    QMdiArea area;
};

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
        QObject::connect(w, &QObject::destroyed, [&] { raceWhenClosed = CurRaceKey; });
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

}  // namespace
}  // namespace kestrova
