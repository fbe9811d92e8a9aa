#pragma once

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <string>
#include <vector>

#include "racefiles/PurchaseRecord.h"
#include "selection/GenerationDriver.h"
#include "selection/SelectionEngine.h"
#include "selection/SelectionPanel.h"
#include "ui/bet/BetWindowFixture.h"
#include "ui/common/GridView.h"
#include "ui/purchase/KaimeListPort.h"
#include "ui_purchase/BetWindowPurchaseHelpers.h"

namespace kestrova::test {

// The bet window with the program's purchase list, against the stand-in sites with the race's
// result page switched off, so that the window opens in its composition layout.
class PurchaseWindowTest : public BetWindowTest {
protected:
    static constexpr const char* kRace11 = "2026032206020811";

    void SetUp() override {
        m_sites.options().switches["jra_fail_code"] = "pw01sde0106202602081120260322/AE";
        m_sites.options().switches["jra_fail_status"] = "404";
        BetWindowTest::SetUp();
        InstallKaimeListPort(&odds, &measurer);
    }
    // The window of 中山11R opened, shown at 1400×900 and active (null, a failure told, if not).
    frmKaime* openShown() {
        frmKaime* w = open(kRace11);
        if (!w) return nullptr;
        w->resize(1400, 900);
        w->show();
        w->activateWindow();
        // A busy machine may activate it late.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w, 30000));
        return w;
    }
    static std::vector<std::string> column(const Grid& g, int col) {
        std::vector<std::string> out;
        for (int r = 1; r < g.rows(); ++r) out.push_back(g.text(r, col));
        return out;
    }
    // A control of the window by its object name (a failure names it).
    template <class W>
    static W* control(QWidget* w, const char* name) {
        W* c = w->findChild<W*>(QString::fromUtf8(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Unvoted rows of the window's race written straight into its list, then its totals.
    struct ListRow {
        std::string sikiCd, sikiName, kumi, odds;
    };
    static void putRows(frmKaime* w, const std::vector<ListRow>& rows) {
        w->purchaseList().KaimeCls();
        Grid& g = w->purchaseGrid();
        if (!rows.empty()) g.setRows(static_cast<int>(rows.size()) + 1);
        for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
            const ListRow& row = rows[static_cast<size_t>(r - 1)];
            const std::pair<int, std::string> cells[] = {{kaime::kRaceKey1, w->raceKey().substr(0, 14)},
                                                         {kaime::kRaceKey2, w->raceKey().substr(14, 2)},
                                                         {kaime::kVoteState, "0"},
                                                         {kaime::kSikiCd, row.sikiCd},
                                                         {kaime::kNo, std::to_string(r)},
                                                         {kaime::kSikiName, row.sikiName},
                                                         {kaime::kKumi, row.kumi},
                                                         {kaime::kOdds, row.odds},
                                                         {kaime::kStake, "0"},
                                                         {kaime::kExpected, "0"},
                                                         {kaime::kPayout, "0"},
                                                         {kaime::kBalance, "0"}};
            for (const auto& [col, text] : cells) g.setText(r, col, text);
        }
        w->purchaseList().CalcTotals();
    }
    // A box of the horses in the bet type, generated and set into the purchase list.
    static void fixBox(frmKaime* w, int16_t sikiCd, std::initializer_list<int> horses) {
        BoxIntoList(w, sikiCd, horses);
    }
    // A mouse click on a cell of the purchase list, the header row included.
    static void clickListCell(frmKaime* w, int row, int col) {
        auto* view = w->findChild<GridView*>("GridKaimeLst");
        ASSERT_NE(view, nullptr);
        static_cast<QAbstractItemView*>(view)->scrollTo(view->model()->index(row, col));
        const QRect cell = view->visualRect(view->model()->index(row, col));
        ASSERT_TRUE(cell.isValid()) << row << "," << col;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // How a label's text is drawn: red, black, or neither (nothing drawn).
    static std::string inkOf(QLabel* label) {
        const QImage image = label->grab().toImage();
        int red = 0, black = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
                if (c.red() < 60 && c.green() < 60 && c.blue() < 60) ++black;
            }
        return red > 0 ? (black > 0 ? "mixed" : "red") : black > 0 ? "black" : "none";
    }

    StoreOdds odds;
};

}  // namespace kestrova::test
