/*
 * Follows a horse's check and comment from the list window to the bet window of the same race.
 * Race data are loaded into the global data form first, because the list is opened from them. The
 * list is closed and confirmed destroyed before the bet window opens, so the mark has to survive
 * in state outside both windows. The second test opens the contest dialog, whose blocking call has
 * to be ended from a queued timer.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>

#include "bet/HorseTable.h"
#include "racefiles/HorseTickMemory.h"
#include "tfjv/TarselList.h"
#include "ui/bet/BetWindowFixture.h"
#include "ui/main/CalendarLinks.h"
#include "ui/main/frmMain.h"
#include "ui/tfjv/frmCorvane.h"
#include "ui/tfjv/frmTarselLst.h"

namespace kestrova::test {
namespace {

// The program as wired at start-up: a check and a comment set in the strongest-axis list reach the
// bet window of that race on the right horse.
class ListToBetWindowTest : public BetWindowTest {
protected:
    void TearDown() override {
        // The array and its count are globals that outlive the fixture, so both are reset together
        // and the next test starts without this one's checks.
        UmaChkArr.clear();
        UmaChkCnt = 0;
        BetWindowTest::TearDown();
    }
};

TEST_F(ListToBetWindowTest, TheBetWindowShowsTheListsCheckOnTheRightHorse) {
    SelKaisaiDate = "20260322";
    TRQFiles = {"TRQ20260321.html", "TRQ20260322.html"};
    TRQSilent = true;
    DataForm->GetGridData(82);
    TRQSilent = false;
    MainLinks().openTarselList();
    flush();
    QPointer<frmTarselLst> list = TarselLstForm;
    ASSERT_FALSE(list.isNull());
    const Grid& g = list->list().grid();
    int row = -1;
    for (int r = 1; r < g.rows(); ++r)
        if (g.text(r, 0) == "20260322060208" && g.text(r, 1) == "11") row = r;
    ASSERT_GT(row, 0);
    ASSERT_EQ(g.text(row, 2), "08");
    // Queued before the right click, which asks for the text while it runs.
    inputs.setNextAnswer("先行");
    list->list().GridTarselLst_RightClick(row, TarselList::kColName);
    list->close();
    flush();
    ASSERT_TRUE(list.isNull());

    frmKaime* bet = open("2026032206020811");
    ASSERT_NE(bet, nullptr);
    const Grid& t = *bet->SetGridData();
    int checked = 0;
    for (int r = 1; r < t.rows(); ++r) {
        const bool green = t.format(r, sbh::kName).backColor == TarselList::kChecked;
        checked += green ? 1 : 0;
        if (t.text(r, sbh::kHorse) == "08") {
            EXPECT_TRUE(green);
            EXPECT_EQ(t.text(r, sbh::kComment), "先行");
        }
    }
    EXPECT_EQ(checked, 1);
}

TEST_F(ListToBetWindowTest, TheContestButtonOpensTheContestDialogModally) {
    QString title;
    // Queued first because Corvane_Show returns only once the dialog has closed; the timer fires
    // inside that wait, copies the title and ends it.
    QTimer::singleShot(0, [&] {
        if (!CorvaneForm) return;
        title = CorvaneForm->windowTitle();
        EXPECT_TRUE(CorvaneForm->isModal());
        CorvaneForm->close();
    });
    Corvane_Show();
    flush();
    EXPECT_EQ(title, QStringLiteral("Corvane 参加登録"));
    EXPECT_EQ(CorvaneForm, nullptr);
}

}  // namespace
}  // namespace kestrova::test
