// The purchase-list area on screen: the 中山11R ３連単 box of 06, 07, 09, 10, 14 priced from the
// stand-in JRA site's odds page, stakes, an equal payout, the odds filter, a simulated vote and the
// list coming back; the keypad window; and a screenshot of the priced list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "core/Encoding.h"
#include "core/HtmlDocument.h"
#include "core/PersistStreamInit.h"
#include "purchase/CalcPad.h"
#include "purchase/PurchaseFixture.h"
#include "racedata/jra/CombinationOddsParser.h"
#include "racedata/jra/OddsPageHeading.h"
#include "sites/SiteServer.h"
#include "ui/common/GridView.h"
#include "ui/common/QtTextMeasurer.h"
#include "ui/purchase/PurchasePanel.h"
#include "ui/purchase/frmCalc.h"

namespace kestrova::test {
namespace {

using namespace kaime;

constexpr const char* kNakayama11 = "2026032206020811";

// Grid 11 as the data store holds it after reading the stand-in site's ３連単 page of the race.
class SiteOdds : public OddsGridSource {
public:
    // When the page does not load, the grid keeps its single starting row. The constructor reports
    // nothing, so the test checks rows() before it relies on any price.
    SiteOdds() : m_grid(1, 7, 0, 0) {
        const std::string page = sites::ReadDataFile(sites::StandInSites::defaultOptions(),
                                                     "jra/gen_accessO_tan3_202603220611.html");
        HtmlDocument doc;
        PersistStreamInit adapter;
        int32_t row = 0;
        if (LoadOddsPage(adapter, doc, {page, "Shift_JIS"}, "test"))
            ParseCombinationOdds(static_cast<CombinationKind>(7), doc, m_grid, row, "test");
    }
    // Only grid 11 is held; a request for any other gets null.
    const Grid* oddsGrid(int16_t id) override { return id == 11 ? &m_grid : nullptr; }
    int rows() const { return m_grid.rows(); }

private:
    Grid m_grid;
};

// Builds every ordered triple of different horses, one per line ended by CR LF. Five horses give 5
// × 4 × 3 = 60 lines, the first being 06→07→09 for the list used below.
std::string boxText(const std::vector<std::string>& horses) {
    std::string text;
    for (const auto& a : horses)
        for (const auto& b : horses)
            for (const auto& c : horses)
                if (a != b && b != c && a != c) text += a + "→" + b + "→" + c + "\r\n";
    return text;
}

class PurchasePanelTest : public RaceFilesTest {
protected:
    // The panel works on the caller's grid, not on one of its own, so declare the grid before the
    // panel and let it live longer.
    std::unique_ptr<PurchasePanel> makePanel(Grid& grid) {
        PurchasePanel::Callbacks cb;
        cb.raceKey = [] { return std::string(kNakayama11); };
        auto panel = std::make_unique<PurchasePanel>(grid, odds, measurer, cb);
        panel->resize(1100, 700);
        panel->show();
        return panel;
    }
    // Starts at row 1 because row 0 is the header.
    std::vector<std::string> column(const Grid& g, int col) {
        std::vector<std::string> out;
        for (int r = 1; r < g.rows(); ++r) out.push_back(g.text(r, col));
        return out;
    }
    ScriptedMessageBox box;
    QtTextMeasurer measurer;
    SiteOdds odds;
};

TEST_F(PurchasePanelTest, Nakayama11TrifectaBoxFromPricingToASimulatedVoteAndBack) {
    ASSERT_GT(odds.rows(), 1) << "the stand-in site's ３連単 page did not parse";
    IpatAcctNo = "0";
    Grid grid(2, 26, 1, 0);
    auto panel = makePanel(grid);
    // Calling the area directly bypasses the panel's buttons, so refresh() has to follow before
    // the labels are read. The button clicks further down need no such call.
    panel->area().cmdFIX_Click({boxText({"06", "07", "09", "10", "14"}), 7, -1, false});
    panel->refresh();
    // 60 combinations and the header row.
    ASSERT_EQ(grid.rows(), 61);
    for (int r = 1; r < grid.rows(); ++r) {
        ASSERT_TRUE(IsNumeric(grid.text(r, kOdds))) << grid.text(r, kKumi);
        ASSERT_FALSE(grid.text(r, kNinki).empty()) << grid.text(r, kKumi);
    }
    EXPECT_EQ(panel->lblKONYUSU->text(), QString::fromUtf8("購入点数：60 "));

    // 100 yen each, then an equal payout of 10,000 yen.
    panel->txtKIN->setText("1");
    QTest::mouseClick(panel->cmdKIN, Qt::LeftButton);
    EXPECT_EQ(panel->lblKONYUKEI->text(), QString::fromUtf8("購入額計：6,000 "));
    // With this option the box no longer holds a stake per row but the payout aimed at, still in
    // hundreds: 100 stands for 10,000 yen. Stakes then differ with the odds, so the total must
    // move away from 6,000.
    panel->OptKIN[1]->setChecked(true);
    panel->txtKIN->setText("100");
    QTest::mouseClick(panel->cmdKIN, Qt::LeftButton);
    const std::string afterPayout = panel->lblKONYUKEI->text().toStdString();
    EXPECT_NE(afterPayout, "購入額計：6,000 ");
    for (int r = 1; r < grid.rows(); ++r) ASSERT_TRUE(IsVotableStake(grid.text(r, kStake))) << r;

    // Odds above 500 go: 8 rows, 512.8 to 917.9.
    std::vector<std::string> over;
    for (int r = 1; r < grid.rows(); ++r)
        if (*ParseCurrency(grid.text(r, kOdds)) > Currency::fromInt(500)) over.push_back(grid.text(r, kOdds));
    // Sorted by value and not as text, where "1000.0" would come before "512.8".
    std::sort(over.begin(), over.end(),
              [](auto& a, auto& b) { return *ParseCurrency(a) < *ParseCurrency(b); });
    ASSERT_EQ(over.size(), 8u);
    EXPECT_EQ(over.front(), "512.8");
    EXPECT_EQ(over.back(), "917.9");
    // Set on the area directly, so refresh() is needed to show the new bounds. The 8 rows above
    // 500 then go, leaving 52 of 60 bets and 53 rows with the header.
    panel->area().lblOZF = {"1", "500"};
    panel->refresh();
    box.setNextAnswer(mb::kResultYes);
    QTest::mouseClick(panel->cmdOZF, Qt::LeftButton);
    ASSERT_EQ(grid.rows(), 53);
    EXPECT_EQ(panel->lblKONYUSU->text(), QString::fromUtf8("購入点数：52 "));
    // Copied now because the panel and its labels are destroyed before the reopened list is
    // compared with them.
    const QString total = panel->lblKONYUKEI->text();
    const QString synthetic = panel->lblGOSEIO->text();

    box.setNextAnswer(mb::kResultYes);
    QTest::mouseClick(panel->cmdIpatSim, Qt::LeftButton);
    EXPECT_EQ(column(grid, kVoteMark), std::vector<std::string>(52, "仮"));
    EXPECT_NE(panel->cmdBUYINS->styleSheet(), "");

    // The race opened again: the voted list, its totals and marks are back.
    panel.reset();
    // A new grid and a new panel, so the rows can only come back from what the vote stored.
    Grid again(2, 26, 1, 0);
    auto reopened = makePanel(again);
    // The list was voted, so CombiDisp has nothing to bring back; the voted rows return through
    // cmdBUYINS_Click instead.
    int32_t found = 0;
    reopened->area().CombiDisp(found);
    EXPECT_EQ(found, 0);
    reopened->area().BuyInsSilent = 1;
    reopened->area().cmdBUYINS_Click();
    reopened->refresh();
    ASSERT_EQ(again.rows(), 53);
    EXPECT_EQ(column(again, kVoteMark), std::vector<std::string>(52, "仮"));
    // A simulated vote gives its rows the receipt number 9999, and that must survive the reopening
    // along with the marks.
    EXPECT_EQ(column(again, kReceipt), std::vector<std::string>(52, "9999"));
    EXPECT_EQ(reopened->lblKONYUKEI->text(), total);
    EXPECT_EQ(reopened->lblGOSEIO->text(), synthetic);
}

TEST_F(PurchasePanelTest, KeypadWindowConfirmsCancelsAndTreatsACloseAsCancel) {
    CalcMode = 0;
    CalcPosIndex = 2;
    // In mode 0 the first element is the amount shown on opening. The label beside it reads 00円,
    // so 25 stands for 2,500 yen.
    CalcValue = {25, 1, 1};
    {
        frmCalc pad(nullptr);
        EXPECT_EQ(pad.txtNum->text(), "25");
        EXPECT_EQ(pad.lblYEN->text(), QString::fromUtf8("00円"));
        // Without the clear, the digits would not start from an empty amount and 7, 0 would not
        // read as 70.
        QTest::mouseClick(pad.cmdCLS, Qt::LeftButton);
        QTest::mouseClick(pad.cmdNum[7], Qt::LeftButton);
        QTest::mouseClick(pad.cmdNum[0], Qt::LeftButton);
        EXPECT_EQ(pad.txtNum->text(), "70");
        QTest::mouseClick(pad.CmdOK, Qt::LeftButton);
        EXPECT_EQ(CalcValue[0], 70);
        EXPECT_EQ(pad.result(), QDialog::Accepted);
    }
    {
        frmCalc pad(nullptr);
        pad.show();
        QTest::mouseClick(pad.cmdNum[5], Qt::LeftButton);
        pad.close();  // the system's close
        // Closing counts as a cancel: CalcValue[2] becomes -1, and the 5 just typed is dropped, so
        // the amount stays at the 70 confirmed before.
        EXPECT_EQ(CalcValue[2], -1);
        EXPECT_EQ(CalcValue[0], 70);
    }
    // Takes away the cancel sign left by the block above before the panel opens a keypad of its
    // own.
    CalcValue[2] = 1;

    // Through the panel: a stake click opens the keypad for the row; Escape cancels it.
    Grid grid(2, 26, 1, 0);
    auto panel = makePanel(grid);
    panel->area().cmdFIX_Click({"06→07→09\r\n", 7, -1, false});
    panel->refresh();
    // The keypad is modal, so the emit below does not return until it is closed. The timer must be
    // queued first: it fires inside the dialog's own event loop, where the pad is the active modal
    // widget.
    QTimer::singleShot(0, [] {
        auto* pad = qobject_cast<frmCalc*>(QApplication::activeModalWidget());
        ASSERT_NE(pad, nullptr);
        QTest::mouseClick(pad->cmdCLS, Qt::LeftButton);
        QTest::mouseClick(pad->cmdNum[3], Qt::LeftButton);
        QTest::mouseClick(pad->CmdOK, Qt::LeftButton);
    });
    emit panel->GridKaimeLst->cellClicked(1, kStake);
    EXPECT_EQ(grid.text(1, kStake), "300");
    QTimer::singleShot(0, [] {
        auto* pad = qobject_cast<frmCalc*>(QApplication::activeModalWidget());
        ASSERT_NE(pad, nullptr);
        QTest::keyClick(pad, Qt::Key_Escape);
    });
    emit panel->GridKaimeLst->cellClicked(1, kStake);
    // The cancelled keypad leaves the row's 300 yen alone, and CalcValue[2] is at 1 again, so no
    // cancel sign is carried into the next keypad.
    EXPECT_EQ(grid.text(1, kStake), "300");
    EXPECT_EQ(CalcValue[2], 1);

    // Enter in the amount box moves to the amount button without pressing it.
    panel->activateWindow();
    panel->txtKIN->setFocus();
    // A value that would show: had Enter pressed the amount button, the row's stake would have
    // gone from 300 to 500.
    panel->txtKIN->setText("5");
    QTest::keyClick(panel->txtKIN, Qt::Key_Return);
    EXPECT_EQ(grid.text(1, kStake), "300");
}

}  // namespace
}  // namespace kestrova::test
