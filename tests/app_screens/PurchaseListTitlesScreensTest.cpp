// The purchase list's column titles on a 1600×1000 and on a 1366×768 screen (tests/fixtures/screens),
// the main window filling the screen: for the widest rows of every bet type, an ordinary list and a
// settled one, every title is whole and every column in view; a value is cut (ending in "…", whole
// in its tooltip) only when the values cannot all be shown whole with every column in view; on the
// 1600×1000 screen the widest values of every bet type are shown whole.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "MainWindowScreenFixture.h"
#include "app/AppTestSupport.h"
#include "app/MainWiring.h"
#include "app/StartupSequence.h"
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/RaceCodes.h"
#include "core/ScriptedMessageBox.h"
#include "racedata/RaceDataGlobals.h"
#include "racefiles/PurchaseRecord.h"
#include "sites/SiteServer.h"
#include "ui/bet/frmKaime.h"
#include "ui/common/GridView.h"
#include "ui/common/QtPointerService.h"
#include "ui/common/QtTextMeasurer.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/CalendarLinks.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainWindows.h"
#include "ui/main/WallClock.h"
#include "ui/main/frmMain.h"
#include "ui/purchase/ListColumnsFit.h"

namespace {
[[maybe_unused]] const int kScreens =
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" KESTROVA_FIXTURES "/screens/three_screens.json", 0);
}  // namespace

