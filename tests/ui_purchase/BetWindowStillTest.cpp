// The bet window keeps still under the user's hand, inside the main window's area of a 1600×1000
// and of a 1366×768 screen: setting a list and widening its columns move nothing, every choice of
// the selection panel is in view without scrolling sideways, a race change starts at the top
// left, and a bet type whose odds failed is marked where it is chosen.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QImage>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScrollBar>
#include <map>
#include <set>
#include <string>

#include "ui/bet/SelectionPanelView.h"
#include "ui_purchase/PurchaseWindowFixture.h"

namespace kestrova::test {
namespace {

using namespace kaime;

// The main window's area on a screen of 1600×1000 and of 1366×768 (less the main window's title,
// toolbar and status bar).
const QSize kAreas[] = {QSize(1600, 880), QSize(1366, 650)};

class BetWindowStillTest : public PurchaseWindowTest {
protected:
    // Opens `race` in an area of `size`; sub() is the child window that holds it.
    frmKaime* openInArea(QSize size, const std::string& race) {
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(size);
        m_area->show();
        MainWindows::setContext(&registry, m_area.get());
        frmKaime* w = open(race);
        flush();
        return w;
    }
    void closeArea(frmKaime* w) {
        boxes.setNextAnswer(mb::kResultNo);
        w->close();
        flush();
        MainWindows::setContext(&registry, nullptr);
        m_area.reset();
    }
    static QMdiSubWindow* sub(frmKaime* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
    // Where the parts of the window are, in the child window that holds it.
    static std::map<std::string, QRect> places(frmKaime* w) {
        std::map<std::string, QRect> out;
        for (const char* name : {"GridSBH", "SelectionPanel", "HorseArea", "PurchaseArea", "GridKaimeLst",
                                 "cmdFIX", "cmdIpatGo", "txtKIN"}) {
            auto* c = w->findChild<QWidget*>(QString::fromUtf8(name));
            EXPECT_NE(c, nullptr) << name;
            if (c) out[name] = QRect(c->mapTo(sub(w), QPoint(0, 0)), c->size());
        }
        return out;
    }
    static void expectSamePlaces(const std::map<std::string, QRect>& before,
                                 const std::map<std::string, QRect>& after, const char* when) {
        for (const auto& [name, place] : before) {
            const QRect now = after.at(name);
            EXPECT_EQ(now, place) << name << " moved " << when << ": " << place.x() << "," << place.y() << " "
                                  << place.width() << "x" << place.height() << " -> " << now.x() << ","
                                  << now.y() << " " << now.width() << "x" << now.height();
        }
    }
    // The tallest selection panel: ３連単 formation, a horse ticked in each of its three rows.
    static void tallestPanel(frmKaime* w) {
        SelectionPanelView* p = w->panelView();
        p->optSiki(7)->click();
        p->optHos(3)->click();
        for (int row = 1; row <= 3; ++row) p->chk(row, row)->click();
        flush();
    }

    std::unique_ptr<QMdiArea> m_area;
};

// 買い目セット and the list's column fitting leave the horse table's height, the selection
// panel's place and the divider between the left part and the list where they were.
TEST_F(BetWindowStillTest, SettingAListAndWideningItsColumnsMoveNothing) {
    for (const QSize size : kAreas) {
        for (const char* race : {kRace11, "2026032206020806"}) {
            SCOPED_TRACE(std::to_string(size.width()) + " " + race);
            frmKaime* w = openInArea(size, race);
            ASSERT_NE(w, nullptr);
            ASSERT_NE(sub(w), nullptr);
            tallestPanel(w);
            const auto opened = places(w);
            const QRect frame = sub(w)->geometry();

            fixBox(w, siki::kUmaren, {1, 2, 3});
            flush();
            ASSERT_GT(w->purchaseGrid().rows(), 1);
            expectSamePlaces(opened, places(w), "by 買い目セット");

            // Rows whose texts widen the list's columns, then the list's fitting.
            putRows(w, {{"8", "３連単", "01→02→03", "123456.7"},
                        {"8", "３連単", "16→17→18", "取得失敗"},
                        {"3", "馬連", "01－02", "9999.9"}});
            w->purchaseList().GridKaimeLstAdj();
            flush();
            expectSamePlaces(opened, places(w), "by wider columns");

            fixBox(w, siki::kWide, {4, 5, 6, 7});
            flush();
            expectSamePlaces(opened, places(w), "by a second 買い目セット");
            EXPECT_EQ(sub(w)->geometry(), frame);
            closeArea(w);
        }
    }
}

// Every choice of the panel lies inside the visible part of the left area without scrolling it
// sideways, whatever the bet type and mode (the ながし choices and the all-boxes included).
TEST_F(BetWindowStillTest, EveryChoiceOfThePanelIsInViewWithoutScrollingSideways) {
    for (const QSize size : kAreas) {
        SCOPED_TRACE(size.width());
        frmKaime* w = openInArea(size, kRace11);
        ASSERT_NE(w, nullptr);
        auto* left = w->findChild<QAbstractScrollArea*>(QStringLiteral("HorseArea"));
        ASSERT_NE(left, nullptr);
        SelectionPanelView* p = w->panelView();
        const auto expectInView = [&](const QString& when) {
            flush();
            EXPECT_EQ(left->horizontalScrollBar()->value(), 0) << when.toStdString();
            QWidget* view = left->viewport();
            std::vector<QWidget*> controls;
            for (int i = 0; i < 8; ++i)
                controls.insert(controls.end(), {static_cast<QWidget*>(p->optSiki(i)), p->optNagas(i)});
            for (int i = 0; i < 4; ++i) controls.push_back(p->optHos(i));
            for (int row = 1; row <= 3; ++row)
                controls.insert(controls.end(), {static_cast<QWidget*>(p->chkAll(row)), p->chk(row, 17)});
            for (QWidget* c : controls) {
                if (!c->isVisibleTo(w)) continue;
                const int x = c->mapTo(view, QPoint(0, 0)).x();
                EXPECT_TRUE(x >= 0 && x + c->width() <= view->width())
                    << when.toStdString() << ": " << c->objectName().toStdString() << " at x " << x
                    << " width " << c->width() << " in a view " << view->width() << " wide";
            }
        };
        expectInView(QStringLiteral("opened"));
        for (int siki : {5, 7}) {
            p->optSiki(siki)->click();
            p->optHos(1)->click();
            for (int kind = 0; kind < 8; ++kind) {
                if (!p->optNagas(kind)->isEnabled()) continue;
                p->optNagas(kind)->click();
                expectInView(p->optSiki(siki)->text() + QLatin1Char('/') + p->optNagas(kind)->text());
            }
        }
        closeArea(w);
    }
}

// After the user scrolled the left area and the horse table to their far corner, the next race
// opens at the top left of both.
TEST_F(BetWindowStillTest, ARaceChangeStartsAtTheTopLeft) {
    for (const QSize size : kAreas) {
        SCOPED_TRACE(size.width());
        frmKaime* w = openInArea(size, "2026032206020806");
        ASSERT_NE(w, nullptr);
        auto* left = w->findChild<QAbstractScrollArea*>(QStringLiteral("HorseArea"));
        ASSERT_NE(left, nullptr);
        QAbstractScrollArea* table = w->gridSBH();
        for (QAbstractScrollArea* a : {left, table}) {
            a->horizontalScrollBar()->setValue(a->horizontalScrollBar()->maximum());
            a->verticalScrollBar()->setValue(a->verticalScrollBar()->maximum());
        }
        const std::string before = w->raceKey();
        boxes.setNextAnswer(mb::kResultNo);
        w->ToBar1_ButtonClick(QStringLiteral("NextRace"));
        flush();
        ASSERT_NE(w->raceKey(), before);
        for (QAbstractScrollArea* a : {left, table}) {
            EXPECT_EQ(a->horizontalScrollBar()->value(), 0) << a->objectName().toStdString();
            EXPECT_EQ(a->verticalScrollBar()->value(), 0) << a->objectName().toStdString();
        }
        closeArea(w);
    }
}

// How much of a widget's drawing is red (text in the failure colour).
int redInk(QWidget* w) {
    const QImage image = w->grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
        }
    return red;
}

// 中山11R's 馬連 page fails: the 馬連 choice of 式別 is red and says why in its tooltip, the other
// choices are as ever; once the page is back, 更新 takes the mark off.
TEST_F(BetWindowStillTest, ABetTypeWhoseOddsFailedIsMarkedAtItsChoiceUntilTheyComeBack) {
    restartSites({{"jra_fail_code", "pw154ouS306202602081120260322Z/21"},
                  {"jra_fail_status", "404"},
                  {"clock", "2026-03-22T11:00"}});
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    SelectionPanelView* p = w->panelView();
    const auto expectMarked = [&](const std::set<int>& failed, const char* when) {
        for (int siki = 0; siki < 8; ++siki) {
            QRadioButton* b = p->optSiki(siki);
            const bool marked = failed.count(siki) != 0;
            EXPECT_EQ(redInk(b) > 0, marked) << when << ": " << b->text().toStdString();
            EXPECT_EQ(b->toolTip().toStdString(), marked ? "オッズ取得失敗" : "")
                << when << ": " << b->text().toStdString();
        }
    };
    expectMarked({siki::kUmaren}, "set-up");
    p->optSiki(siki::kUmaren)->click();
    flush();
    expectMarked({siki::kUmaren}, "chosen");

    restartSites({{"clock", "2026-03-22T11:00"}});
    w->ToBar1_ButtonClick(QStringLiteral("InfoUpDt"));
    flush();
    ASSERT_EQ(w->lblRaceInfo(2)->text().toStdString().find("取得失敗"), std::string::npos)
        << w->lblRaceInfo(2)->text().toStdString();
    expectMarked({}, "更新 with the odds back");
}

}  // namespace
}  // namespace kestrova::test
