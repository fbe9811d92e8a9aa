// Each of the bet window's handlers that waits for the user (a box, the comment box, the mark
// menu, the toolbar's drop-down menus) keeps the window while it waits: an unload through the
// window registry meanwhile (the main window's end, a race opened from the side panel or the
// calendar) is held, and done once the handler has ended.
#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <functional>
#include <optional>

#include "bet/HorseTable.h"
#include "bet/HorseTableRules.h"
#include "support/WaitingDialogs.h"
#include "ui/bet/BetWindowFixture.h"
#include "ui/bet/SelectionPanelView.h"

namespace kestrova {
namespace {

using test::BetWindowTest;
using test::WaitingDialogs;

constexpr const char* kRace11 = "2026032206020811";

TEST_F(BetWindowTest, EveryWaitOfTheWindowKeepsItThroughAnUnload) {
    struct Wait {
        const char* name;
        std::function<void(frmKaime*, WaitingDialogs&)> prepare;  // before the handler
        std::function<void(frmKaime*)> handler;                   // the handler that waits
        std::function<void(frmKaime*)> after;                     // what the handler did, seen after it
    };
    const Wait waits[] = {
        {"the mark menu 印 (全てクリア)",
         [](frmKaime* w, WaitingDialogs& d) {
             w->SetGridData()->setText(4, sbh::kTick3, "ν");
             d.choice = 0;
         },
         [](frmKaime* w) { w->GridSBH_MouseDown(4, sbh::kTick3, {}); },
         [](frmKaime* w) { EXPECT_EQ(w->SetGridData()->text(4, sbh::kTick3), ""); }},
        {"the mark menu 印 (単勝買い目セット)", [](frmKaime*, WaitingDialogs& d) { d.choice = 1; },
         [](frmKaime* w) { w->GridSBH_MouseDown(7, sbh::kTick2, {}); },
         [this](frmKaime* w) {
             ASSERT_FALSE(purchase.fixTexts.empty());
             EXPECT_EQ(purchase.fixTexts.back(), "07");
             EXPECT_EQ(w->TxtKUMI2(), "");
         }},
        {"the name column's comment box", [](frmKaime*, WaitingDialogs& d) { d.typed = std::string("逃げ"); },
         [](frmKaime* w) { w->GridSBH_MouseDown(1, sbh::kName, {}); },
         [](frmKaime* w) {
             EXPECT_EQ(w->SetGridData()->text(1, sbh::kComment), "逃げ");
             EXPECT_TRUE(IsChecked(*w->SetGridData(), 1));
         }},
        {"the question before a commented horse is unchecked",
         [](frmKaime* w, WaitingDialogs& d) {
             SetChecked(*w->SetGridData(), 2, true);
             w->SetGridData()->setText(2, sbh::kComment, "先行");
             d.boxAnswer = mb::kResultYes;
         },
         [](frmKaime* w) { w->GridSBH_Click(2, sbh::kName); },
         [](frmKaime* w) { EXPECT_FALSE(IsChecked(*w->SetGridData(), 2)); }},
        {"the selection panel's box (a third horse for 馬連)",
         [](frmKaime* w, WaitingDialogs&) {
             SelectionPanelView* p = w->panelView();
             p->optSiki(3)->click();
             p->optHos(0)->click();
             p->chk(1, 0)->click();
             p->chk(1, 1)->click();
         },
         [](frmKaime* w) { w->panelView()->chk(1, 2)->click(); },
         [](frmKaime* w) { EXPECT_EQ(w->engine().panel().chk(1, 2), 0); }},
    };
    for (const Wait& wait : waits) {
        SCOPED_TRACE(wait.name);
        QPointer<frmKaime> w = open(kRace11);
        ASSERT_TRUE(w);
        WaitingDialogs dialogs;
        wait.prepare(w, dialogs);
        bool aliveAfterWait = false;
        dialogs.during = [] { FormLdChk("frmKaime", 1); };
        dialogs.afterWait = [&] { aliveAfterWait = !w.isNull() && w->isVisible(); };
        wait.handler(w);
        ASSERT_TRUE(dialogs.during == nullptr) << "the handler did not wait";
        // Not closed under the wait: the handler went on with its window.
        EXPECT_TRUE(aliveAfterWait);
        ASSERT_FALSE(w.isNull());
        ASSERT_NO_FATAL_FAILURE(wait.after(w));
        // The unload is done once the handler has ended.
        flush();
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(KaimeForm, nullptr);
    }
}

// The toolbar's drop-down menus (開催選択, レース選択) wait for the user's choice as well.
TEST_F(BetWindowTest, AnOpenDropDownMenuKeepsTheWindowThroughAnUnload) {
    for (const char* which : {"JyoSel", "RaceSel"}) {
        SCOPED_TRACE(which);
        QPointer<frmKaime> w = open(kRace11);
        ASSERT_TRUE(w);
        w->show();
        QPointer<QMenu> menu =
            QString::fromLatin1(which) == QLatin1String("JyoSel") ? w->jyoMenu() : w->raceMenu();
        menu->popup(w->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(menu->isVisible());
        FormLdChk("frmKaime", 1);
        flush();
        EXPECT_FALSE(w.isNull());
        if (menu) menu->hide();
        flush();
        EXPECT_TRUE(w.isNull());
    }
}

}  // namespace
}  // namespace kestrova
