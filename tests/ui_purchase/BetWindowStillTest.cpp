// The bet window keeps still under the user's hand, inside the main window's area of a 1600×1000
// and of a 1366×768 screen: setting a list and widening its columns move nothing, every choice of
// the selection panel is in view without scrolling sideways, a race change starts at the top
// left, and a bet type whose odds failed is marked where it is chosen.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScrollBar>
#include <map>
#include <set>
#include <string>

#include "racefiles/RedrawPause.h"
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
        ASSERT_NO_FATAL_FAILURE(expectInView(QStringLiteral("opened")));
        for (int siki : {5, 7}) {
            p->optSiki(siki)->click();
            p->optHos(1)->click();
            for (int kind = 0; kind < 8; ++kind) {
                if (!p->optNagas(kind)->isEnabled()) continue;
                p->optNagas(kind)->click();
                ASSERT_NO_FATAL_FAILURE(
                    expectInView(p->optSiki(siki)->text() + QLatin1Char('/') + p->optNagas(kind)->text()));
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

// Rows of a list written straight into the window's grid: `count` alike rows each; stake, payout
// and balance in yen as the list holds them.
struct FigureRows {
    int count;
    std::string sikiCd, sikiName, kumi, odds, stake, payout, balance;
};
void putFigureRows(frmKaime* w, const std::vector<FigureRows>& groups) {
    w->purchaseList().KaimeCls();
    Grid& g = w->purchaseGrid();
    {
        RedrawPause pause(g);
        int rows = 0;
        for (const FigureRows& f : groups) rows += f.count;
        if (rows > 0) g.setRows(rows + 1);
        int r = 1;
        for (const FigureRows& f : groups)
            for (int i = 0; i < f.count; ++i, ++r) {
                const std::pair<int, std::string> cells[] = {{kRaceKey1, w->raceKey().substr(0, 14)},
                                                             {kRaceKey2, w->raceKey().substr(14, 2)},
                                                             {kVoteState, "0"},
                                                             {kSikiCd, f.sikiCd},
                                                             {kNo, std::to_string(r)},
                                                             {kSikiName, f.sikiName},
                                                             {kKumi, f.kumi},
                                                             {kOdds, f.odds},
                                                             {kStake, f.stake},
                                                             {kExpected, "0"},
                                                             {kPayout, f.payout},
                                                             {kBalance, f.balance}};
                for (const auto& [col, text] : cells) g.setText(r, col, text);
            }
    }
    w->purchaseList().CalcTotals();
}

// Each figure under the list is drawn whole, up to the widest values the list can hold, at
// both screen sizes; the figures' changes move nothing. For each figure the text it should
// show is checked first, then that the label's visible part holds all of it.
TEST_F(BetWindowStillTest, EveryFigureUnderTheListIsShownWholeAndMovesNothing) {
    const struct Case {
        const char* name;
        std::vector<FigureRows> rows;
        std::map<std::string, std::string> captions;  // by label
    } cases[] = {
        {"12 ３連複 bets of 1,000 yen, one hit",
         {{1, "6", "３連複", "01－02－03", "85.2", "1,000", "85,200", "84,200"},
          {11, "6", "３連複", "04－05－06", "85.2", "1,000", "0", "-1,000"}},
         {{"lblGOSEIO", "合成オッズ：7.1 "},
          {"lblKAIKITAI", "回収期待値(％)：710 "},
          {"lblKONYUSU", "購入点数：12 "},
          {"lblKONYUKEI", "購入額計：12,000 "},
          {"lblHARAIKEI", "払戻額計：85,200 "},
          {"lblSYUSHI", "収 支 計：73,200 "}}},
        {"18 bets of 99,900 yen",
         {{18, "3", "馬連", "01－02", "36.0", "99,900", "0", "0"}},
         {{"lblGOSEIO", "合成オッズ：2.0 "},
          {"lblKONYUSU", "購入点数：18 "},
          {"lblKONYUKEI", "購入額計：1,798,200 "}}},
        {"a bet type whose odds failed",
         {{3, "3", "馬連", "01－02", "38.1", "100", "0", "0"},
          {3, "7", "３連単", "01→02→03", "取得失敗", "100", "0", "0"}},
         {{"lblGOSEIO", "合成オッズ：12.7（3点除く） "},
          {"lblKAIKITAI", "回収期待値(％)：1270（3点除く） "},
          {"lblKONYUKEI", "購入額計：600 "}}},
        {"a ３連単 box of 18 at the largest stake, one bet priced, all lost",
         {{1, "7", "３連単", "18→17→16", "999999.9", "999,900", "0", "-999,900"},
          {4895, "7", "３連単", "01→02→03", "取得失敗", "999,900", "0", "-999,900"}},
         {{"lblGOSEIO", "合成オッズ：999999.9（4895点除く） "},
          {"lblKAIKITAI", "回収期待値(％)：99999990（4895点除く） "},
          {"lblKONYUSU", "購入点数：4896 "},
          {"lblKONYUKEI", "購入額計：4,895,510,400 "},
          {"lblHARAIKEI", "払戻額計：0 "},
          {"lblSYUSHI", "収 支 計：-4,895,510,400 "}}},
        {"99,999 bets at the largest stake, all lost",
         {{1, "7", "３連単", "18→17→16", "999999.9", "999,900", "0", "-999,900"},
          {99998, "7", "３連単", "01→02→03", "取消", "999,900", "0", "-999,900"}},
         {{"lblGOSEIO", "合成オッズ：999999.9（99998点除く） "},
          {"lblKAIKITAI", "回収期待値(％)：99999990（99998点除く） "},
          {"lblKONYUSU", "購入点数：99999 "},
          {"lblKONYUKEI", "購入額計：99,989,000,100 "},
          {"lblSYUSHI", "収 支 計：-99,989,000,100 "}}},
        {"the largest stake hit at the highest odds",
         {{1, "7", "３連単", "18→17→16", "999999.9", "999,900", "999,899,900,010", "999,898,900,110"}},
         {{"lblHARAIKEI", "払戻額計：999,899,900,010 "}, {"lblSYUSHI", "収 支 計：999,898,900,110 "}}},
    };
    const char* const figures[] = {"lblGOSEIO",   "lblKAIKITAI", "lblKONYUSU",
                                   "lblKONYUKEI", "lblHARAIKEI", "lblSYUSHI"};
    for (const QSize size : kAreas) {
        SCOPED_TRACE(size.width());
        frmKaime* w = openInArea(size, kRace11);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(sub(w), nullptr);
        auto opened = places(w);
        for (const char* name : figures) {
            auto* label = w->findChild<QLabel*>(QString::fromUtf8(name));
            ASSERT_NE(label, nullptr) << name;
            opened[name] = QRect(label->mapTo(sub(w), QPoint(0, 0)), label->size());
        }
        const QRect frame = sub(w)->geometry();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            putFigureRows(w, c.rows);
            flush();
            for (const auto& [name, caption] : c.captions)
                EXPECT_EQ(w->findChild<QLabel*>(QString::fromStdString(name))->text().toStdString(), caption);
            for (const char* name : figures) {
                auto* label = w->findChild<QLabel*>(QString::fromUtf8(name));
                // The text from the left of the label's contents to its end, all of it on screen.
                const QRect contents = label->contentsRect();
                const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
                const QRect text(contents.left() + label->margin(), contents.top(), textWidth,
                                 contents.height());
                const QRect visible = label->visibleRegion().boundingRect();
                EXPECT_TRUE(visible.contains(text))
                    << name << " \"" << label->text().toStdString() << "\" needs " << textWidth
                    << " px, shows " << std::max(0, visible.right() - text.left() + 1);
            }
            auto now = places(w);
            for (const char* name : figures) {
                auto* label = w->findChild<QLabel*>(QString::fromUtf8(name));
                now[name] = QRect(label->mapTo(sub(w), QPoint(0, 0)), label->size());
            }
            expectSamePlaces(opened, now, c.name);
            EXPECT_EQ(sub(w)->geometry(), frame);
        }
        w->purchaseList().KaimeCls();
        closeArea(w);
    }
}

// Every column of the list is in view without scrolling it sideways, at both screen sizes, for
// the widest rows of every bet type and for the rows of a ３連単 formation, whose bet types and
// combinations are drawn whole.
TEST_F(BetWindowStillTest, TheListsColumnsStayInViewForEveryBetType) {
    const FigureRows widest[] = {
        {2, "0", "単勝", "18", "999.9", "999,900", "0", "-999,900"},
        {2, "1", "複勝", "18", "999.9", "999,900", "0", "-999,900"},
        {2, "2", "枠連", "8－8", "9999.9", "999,900", "0", "-999,900"},
        {2, "3", "馬連", "17－18", "9999.9", "999,900", "0", "-999,900"},
        {2, "4", "ワイド", "17－18", "取得失敗", "999,900", "0", "-999,900"},
        {2, "5", "馬単", "18→17", "99999.9", "999,900", "0", "-999,900"},
        {2, "6", "３連複", "16－17－18", "99999.9", "999,900", "0", "-999,900"},
        {2, "7", "３連単", "18→17→16", "999999.9", "999,900", "0", "-999,900"},
    };
    for (const QSize size : kAreas) {
        SCOPED_TRACE(size.width());
        frmKaime* w = openInArea(size, kRace11);
        ASSERT_NE(w, nullptr);
        auto* view = w->findChild<GridView*>(QStringLiteral("GridKaimeLst"));
        ASSERT_NE(view, nullptr);
        const auto expectInView = [&](const std::string& when, bool whole) {
            w->purchaseList().GridKaimeLstAdj();
            flush();
            ASSERT_GT(w->purchaseGrid().rows(), 1) << when;
            EXPECT_EQ(view->horizontalScrollBar()->value(), 0) << when;
            // The view's visible part, in its viewport.
            const QRect shown = view->viewport()->visibleRegion().boundingRect();
            for (int c = 0; c < w->purchaseGrid().cols(); ++c) {
                if (view->columnWidth(c) == 0 || view->isColumnHidden(c)) continue;
                const QRect column(view->columnViewportPosition(c), 0, view->columnWidth(c), 1);
                EXPECT_TRUE(shown.contains(column))
                    << when << ": " << w->purchaseGrid().text(0, c) << " at x " << column.x() << " width "
                    << column.width() << " in a view showing x " << shown.x() << " to " << shown.right();
            }
            // The bet types and combinations drawn whole, where the list's amounts leave room.
            const Grid& list = w->purchaseGrid();
            for (int r = 1; whole && r < list.rows(); ++r)
                for (int c : {kSikiName, kKumi})
                    EXPECT_LE(QFontMetrics(view->font()).horizontalAdvance(QString::fromStdString(list.text(r, c))),
                              view->columnWidth(c))
                        << when << ": " << list.text(r, c);
        };
        for (const FigureRows& rows : widest) {
            putFigureRows(w, {rows});
            Grid& g = w->purchaseGrid();
            for (int r = 1; r < g.rows(); ++r) {
                g.setText(r, kNinki, "4896");
                g.setText(r, kExpected, "99,990,000");
                g.setText(r, kFinalOdds, rows.odds);
                g.setText(r, kPayout, "99,990,000");
            }
            ASSERT_NO_FATAL_FAILURE(expectInView(rows.sikiName, false));
        }
        // A ３連単 formation of three horses in each place.
        w->purchaseList().KaimeCls();
        SelectionEngine& e = w->engine();
        e.clickOptSiki(siki::kSanrentan);
        e.clickOptHos(hos::kFormation);
        e.panel().ChkGuard = 1;
        for (int row = 1; row <= 3; ++row)
            for (int horse : {10, 11, 12}) e.panel().setChk(row, horse - 1, 1);
        e.panel().ChkGuard = 0;
        e.generationDriver().EDIT_CHK(0);
        w->cmdFIX_Click();
        Grid& g = w->purchaseGrid();
        for (int r = 1; r < g.rows(); ++r) {
            g.setText(r, kStake, "10,000");
            g.setText(r, kExpected, "1,234,000");
        }
        EXPECT_EQ(g.rows(), 7);
        ASSERT_NO_FATAL_FAILURE(expectInView("３連単 formation", true));
        w->purchaseList().KaimeCls();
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
