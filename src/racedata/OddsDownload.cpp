#include "racedata/OddsDownload.h"

#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/StepTrap.h"
#include "racedata/frmDG.h"

namespace kestrova {

void OddsDownload::Form_Load() {
    try {
        AppLog.InfoLog("frmODDSGET:Form_Load");
    } catch (...) {
        DialogFailure("frmODDSGET:Form_Load");
    }
}

void OddsDownload::ODDS_Load() {
    try {
        AppLog.InfoLog("frmODDSGET:ODDS_Load");
        m_state.maximum = 60;
        m_state.minimum = 0;
        m_state.value = 0;
        changed();
        SetMousePointer(0);
        static const struct {
            const char* message;
            int16_t id;
        } kSteps[] = {
            {"枠連オッズ取得中...", grid_id::OzWaku},   {"馬連オッズ取得中...", grid_id::OzUmaRen},
            {"ワイドオッズ取得中...", grid_id::OzWide}, {"馬単オッズ取得中...", grid_id::OzUmaTan},
            {"３連複オッズ取得中...", grid_id::Oz3Ren}, {"３連単オッズ取得中...", grid_id::Oz3Tan},
        };
        for (const auto& step : kSteps) {
            m_state.message = step.message;
            changed();
            m_store.GetGridData(step.id);
            m_state.value += 10;
            changed();
        }
        m_state.value = 0;
        changed();
        SetMousePointer(1);
    } catch (...) {
        DialogFailure("frmODDSGET:ODDS_Load");
    }
}

void OddsDownload::kill() {
    try {
        AppLog.InfoLog("frmODDSGET:kill");
        close();
    } catch (...) {
        DialogFailure("frmODDSGET:kill");
    }
}

}  // namespace kestrova
