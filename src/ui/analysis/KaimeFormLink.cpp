/*
 * Forwards what the odds and analysis windows ask of the bet window to KaimeForm, and installs the
 * callbacks that open those windows. The forwarding methods ask loaded() on every call and answer
 * an empty string, null or false when the form is gone. The openers read DataForm and the title
 * globals when they run, not when they are installed.
 */
#include "ui/analysis/KaimeFormLink.h"

#include "bet/BetGlobals.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"
#include "ui/analysis/AreaPlacement.h"
#include "ui/analysis/frmDataAls.h"
#include "ui/analysis/frmODDS.h"
#include "ui/bet/frmKaime.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/data/frmODDSGET.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainWindows.h"

namespace kestrova {

bool KaimeFormLink::loaded() {
    return KaimeForm != nullptr && FormLdChk("frmKaime", 0);
}

std::string KaimeFormLink::shownRaceKey() {
    return loaded() ? KaimeForm->raceKey() : std::string();
}

const Grid* KaimeFormLink::horseTable() {
    return loaded() ? KaimeForm->SetGridData() : nullptr;
}

bool KaimeFormLink::SetCHAKUK(const std::string& first, const std::string& second, const std::string& third,
                              const std::string& marks) {
    return loaded() && KaimeForm->SetCHAKUK(first, second, third, marks);
}

bool KaimeFormLink::SetRaceOZ() {
    if (!loaded()) return false;
    KaimeForm->SetRaceOZ();
    return true;
}

KaimeFormLink& BetWindow() {
    // Built on the first call and kept until the program ends, so windows can hold the reference.
    static KaimeFormLink link;
    return link;
}

void InstallAnalysisWindowOpeners(QtWindowRegistry& windows) {
    BetWindowLinks& links = BetLinks();
    // The bet window has refused a past day, refreshed grid 5 and found runners already.
    links.openOddsWindow = [&windows] {
        frmDG* store = DataForm;
        if (!store) return;
        // The refresh callback copies the store pointer because it runs after this opener has
        // returned; the registry is held by reference and must outlive the openers.
        auto* form = new frmODDS(
            windows, *store, BetWindow(), [&windows, store] { ShowOddsGet(*store, windows); },
            QString::fromStdString(OddsTitle));
        MainWindows::ShowInArea(form);
        // Beside the bet window, whole inside the main area.
        PlaceWholeInArea(form, KaimeLeft + 4500, KaimeTop);
    };
    links.openAnalysisWindow = [&windows] {
        frmDG* store = DataForm;
        if (!store) return;
        auto* form = new frmDataAls(windows, *store, BetWindow(), QString::fromStdString(RaceInfo0),
                                    QString::fromStdString(RaceInfo1));
        MainWindows::ShowInArea(form);
        // Beside the side panel, whole inside the main area.
        PlaceWholeInArea(form, PnlLeft + PnlWidth, PnlTop);
    };
}

void RemoveAnalysisWindowOpeners() {
    // Replaces the whole set of links, not just the two assigned above.
    BetLinks() = BetWindowLinks{};
}

}  // namespace kestrova
