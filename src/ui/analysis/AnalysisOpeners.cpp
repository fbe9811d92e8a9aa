/*
 * Each opener calls FormLdChk for its window's name before it creates the new one, then shows it
 * and returns it. The odds opener can end earlier with a message and null.
 */
#include "ui/analysis/AnalysisOpeners.h"

#include "bet/BetGlobals.h"
#include "core/Globals.h"
#include "core/GridHelpers.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/frmDG.h"
#include "ui/analysis/frmDataAls.h"
#include "ui/analysis/frmODDS.h"
#include "ui/common/QtWindowRegistry.h"

namespace kestrova {

frmODDS* OpenOddsForm(QtWindowRegistry& windows, frmDG& store, BetWindowLink& bet,
                      std::function<void()> refreshOdds) {
    if (WeekMode == "1") {
        MsgInfo(kPastDayOddsMessage);
        return nullptr;
    }
    FormLdChk("frmODDS", 1);
    store.GetGridData(5);
    Grid* grid5 = nullptr;
    store.SetGridData(5, grid5);
    // The pointer and row count are tested before GridZeroChk, which needs an existing grid.
    if (!grid5 || grid5->rows() <= 1 || GridZeroChk(*grid5)) {
        MsgInfo(kNoOddsMessage);
        return nullptr;
    }
    auto* form = new frmODDS(windows, store, bet, std::move(refreshOdds), QString::fromStdString(OddsTitle));
    // Twips become pixels at 15 to one, so the 4500 twips put the window 300 pixels right of
    // KaimeLeft.
    form->move((KaimeLeft + 4500) / 15, KaimeTop / 15);
    form->show();
    return form;
}

frmDataAls* OpenDataAlsForm(QtWindowRegistry& windows, frmDG& store, BetWindowLink& bet) {
    FormLdChk("frmDataAls", 1);
    auto* form =
        new frmDataAls(windows, store, bet, QString::fromStdString(RaceInfo0), QString::fromStdString(RaceInfo1));
    form->show();
    return form;
}

}  // namespace kestrova
