// The bet window inside the main window's area, at the size it opens with: every control it shows
// lies wholly inside the window, for every bet type, mode and wheel kind.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>
#include <map>
#include <string>

#include "ui/bet/BetWindowFixture.h"
#include "ui/bet/SelectionPanelView.h"

namespace kestrova {
namespace {

using test::BetWindowTest;

// The named controls of `window` shown now that do not lie wholly inside the part of the child
// window `sub` that shows it (inside its frame), each with its place in `sub`. A control of the
// horse table's scrolling part need only lie inside that part's content (it is scrolled to).
QStringList clippedControls(QWidget* window, QMdiSubWindow* sub) {
    QRect inside = sub->rect();
    if (sub->layout()) inside = inside.marginsRemoved(sub->layout()->contentsMargins());
    auto* scrolled = window->findChild<QWidget*>(QStringLiteral("HorseAreaContent"));
    QStringList clipped;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || !w->isVisibleTo(window)) continue;
        if (scrolled && scrolled->isAncestorOf(w)) {
            const QRect place(w->mapTo(scrolled, QPoint(0, 0)), w->size());
            if (!scrolled->rect().contains(place))
                clipped << name + QStringLiteral(" outside the scrolled part");
            continue;
        }
        const QRect place(w->mapTo(sub, QPoint(0, 0)), w->size());
        if (!inside.contains(place))
            clipped << QStringLiteral("%1 at %2,%3 %4x%5")
                           .arg(name)
                           .arg(place.x())
                           .arg(place.y())
                           .arg(place.width())
                           .arg(place.height());
    }
    return clipped;
}

TEST_F(BetWindowTest, EveryControlIsInsideTheWindowAtItsOpeningSizeForEveryBetTypeAndMode) {
    // The main window's area on a screen of 1600×1000 and of 1366×768 (less the main window's
    // title, toolbar and status bar).
    for (const QSize areaSize : {QSize(1600, 880), QSize(1366, 650)}) {
        SCOPED_TRACE(areaSize.width());
        QMdiArea area;
        area.resize(areaSize);
        area.show();
        MainWindows::setContext(&registry, &area);
        frmKaime* w = open("2026032206020810");
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->RstFlg(), 0) << "the composition layout, with its vote buttons";
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(sub, nullptr);
        const QSize opening = sub->size();
        SelectionPanelView* p = w->panelView();
        const auto expectAllInside = [&](const QString& what) {
            flush();
            EXPECT_EQ(sub->size(), opening) << what.toStdString();
            const QStringList clipped = clippedControls(w, sub);
            EXPECT_TRUE(clipped.isEmpty())
                << what.toStdString() << ": " << clipped.join(QStringLiteral("; ")).toStdString();
        };
        expectAllInside(QStringLiteral("opened"));
        for (int siki = 0; siki < 8; ++siki) {
            p->optSiki(siki)->click();
            for (int hos = 0; hos < 4; ++hos) {
                if (!p->optHos(hos)->isEnabled()) continue;
                p->optHos(hos)->click();
                const QString mode = p->optSiki(siki)->text() + QLatin1Char('/') + p->optHos(hos)->text();
                expectAllInside(mode);
                for (int kind = 0; kind < 8; ++kind) {
                    if (!p->optNagas(kind)->isEnabled()) continue;
                    p->optNagas(kind)->click();
                    expectAllInside(mode + QLatin1Char('/') + p->optNagas(kind)->text());
                }
            }
        }
        w->close();
        flush();
        MainWindows::setContext(&registry, nullptr);
    }
}

