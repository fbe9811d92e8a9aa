#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "core/Globals.h"
#include "core/Options.h"
#include "racefiles/PurchaseList.h"
#include "sites/ContestMember.h"
#include "ui_purchase/PurchaseWindowFixture.h"

namespace kestrova::test {
namespace {

// A simulated vote in the bet window's purchase list, then the contest entry offer.
class ContestAfterVoteTest : public PurchaseWindowTest {
protected:
    void SetUp() override {
        PurchaseWindowTest::SetUp();
        // Taken before the asserts below: when one of them fails the test body is skipped, but
        // TearDown still runs and writes these values back.
        m_saved = {CORVANE, CORVANEHDID, CORVANEHDNM};
        CORVANE = 1;
        CORVANEHDID = 123;
        CORVANEHDNM = "たろう";
        ContestVoteList.clear();
        sites::ContestMember().reset();
        ASSERT_TRUE(m_member.start({sites::Site::VendorMember}));
        ASSERT_TRUE(m_member.writeSysHost(iniPath(), false));
    }
    void TearDown() override {
        PurchaseWindowTest::TearDown();
        m_member.stop();
        std::tie(CORVANE, CORVANEHDID, CORVANEHDNM) = m_saved;
        ContestVoteList.clear();
    }
    // The bet window on 中山11R holding two unvoted rows: 馬連 05－08 for 1,000 yen and 馬単 08→05
    // for 500 yen.
    frmKaime* openWithTwoRows() {
        frmKaime* w = open(kRace11);
        if (!w) return nullptr;
        putRows(w, {{"3", "馬連", "05－08", ""}, {"5", "馬単", "08→05", ""}});
        w->purchaseGrid().setText(1, kaime::kStake, "1,000");
        w->purchaseGrid().setText(2, kaime::kStake, "500");
        w->purchaseList().CalcTotals();
        boxes.clear();
        return w;
    }
    std::tuple<int16_t, int32_t, std::string> m_saved;
    sites::StandInSites m_member;
};

TEST_F(ContestAfterVoteTest, TheSimulatedVoteOffersTheEntryAndSendsTheSavedRows) {
    frmKaime* w = openWithTwoRows();
    ASSERT_NE(w, nullptr);
    boxes.setNextAnswer(mb::kResultYes);  // simulate
    boxes.setNextAnswer(mb::kResultYes);  // enter the contest
    QTest::mouseClick(control<QPushButton>(w, "cmdIpatSim"), Qt::LeftButton);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"シミュレーションモードで投票します。よろしいですか？",
                                                    "続けてCorvaneに投票してよろしいですか？",
                                                    "Corvaneの投票処理を完了しました。"}));
    const auto received = sites::ContestMember().received("kestro_vtcont.jsp");
    ASSERT_EQ(received.size(), 1u);
    // One entry per row, closed by "|": race key, row number, bet type, digits of the combination,
    // stake without its comma. 馬単 08→05 for 500 yen in row 2 gives 2026032206020811_2_5_0805_500.
    // The name たろう travels as percent-encoded UTF-8.
    EXPECT_EQ(received[0].target,
              "/webdb/kestro_vtcont.jsp?&hdid=123&hdname=%E3%81%9F%E3%82%8D%E3%81%86"
              "&vtcont=2026032206020811_1_3_0508_1000|2026032206020811_2_5_0805_500|");
    EXPECT_EQ(ContestVoteList, "");
}

TEST_F(ContestAfterVoteTest, NotTakingPartTheVoteAsksNothingMore) {
    CORVANE = 0;
    frmKaime* w = openWithTwoRows();
    ASSERT_NE(w, nullptr);
    boxes.setNextAnswer(mb::kResultYes);
    QTest::mouseClick(control<QPushButton>(w, "cmdIpatSim"), Qt::LeftButton);
    // The one box is the vote's own question; an entry offer would be a second.
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(sites::ContestMember().received("kestro_vtcont.jsp").empty());
    EXPECT_EQ(ContestVoteList, "");
}

}  // namespace
}  // namespace kestrova::test
