// How often the bet window is painted when it opens a race and at ▶: once, with the new race.
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <chrono>
#include <functional>
#include <map>

#include "BetWindowFixture.h"
#include "ui/bet/BetWindowAhead.h"
#include "ui/common/GridView.h"

namespace kestrova::test {
namespace {

// The paints of the bet window's heading and of its horse table's cells (of any bet window: the
// one an opening makes is painted before the opener hands it back), the heading's title at each,
// and whether the marker was painted. Also the rounds of painting that reached the screen with
// something of a bet window or of the area's empty background: each round is one picture on the
// screen (a repaint of the main window's changed parts, or a widget repainted at once).
class WindowPaints : public QObject {
public:
    explicit WindowPaints(QMainWindow& main, QMdiArea& area) : m_main(main), m_area(area) {
        qApp->installEventFilter(this);
    }
    ~WindowPaints() override { qApp->removeEventFilter(this); }
    void reset() {
        heading.clear();
        table = 0;
        marker = nullptr;
        markerPainted = false;
        screenChanges = 0;
        partPaints.clear();
    }
    QWidget* marker = nullptr;
    std::vector<QString> heading;
    int table = 0;
    bool markerPainted = false;
    int screenChanges = 0;  // rounds that painted a bet window or the area's background
    std::map<QString, int> partPaints;  // the paints of each part of a bet window, by its path

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest && watched == &m_main && !m_inRound) {
            // One round: the paints it delivers are counted once.
            m_inRound = true;
            m_roundCounted = false;
            watched->event(event);
            m_inRound = false;
            return true;
        }
        if (event->type() != QEvent::Paint) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        if (widget == marker) markerPainted = true;
        if (!marker && insideBetWindow(widget)) ++partPaints[pathOf(widget)];
        if (!marker && showsRace(widget) && !(m_inRound && m_roundCounted)) {
            ++screenChanges;
            m_roundCounted = m_inRound;
        }
        const QWidget* parent = widget->parentWidget();
        if (widget->objectName() == QLatin1String("lblRaceInfo_0") && parent &&
            qobject_cast<const frmKaime*>(parent))
            heading.push_back(static_cast<QLabel*>(widget)->text());
        if (parent && parent->objectName() == QLatin1String("GridSBH") &&
            widget == static_cast<const GridView*>(parent)->viewport())
            ++table;
        return false;
    }

private:
    // The area's background (an empty area), or any part of a bet window.
    bool showsRace(const QWidget* widget) const { return widget == m_area.viewport() || insideBetWindow(widget); }
    static bool insideBetWindow(const QWidget* widget) {
        for (const QWidget* w = widget; w; w = w->parentWidget())
            if (qobject_cast<const frmKaime*>(w)) return true;
        return false;
    }
    // The part's class and name, and those of the parts around it up to the window, with its
    // place among its siblings (several parts have no name).
    static QString pathOf(const QWidget* widget) {
        QString path;
        for (const QWidget* w = widget; w && !qobject_cast<const frmKaime*>(w); w = w->parentWidget()) {
            const QObject* parent = w->parent();
            const int place = parent ? static_cast<int>(parent->children().indexOf(const_cast<QWidget*>(w))) : 0;
            path = QStringLiteral("%1:%2#%3/").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                       .arg(place) + path;
        }
        return path;
    }

    QMainWindow& m_main;
    QMdiArea& m_area;
    bool m_inRound = false;
    bool m_roundCounted = false;
};

bool RunEventsUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Waits for the window's first paint with its race, then has a label of the heading beside the
// title repainted and waits for that paint: every paint the window still had pending came with
// it or before it, so what was counted by then is all the race was painted.
void ExpectOnePaintOfTheRace(WindowPaints& paints, frmKaime* w) {
    const QString title = w->lblRaceInfo(0)->text();
    ASSERT_FALSE(title.isEmpty());
    ASSERT_TRUE(RunEventsUntil([&] { return !paints.heading.empty() && paints.table > 0; }))
        << "the window was not painted";
    paints.marker = w->lblRaceInfo(2);
    paints.marker->update();
    ASSERT_TRUE(RunEventsUntil([&] { return paints.markerPainted; }));
    ASSERT_EQ(paints.heading.size(), 1u) << "the heading was painted more than once";
    EXPECT_EQ(paints.heading[0].toStdString(), title.toStdString());
    EXPECT_EQ(paints.table, 1) << "the horse table was painted more than once";
    // Nor was any other part painted twice for the race (a part that paints all of its area,
    // such as the panel under the horse table, on its own and again with the parts around it).
    for (const auto& [part, count] : paints.partPaints) EXPECT_LE(count, 1) << part.toStdString();
    // Nothing of the window, nor an empty area where it is to come, reached the screen before
    // or after the picture with the race (a part moved into place later, the calendar gone
    // before the window came).
    EXPECT_EQ(paints.screenChanges, 1) << "the race reached the screen in several pictures";
}

// In the main window's area, as the program shows it: a calendar opening (with the window built
// ahead, and with one built at the click) and three ▶ (to races of 14, 18 and 8 runners: the
// table's height changes each time) each paint the heading and the horse table once, already with
// the race they open, in one picture on the screen.
TEST_F(BetWindowTest, TheWindowPaintsEachRaceItOpensOnce) {
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(1600, 1000);
    main.show();
    MainWindows::setContext(&registry, area);
    MainWindows::OpenKaisaiForm();
    ASSERT_NE(KaisaiForm, nullptr);
    ASSERT_TRUE(RunEventsUntil([] { return KaisaiForm->isVisible(); }));

    WindowPaints paints(main, *area);
    {
        // As a person opens it: the program waited while the race was picked, and the window was
        // built ahead.
        SCOPED_TRACE("the calendar's double-click");
        ASSERT_TRUE(RunEventsUntil([] { return BetWindowAheadReady(); }));
        paints.reset();
        ASSERT_NO_FATAL_FAILURE(openFromCalendar("2026032206020806"));  // 中山6R, 18 runners
        ASSERT_NE(KaimeForm, nullptr);
        ASSERT_EQ(KaimeForm->raceKey(), "2026032206020806");
        ASSERT_NO_FATAL_FAILURE(ExpectOnePaintOfTheRace(paints, KaimeForm));
    }
    for (int press = 0; press < 3; ++press) {
        SCOPED_TRACE("▶ " + std::to_string(press + 1));
        frmKaime* w = KaimeForm;
        const auto next = w->raceIndex().nextByTime(w->raceKey());
        ASSERT_TRUE(next);
        paints.reset();
        w->ToBar1_ButtonClick(QStringLiteral("NextRace"));
        ASSERT_EQ(w->raceKey(), *next);
        ASSERT_NO_FATAL_FAILURE(ExpectOnePaintOfTheRace(paints, w));
    }
    {
        // Closed, and opened again at once: the window is built at the click.
        SCOPED_TRACE("the calendar's double-click right after a close");
        KaimeForm->close();
        flush();
        ASSERT_NE(KaisaiForm, nullptr);
        ASSERT_FALSE(BetWindowAheadReady());
        paints.reset();
        ASSERT_NO_FATAL_FAILURE(openFromCalendar("2026032206020811"));
        ASSERT_NE(KaimeForm, nullptr);
        ASSERT_EQ(KaimeForm->raceKey(), "2026032206020811");
        ASSERT_NO_FATAL_FAILURE(ExpectOnePaintOfTheRace(paints, KaimeForm));
    }
    for (QWidget* w : registry.windows()) w->close();
    flush();
    MainWindows::setContext(&registry, nullptr);
}

}  // namespace
}  // namespace kestrova::test