// 中山6R has 18 runners: with the tallest selection panel its whole card would make the window
// taller than the area of a 1600×1000 screen, so the table gives up rows and scrolls instead, and
// the whole window, its vote buttons included, is on the screen.
TEST_F(BetWindowTest, ALongCardScrollsSoThatTheWindowFitsTheArea) {
    QMdiArea area;
    area.resize(QSize(1600, 880));
    area.show();
    MainWindows::setContext(&registry, &area);
    frmKaime* w = open("2026032206020806");
    ASSERT_NE(w, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    flush();
    EXPECT_TRUE(area.viewport()->rect().contains(sub->geometry()))
        << sub->geometry().x() << "," << sub->geometry().y() << " " << sub->geometry().width() << "x"
        << sub->geometry().height() << " in the area of " << area.viewport()->width() << "x"
        << area.viewport()->height();
    EXPECT_TRUE(clippedControls(w, sub).isEmpty())
        << clippedControls(w, sub).join(QStringLiteral("; ")).toStdString();
    auto* table = w->findChild<QAbstractScrollArea*>(QStringLiteral("GridSBH"));
    ASSERT_NE(table, nullptr);
    EXPECT_GT(table->verticalScrollBar()->maximum(), 0) << "the runners left out can be scrolled to";
    w->close();
    flush();
    MainWindows::setContext(&registry, nullptr);
}

// On a screen of 1366×768 as on one of 1600×1000 the window opens inside the main window's area,
// its heading, purchase list and every control of the amount and vote rows in view without
// scrolling anything; ticking horses, in the panel (whatever its mode) or in the table, never
// moves or resizes them.
TEST_F(BetWindowTest, TheWindowFitsTheAreaWithItsVoteRowsInViewAndTicksMoveNothing) {
    const char* const inView[] = {"lblRaceInfo_0", "GridKaimeLst", "cmdFIX",    "cmdIpatGo", "cmdIpatSim",
                                  "txtKIN",        "cmdKIN",       "txtSOUKIN", "cmdSOUKIN", "lblGOSEIO"};
    for (const QSize areaSize : {QSize(1600, 880), QSize(1366, 650)}) {
        for (const char* race : {"2026032206020810", "2026032206020806"}) {
            SCOPED_TRACE(std::to_string(areaSize.width()) + " " + race);
            QMdiArea area;
            area.resize(areaSize);
            area.show();
            MainWindows::setContext(&registry, &area);
            frmKaime* w = open(race);
            ASSERT_NE(w, nullptr);
            auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            ASSERT_NE(sub, nullptr);
            flush();
            const QRect geometry = sub->geometry();
            EXPECT_TRUE(area.viewport()->rect().contains(geometry))
                << geometry.x() << "," << geometry.y() << " " << geometry.width() << "x" << geometry.height()
                << " in the area of " << area.viewport()->width() << "x" << area.viewport()->height();
            QRect inside = sub->rect();
            if (sub->layout()) inside = inside.marginsRemoved(sub->layout()->contentsMargins());
            std::map<std::string, QRect> places;
            for (const char* name : inView) {
                auto* c = w->findChild<QWidget*>(QString::fromUtf8(name));
                ASSERT_NE(c, nullptr) << name;
                EXPECT_TRUE(c->isVisibleTo(w)) << name;
                const QRect place(c->mapTo(sub, QPoint(0, 0)), c->size());
                EXPECT_TRUE(inside.contains(place)) << name << " at " << place.x() << "," << place.y();
                places[name] = place;
            }
            SelectionPanelView* p = w->panelView();
            for (int horse : {0, 3, 9, 15}) {
                p->chk(1, horse)->click();
                flush();
            }
            for (int row : {1, 2, 16}) {
                w->GridSBH_Click(row, 6);
                flush();
            }
            // The tallest panel: ３連単 formation, a horse ticked in each of its three rows.
            p->optSiki(7)->click();
            p->optHos(3)->click();
            for (int row = 1; row <= 3; ++row) {
                p->chk(row, row)->click();
                flush();
            }
            EXPECT_EQ(sub->geometry(), geometry);
            for (const char* name : inView) {
                auto* c = w->findChild<QWidget*>(QString::fromUtf8(name));
                EXPECT_EQ(QRect(c->mapTo(sub, QPoint(0, 0)), c->size()), places[name]) << name << " moved";
            }
            w->close();
            flush();
            MainWindows::setContext(&registry, nullptr);
        }
    }
}

}  // namespace
}  // namespace kestrova
