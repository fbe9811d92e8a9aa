#include <QComboBox>
#include <QTabBar>
#include <algorithm>
#include <filesystem>

#include "analysis/OddsList.h"
#include "bet/HorseTable.h"
#include "core/IniFile.h"
#include "ui/analysis/frmDataAls.h"
#include "ui/analysis/frmODDS.h"
#include "ui/bet/BetWindowFixture.h"

namespace kestrova {
namespace {

using test::BetWindowTest;

constexpr const char* kRace11 = "2026032206020811";

// The bet window's "ODDS" key opens the odds window for its race; three ticked rows go to the
// purchase list and the odds window closes.
TEST_F(BetWindowTest, OddsKeyOpensTheOddsWindowWhoseTicksGoToThePurchaseList) {
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    for (int16_t id : {6, 7, 8, 9, 10, 11}) DataForm->GetGridData(id);  // the odds download
    w->ToBar1_ButtonClick(QStringLiteral("ODDS"));
    ASSERT_NE(OddsForm, nullptr);
    QPointer<frmODDS> odds = OddsForm;
    odds->Tabs1()->setCurrentIndex(5);
    EXPECT_EQ(odds->grid().rows() - 1, 3360);
    odds->cmbUma(0)->setCurrentIndex(odds->cmbUma(0)->findData(3));
    odds->cmbUma(1)->setCurrentIndex(odds->cmbUma(1)->findData(7));
    odds->cmdFIL_Click();
    EXPECT_EQ(odds->grid().rows() - 1, 84);
    for (int r : {1, 2, 3}) odds->GridClick(r, oddscol::kTick);
    odds->cmdKaimeSet_Click();
    EXPECT_EQ(OddsKaimeCnt, 3);
    EXPECT_EQ(OddsKaimeLst[0].Odds, odds->grid().text(1, oddscol::kOdds));
    EXPECT_NE(std::find(purchase.calls.begin(), purchase.calls.end(), "SetRaceOZGrid"), purchase.calls.end());
    flush();
    EXPECT_TRUE(odds.isNull());
}

// "PreData" opens the analysis window (11R has a result, so the window's timer does not); a header
// click, ② and ③ set the candidates into the bet window's tick columns and write the mark file.
TEST_F(BetWindowTest, PreDataKeyOpensTheAnalysisWindowWhoseCandidatesGoToTheBetWindow) {
    for (const auto& [k, v] :
         std::vector<std::pair<const char*, const char*>>{{"USGNOPT", "010"},
                                                          {"CK1", "1,0,0,0,0,0,0,0,0,0,0"},
                                                          {"CK2", "1,1,0,0,0,0,0,0,0,0,0"},
                                                          {"CK3", "1,1,1,0,0,0,0,0,0,0,0"}})
        WriteIniSetting(iniPath(), "USE_OPT2", k, v);
    // The analysis and strongest-axis data of the week, as their downloads leave them.
    DataForm->GetGridData(81);
    DataForm->GetGridData(80);
    TRQSilent = true;
    DataForm->GetGridData(82);
    TRQSilent = false;
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    flush();
    EXPECT_EQ(DataAlsForm, nullptr);
    w->ToBar1_ButtonClick(QStringLiteral("PreData"));
    ASSERT_NE(DataAlsForm, nullptr);
    QPointer<frmDataAls> als = DataAlsForm;
    EXPECT_EQ(als->board().raceKey(), kRace11);
    als->GridDataAls_Click(1, alscol::kFirstItem);
    als->CmdTenkai_Click();
    const std::string first = als->board().candidates[0];
    ASSERT_FALSE(first.empty());
    als->cmdKaimeSet_Click();
    const int horse = std::stoi(first);
    EXPECT_EQ(w->SetGridData()->text(horse, sbh::kTick1), sbh::kTick);
    EXPECT_EQ(w->SetGridData()->text(horse, sbh::kUserMark), "◎");
    EXPECT_TRUE(std::filesystem::exists(path("appdata/UserLst/202603/2026032206020811.lst")));
    flush();
    EXPECT_TRUE(als.isNull());
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// Closing the bet window while the all-races run reads the race cards ends the run: no crash, no
// hand-over, CurRaceKey back on the home race, and the analysis window goes with the bet window.
using test::BetWindowTest;

TEST_F(BetWindowTest, ClosingTheBetWindowMidRunEndsTheRun) {
    for (const auto& [k, v] :
         std::vector<std::pair<const char*, const char*>>{{"USGNOPT", "010"},
                                                          {"CK1", "1,0,0,0,0,0,0,0,0,0,0"},
                                                          {"CK2", "1,0,0,0,0,0,0,0,0,0,0"},
                                                          {"CK3", "1,0,0,0,0,0,0,0,0,0,0"}})
        WriteIniSetting(iniPath(), "USE_OPT2", k, v);
    DataForm->GetGridData(81);
    DataForm->GetGridData(80);
    QPointer<frmKaime> w = open("2026032206020811");
    ASSERT_FALSE(w.isNull());
    w->ToBar1_ButtonClick(QStringLiteral("PreData"));
    QPointer<frmDataAls> als = DataAlsForm;
    ASSERT_FALSE(als.isNull());
    als->GridDataAls_Click(1, alscol::kFirstItem);
    int pumped = 0;
    DataForm->setEventPump([&] {
        if (++pumped == 1 && w) w->close();
    });
    boxes.setNextAnswer(mb::kResultYes);
    als->cmdAllKaimeSet_Click();
    DataForm->setEventPump({});
    EXPECT_GT(pumped, 0);
    EXPECT_EQ(CurRaceKey, "2026032206020811");
    flush();
    EXPECT_TRUE(als.isNull());
    EXPECT_FALSE(FormLdChk("frmKaime", 0));
}

}  // namespace
}  // namespace kestrova