namespace kestrova {
namespace {

using namespace kaime;

// One kind of row, written `count` times, the popularity counting down from `ninki` (0: none).
struct Rows {
    int siki;
    std::string kumi, odds, stake, expected, finalOdds, payout, balance;
    int count;
    int ninki;
};

class PurchaseListTitlesTest : public test::MainWindowScreenFixture {
protected:
    PurchaseListTitlesTest() : MainWindowScreenFixture(LocalTime{2026, 3, 22, 11, 0, 0}) {}
    // The main window filling the screen, and the bet window of 中山11R in it.
    frmKaime* openOn(QScreen* screen) {
        const QRect r = screen->availableGeometry();
        for (const auto& [key, value] : {std::pair{"M_Top", r.top()}, std::pair{"M_Left", r.left()},
                                         std::pair{"M_Width", r.width()}, std::pair{"M_Height", r.height()}})
            EXPECT_TRUE(WriteIniSetting(iniPath(), "SYS_ENV", key, std::to_string(value * 15)));
        auto* main = new frmMain(m_registry, &m_clock);
        main->Tim1()->stop();
        main->show();
        flush();
        CurRaceKey = "2026032206020811";
        MainWindows::OpenKaimeForm();
        flush();
        return KaimeForm;
    }
    static void fill(frmKaime* w, const Rows& rows) { fill(w, {rows}, rows.count); }
    // `count` rows, taking the kinds in turn.
    static void fill(frmKaime* w, const std::vector<Rows>& kinds, int count) {
        w->purchaseList().KaimeCls();
        Grid& g = w->purchaseGrid();
        g.setRows(count + 1);
        const int n = static_cast<int>(kinds.size());
        for (int r = 1; r <= count; ++r) {
            const Rows& rows = kinds[static_cast<size_t>((r - 1) % n)];
            const std::pair<int, std::string> cells[] = {
                {kRaceKey1, w->raceKey().substr(0, 14)},
                {kRaceKey2, w->raceKey().substr(14, 2)},
                {kVoteState, "0"},
                {kSikiCd, std::to_string(rows.siki)},
                {kNo, std::to_string(r)},
                {kSikiName, MAKE_SIKISEL(static_cast<int16_t>(rows.siki))},
                {kKumi, rows.kumi},
                {kOdds, rows.odds},
                {kNinki, rows.ninki > 0 ? std::to_string(rows.ninki - (r - 1) / n) : std::string()},
                {kStake, rows.stake},
                {kExpected, rows.expected},
                {kFinalOdds, rows.finalOdds},
                {kPayout, rows.payout},
                {kBalance, rows.balance}};
            for (const auto& [col, text] : cells) g.setText(r, col, text);
        }
        w->purchaseList().CalcTotals();
        w->purchaseList().GridKaimeLstAdj();
        flush();
    }
};

TEST_F(PurchaseListTitlesTest, EveryTitleIsWholeAndAValueIsCutOnlyWhenTheListCannotHoldIt) {
    // The widest rows of each bet type: the longest combination, odds, popularity, the largest
    // stake (9,999 hundreds) and its expected payout; then ordinary lists, and settled ones.
    const Rows cases[] = {
        {0, "18", "999.9", "999,900", "99,980,001", "", "0", "0", 18, 18},
        {1, "18", "999.9", "999,900", "99,980,001", "", "0", "0", 18, 18},
        {2, "8－8", "9999.9", "999,900", "999,890,001", "", "0", "0", 36, 36},
        {3, "17－18", "9999.9", "999,900", "999,890,001", "", "0", "0", 60, 153},
        {4, "17－18", "999.9", "999,900", "99,980,001", "", "0", "0", 60, 153},
        {5, "18→17", "9999.9", "999,900", "999,890,001", "", "0", "0", 60, 306},
        {6, "16－17－18", "99999.9", "999,900", "9,999,890,001", "", "0", "0", 60, 816},
        {7, "18→17→16", "99999.9", "999,900", "9,999,890,001", "", "0", "0", 60, 4896},
        {6, "01－02－03", "12.5", "100", "1,250", "", "0", "0", 120, 120},
        {3, "01－02", "8.1", "100", "810", "", "0", "0", 8, 8},
        {7, "18→17→16", "99999.9", "999,900", "9,999,890,001", "99999.9", "9,999,890,001", "9,999,890,001", 30,
         4896},
        {7, "18→17→16", "12.5", "100", "1,250", "12.5", "0", "-100", 60, 4896},
    };
    for (const char* name : {"left", "middle"}) {
        QScreen* screen = screenNamed(name);
        ASSERT_NE(screen, nullptr) << name;
        frmKaime* w = openOn(screen);
        ASSERT_NE(w, nullptr) << name;
        auto* view = w->findChild<GridView*>(QStringLiteral("GridKaimeLst"));
        ASSERT_NE(view, nullptr);
        const QFontMetrics metrics(view->font());
        for (const Rows& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + MAKE_SIKISEL(static_cast<int16_t>(c.siki)) + " " + c.kumi +
                         " x" + std::to_string(c.count) + " " + c.stake);
            fill(w, c);
            const Grid& g = view->grid();
            int total = 0, natural = 0;
            for (int col = 0; col < g.cols(); ++col) {
                if (view->isColumnHidden(col) || view->columnWidth(col) == 0) continue;
                total += view->columnWidth(col);
                const QString title = QString::fromStdString(g.text(0, col)).trimmed();
                EXPECT_GE(view->columnWidth(col), metrics.horizontalAdvance(title)) << g.text(0, col);
                EXPECT_FALSE(CellCut(*view, 0, col)) << g.text(0, col) << " " << view->columnWidth(col);
                int widest = metrics.horizontalAdvance(title);
                for (int r = 1; r < g.rows(); ++r)
                    widest =
                        std::max(widest, metrics.horizontalAdvance(QString::fromStdString(g.text(r, col))));
                natural += widest + 6;
            }
            EXPECT_LE(total, view->viewport()->width());
            // Cut values only when the whole values could not be shown; a cut one shows whole in
            // its tooltip.
            for (int col = 0; col < g.cols(); ++col) {
                if (view->isColumnHidden(col) || view->columnWidth(col) == 0) continue;
                for (int r = 1; r < g.rows(); ++r) {
                    if (!CellCut(*view, r, col)) continue;
                    EXPECT_GT(natural, view->viewport()->width()) << g.text(r, col);
                    emit view->cellHovered(r, col);
                    EXPECT_EQ(view->toolTipText().toStdString(), g.text(r, col));
                    break;
                }
            }
        }
        w->close();
        flush();
        if (MainForm) MainForm->close();
        flush();
    }
}

// On the 1600×1000 screen the list has room for the widest values of every bet type: odds of six
// figures and odds not fetched, the type's widest popularity and the payout such odds promise on
// 100 yen, in a list long enough to scroll, and in the mixed list of ３連単 beside a 馬連 whose odds
// failed. None of them is cut, nor any other value of those lists.
TEST_F(PurchaseListTitlesTest, TheWidestValuesOfEveryBetTypeAreWholeOnALargeScreen) {
    const int widestNinki[] = {18, 18, 36, 153, 153, 306, 816, 4896};
    const char* widestKumi[] = {"18", "18", "8－8", "17－18", "17－18", "18→17", "16－17－18", "18→17→16"};
    std::vector<std::vector<Rows>> lists;
    for (int siki = 0; siki <= 7; ++siki) {
        const auto kind = [&](const char* odds, const char* expected) {
            return Rows{siki, widestKumi[siki], odds, "100", expected, "", "0", "0", 0, widestNinki[siki]};
        };
        lists.push_back(
            {kind("145398.7", "14,539,870"), kind("取得失敗", "0"), kind("999999.9", "99,999,990")});
    }
    lists.push_back({{3, "17－18", "取得失敗", "100", "0", "", "0", "0", 0, 0},
                     {7, "18→17→16", "145398.7", "100", "14,539,870", "", "0", "0", 0, 3148}});

    QScreen* screen = screenNamed("left");
    ASSERT_NE(screen, nullptr);
    frmKaime* w = openOn(screen);
    ASSERT_NE(w, nullptr);
    auto* view = w->findChild<GridView*>(QStringLiteral("GridKaimeLst"));
    ASSERT_NE(view, nullptr);
    for (const std::vector<Rows>& kinds : lists) {
        SCOPED_TRACE(MAKE_SIKISEL(static_cast<int16_t>(kinds.back().siki)) + " " + kinds.back().kumi);
        fill(w, kinds, 60);
        ASSERT_TRUE(view->verticalScrollBar()->isVisible());
        const Grid& g = view->grid();
        int total = 0;
        std::string cut;  // the first value cut in each column
        for (int col = 0; col < g.cols(); ++col) {
            if (view->isColumnHidden(col) || view->columnWidth(col) == 0) continue;
            total += view->columnWidth(col);
            for (int r = 0; r < g.rows(); ++r)
                if (CellCut(*view, r, col)) {
                    cut +=
                        " \"" + g.text(r, col) + "\" in " + std::to_string(view->columnWidth(col)) + " px;";
                    break;
                }
        }
        EXPECT_EQ(cut, "");
        EXPECT_LE(total, view->viewport()->width());
    }
    if (const char* folder = std::getenv("KESTROVA_SCREENSHOTS")) {
        EXPECT_TRUE(MainForm->grab().save(QString::fromLocal8Bit(folder) +
                                          QStringLiteral("/purchase-list-1600.png")));
    }
}

}  // namespace
}  // namespace kestrova
