#include "racedata/PreDataDownload.h"

#include <algorithm>

#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/StepTrap.h"
#include "racedata/frmDG.h"

namespace kestrova {

PreDataDownload::Placement PreDataDownload::Form_Load(int mainHeight, int mainWidth) {
    Placement place;
    try {
        AppLog.InfoLog("frmPreDataGet:Form_Load");
        place.top = (mainHeight - kHeight) / 2 - 1500;
        place.left = (mainWidth - kWidth) / 2;
        m_state.message = "分析データ受信中...";
        changed();
    } catch (...) {
        DialogFailure("frmPreDataGet:Form_Load");
    }
    return place;
}

void PreDataDownload::PreData_Load() {
    try {
        AppLog.InfoLog("frmPreDataGet:PreData_Load");
        SetMousePointer(0);
        m_state.timerInterval = 1000;
        m_state.maximum = 200;
        m_state.minimum = 0;
        m_state.value = 0;
        changed();
        m_store.GetGridData(grid_id::PreData);
        m_state.timerInterval = 0;
        changed();
        SetMousePointer(1);
    } catch (...) {
        // The timer is stopped here too: nothing is left to show progress for.
        m_state.timerInterval = 0;
        changed();
        DialogFailure("frmPreDataGet:PreData_Load");
    }
}

void PreDataDownload::Tim1_Timer() {
    try {
        AppLog.InfoLog("frmPreDataGet:Tim1_Timer");
        m_state.value = std::min(m_state.value + 10, m_state.maximum);
        changed();
        if (m_pump) m_pump();
    } catch (...) {
        DialogFailure("frmPreDataGet:Tim1_Timer");
    }
}

void PreDataDownload::kill() {
    try {
        AppLog.InfoLog("frmPreDataGet:kill");
        close();
    } catch (...) {
        DialogFailure("frmPreDataGet:kill");
    }
}

}  // namespace kestrova
