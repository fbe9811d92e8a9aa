#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/Paths.h"
#include "core/ScriptedMessageBox.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"
#include "sites/ContestMember.h"
#include "sites/SiteServer.h"
#include "support/Sandbox.h"
#include "ui/common/QtTextMeasurer.h"
#include "ui/purchase/PurchasePanel.h"

namespace kestrova {
namespace {

// Gives no grid for any number, so the panel is tested without odds.
class NoOdds : public OddsGridSource {
public:
    const Grid* oddsGrid(int16_t) override { return nullptr; }
};

// A simulated vote in the bet window's purchase list, then the contest entry offer.
class ContestAfterVoteTest : public test::Sandbox {
protected:
    // The member server's record and ContestVoteList outlive a single test, so both are emptied
    // here before anything is counted.
    void SetUp() override {
        Sandbox::SetUp();
        std::filesystem::create_directories(path("appdata/IpatLst"));
        m_saved = {CORVANE, CORVANEHDID, CORVANEHDNM};
        CORVANE = 1;
        CORVANEHDID = 123;
        CORVANEHDNM = "たろう";
        ContestVoteList.clear();
        sites::ContestMember().reset();
        m_sites = std::make_unique<sites::StandInSites>();
        ASSERT_TRUE(m_sites->start({sites::Site::VendorMember}));
        ASSERT_TRUE(m_sites->writeSysHost(IniFilePath(), false));
    }
    void TearDown() override {
        m_sites.reset();
        // The tie must name the globals in the order in which SetUp() put them in m_saved.
        std::tie(CORVANE, CORVANEHDID, CORVANEHDNM) = m_saved;
        ContestVoteList.clear();
        Sandbox::TearDown();
    }
    // Two unvoted rows of 中山11R: 馬連 05－08 for 1,000 yen and 馬単 08→05 for 500 yen.
    void fill(Grid& g) {
        using namespace kaime;
        g.setRows(3);
        const std::vector<std::vector<std::string>> rows = {{"3", "馬連", "05－08", "1,000"},
                                                            {"5", "馬単", "08→05", "500"}};
        // Row 0 is left to the header, so grid row r takes its values from rows[r - 1].
        for (int r = 1; r <= 2; ++r) {
            const auto& v = rows[static_cast<size_t>(r - 1)];
            // The race key is split over two cells: 14 digits here and the race number in the
            // next, together 2026032206020811 as in the request.
            g.setText(r, kRaceKey1, "20260322060208");
            g.setText(r, kRaceKey2, "11");
            g.setText(r, kVoteState, "0");
            g.setText(r, kSikiCd, v[0]);
            g.setText(r, kNo, std::to_string(r));
            g.setText(r, kSikiName, v[1]);
            g.setText(r, kKumi, v[2]);
            g.setText(r, kStake, v[3]);
        }
    }
    // The purchase-list area of the bet window set to 中山11R, holding the two rows.
    std::unique_ptr<PurchasePanel> makePanel(Grid& grid) {
        PurchasePanel::Callbacks callbacks;
        callbacks.raceKey = [] { return std::string("2026032206020811"); };
        auto panel = std::make_unique<PurchasePanel>(grid, m_odds, m_measurer, callbacks);
        // The grid is filled after the panel was built on it, hence the refresh() that follows.
        fill(grid);
        panel->refresh();
        return panel;
    }
    std::tuple<int16_t, int32_t, std::string> m_saved;
    std::unique_ptr<sites::StandInSites> m_sites;
    ScriptedMessageBox m_boxes;
    NoOdds m_odds;
    QtTextMeasurer m_measurer;
};

TEST_F(ContestAfterVoteTest, TheSimulatedVoteOffersTheEntryAndSendsTheSavedRows) {
    Grid grid(2, kaime::kColumns, 1, 0);
    auto panel = makePanel(grid);
    // Answers are used in the order the boxes appear. The third box only reports completion and
    // has no answer queued.
    m_boxes.setNextAnswer(mb::kResultYes);  // simulate
    m_boxes.setNextAnswer(mb::kResultYes);  // enter the contest
    QTest::mouseClick(panel->cmdIpatSim, Qt::LeftButton);
    std::vector<std::string> texts;
    for (const auto& s : m_boxes.shown()) texts.push_back(s.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"シミュレーションモードで投票します。よろしいですか？",
                                               "続けてCorvaneに投票してよろしいですか？",
                                               "Corvaneの投票処理を完了しました。"}));
    const auto received = sites::ContestMember().received("kestro_vtcont.jsp");
    ASSERT_EQ(received.size(), 1u);
    // Each row becomes race key, row number, bet code, combination and stake, closed by a bar. Row
    // 1 gives 1_3_0508_1000: the dash and the thousands comma are gone. Row 2 gives 2_5_0805_500,
    // where 08 stays ahead of 05. The name is percent-encoded UTF-8.
    EXPECT_EQ(received[0].target,
              "/webdb/kestro_vtcont.jsp?&hdid=123&hdname=%E3%81%9F%E3%82%8D%E3%81%86"
              "&vtcont=2026032206020811_1_3_0508_1000|2026032206020811_2_5_0805_500|");
    EXPECT_EQ(ContestVoteList, "");
}

TEST_F(ContestAfterVoteTest, NotTakingPartTheVoteAsksNothingMore) {
    // Set after SetUp() has switched the entry on; TearDown() puts the saved value back.
    CORVANE = 0;
    Grid grid(2, kaime::kColumns, 1, 0);
    auto panel = makePanel(grid);
    m_boxes.setNextAnswer(mb::kResultYes);
    QTest::mouseClick(panel->cmdIpatSim, Qt::LeftButton);
    EXPECT_EQ(m_boxes.shown().size(), 1u);
    EXPECT_TRUE(sites::ContestMember().received("kestro_vtcont.jsp").empty());
    EXPECT_EQ(ContestVoteList, "");
}

}  // namespace
}  // namespace kestrova
