// A race change that does not happen changes nothing: ▶ on 中山11R while the race's ticks cannot be
// written keeps the window on 11R, and the data store, the odds window, the analysis window and the
// purchase list's odds show 11R as before the press. End to end against the stand-in sites (result
// page switched off: composition layout), with the program's purchase list.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <string>
#include <vector>

#include "bet/HorseTable.h"
#include "core/FileIO.h"
#include "core/Globals.h"
#include "ui/analysis/frmDataAls.h"
#include "ui/analysis/frmODDS.h"
#include "ui/bet/StoreRaceGrids.h"
#include "ui_purchase/PurchaseWindowFixture.h"

namespace kestrova::test {
namespace {

using namespace kaime;

class BetWindowStaysOnRaceTest : public PurchaseWindowTest {
protected:
    static std::vector<std::vector<std::string>> texts(const Grid& g) {
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; r < g.rows(); ++r) rows.push_back(g.rowTexts(r));
        return rows;
    }
    // What the odds window opened from the bet window lists: each bet type's tab, its rows and
    // its odds state (the odds time), then the window closed again.
    struct OddsShown {
        std::vector<std::vector<std::vector<std::string>>> tabs;
        std::vector<std::string> states;
        bool operator==(const OddsShown&) const = default;
    };
    static void oddsShown(frmKaime* w, OddsShown& shown) {
        w->ToBar1_ButtonClick(QStringLiteral("ODDS"));
        ASSERT_NE(OddsForm, nullptr);
        QPointer<frmODDS> odds = OddsForm;
        ASSERT_EQ(odds->Tabs1()->count(), 6);
        for (int tab = 0; tab < odds->Tabs1()->count(); ++tab) {
            odds->Tabs1()->setCurrentIndex(tab);
            shown.tabs.push_back(texts(odds->grid()));
            shown.states.push_back(odds->lblNowSt()->text().toStdString());
        }
        odds->close();
        flush();
        ASSERT_TRUE(odds.isNull());
    }
    // What the analysis window opened from the bet window shows, then the window closed again.
    struct AnalysisShown {
        std::string raceKey, caption;
        std::vector<std::vector<std::string>> rows;
        bool operator==(const AnalysisShown&) const = default;
    };
    static void analysisShown(frmKaime* w, AnalysisShown& shown) {
        w->ToBar1_ButtonClick(QStringLiteral("PreData"));
        ASSERT_NE(DataAlsForm, nullptr);
        QPointer<frmDataAls> als = DataAlsForm;
        shown.raceKey = als->board().raceKey();
        shown.caption = als->windowTitle().toStdString();
        shown.rows = texts(als->board().grid);
        als->close();
        flush();
        ASSERT_TRUE(als.isNull());
    }
};

// The race left's ticks are written while the next race's pages come in; their write fails (the
// disk refuses the flush), so the change is refused after the next race has been read. The store
// holds 11R again, exactly; the odds and analysis windows opened from 11R afterwards show 11R as
// before, with the same odds times; the purchase list's rows keep their odds, also when they are
// looked up again in the store; the tick stays in the table.
TEST_F(BetWindowStaysOnRaceTest, ARaceChangeRefusedForTheRaceLeftsSaveLeavesTheStoreOnIt) {
    // The week's analysis and strongest-axis data, as their downloads leave them.
    DataForm->GetGridData(81);
    DataForm->GetGridData(80);
    TRQSilent = true;
    DataForm->GetGridData(82);
    TRQSilent = false;
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    fixBox(w, siki::kUmaren, {6, 7, 9});
    w->findChild<QLineEdit*>("txtKIN")->setText("5");
    QTest::mouseClick(w->findChild<QPushButton*>("cmdKIN"), Qt::LeftButton);
    const Grid& list = w->purchaseGrid();
    const std::vector<std::string> odds = column(list, kOdds), expected = column(list, kExpected);
    ASSERT_EQ(odds.size(), 3u);
    for (const auto& o : odds) ASSERT_TRUE(IsNumeric(o)) << o;
    const QString expectedReturn = control<QLabel>(w, "lblKAIKITAI")->text();
    w->GridSBH_Click(2, sbh::kTick1);

    OddsShown oddsBefore;
    ASSERT_NO_FATAL_FAILURE(oddsShown(w, oddsBefore));
    AnalysisShown analysisBefore;
    ASSERT_NO_FATAL_FAILURE(analysisShown(w, analysisBefore));
    ASSERT_EQ(analysisBefore.raceKey, kRace11);
    const StoreRaceGrids storeBefore = StoreRaceGrids::of(*DataForm);
    const QString heading = w->lblRaceInfo(0)->text();

    boxes.clear();
    boxes.setNextAnswer(mb::kResultYes);  // the unvoted rows are saved
    SetFlushFault([](const std::string& path) { return path.find("CchkLst") != std::string::npos; });
    w->ToBar1_ButtonClick(QStringLiteral("NextRace"));
    SetFlushFault(nullptr);
    flush();

    ASSERT_FALSE(boxTexts().empty());
    EXPECT_NE(boxTexts().back().find("レースは変更しません。"), std::string::npos) << boxTexts().back();
    ASSERT_EQ(KaimeForm, w);
    EXPECT_EQ(w->raceKey(), kRace11);
    EXPECT_EQ(CurRaceKey, kRace11);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->lblRaceInfo(0)->text(), heading);
    EXPECT_EQ(w->SetGridData()->text(2, sbh::kTick1), sbh::kTick);
    ASSERT_NE(DataForm, nullptr);
    const StoreRaceGrids storeAfter = StoreRaceGrids::of(*DataForm);
    EXPECT_TRUE(storeAfter == storeBefore)
        << "before: " << storeBefore.keys() << "\nafter: " << storeAfter.keys();

    OddsShown oddsAfter;
    ASSERT_NO_FATAL_FAILURE(oddsShown(w, oddsAfter));
    EXPECT_EQ(oddsAfter.states, oddsBefore.states);
    EXPECT_TRUE(oddsAfter.tabs == oddsBefore.tabs);
    AnalysisShown analysisAfter;
    ASSERT_NO_FATAL_FAILURE(analysisShown(w, analysisAfter));
    EXPECT_EQ(analysisAfter.raceKey, kRace11);
    EXPECT_EQ(analysisAfter.caption, analysisBefore.caption);
    EXPECT_TRUE(analysisAfter.rows == analysisBefore.rows);

    EXPECT_EQ(column(list, kOdds), odds);
    EXPECT_EQ(column(list, kExpected), expected);
    // The list's odds looked up again in the store, as 更新 does.
    w->purchaseList().OzetcUpdate();
    EXPECT_EQ(column(list, kOdds), odds);
    EXPECT_EQ(column(list, kExpected), expected);
    EXPECT_EQ(control<QLabel>(w, "lblKAIKITAI")->text(), expectedReturn);

    boxes.setNextAnswer(mb::kResultCancel);
    w->close();
    flush();
}

}  // namespace
}  // namespace kestrova::test
