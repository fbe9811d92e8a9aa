#include "racedata/OddsDownload.h"

#include <algorithm>
#include <vector>

#include "core/BusyPointer.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/StepTrap.h"
#include "racedata/frmDG.h"

namespace kestrova {

namespace {

// The dialog's steps: the six combination odds grids in order, each with its message.
constexpr struct {
    const char* message;
    int16_t id;
} kSteps[] = {
    {"枠連オッズ取得中...", grid_id::OzWaku},   {"馬連オッズ取得中...", grid_id::OzUmaRen},
    {"ワイドオッズ取得中...", grid_id::OzWide}, {"馬単オッズ取得中...", grid_id::OzUmaTan},
    {"３連複オッズ取得中...", grid_id::Oz3Ren}, {"３連単オッズ取得中...", grid_id::Oz3Tan},
};

}  // namespace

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

bool OddsDownload::RaceOpen_Load(const std::string& key, const std::function<void()>& setUp) {
    try {
        AppLog.InfoLog("frmODDSGET:ODDS_Load");
        m_state.maximum = 60;
        m_state.minimum = 0;
        m_state.value = 0;
        m_state.message = kSteps[0].message;
        changed();
        std::vector<int16_t> pending;
        for (const auto& step : kSteps) pending.push_back(step.id);
        // The grids come in as their pages do: the bar advances by 10 for each, and the message
        // names the first one still coming.
        const bool opened = m_store.OpenRace(key, [&](int16_t id) {
            if (std::erase(pending, id) == 0) return;
            m_state.value += 10;
            for (const auto& step : kSteps)
                if (std::find(pending.begin(), pending.end(), step.id) != pending.end()) {
                    m_state.message = step.message;
                    break;
                }
            changed();
        }, [] { SetMousePointer(0); }, setUp);  // events run once, while the pages come in and before anything changes
        m_state.value = 0;
        changed();
        SetBusyPointer(false);
        return opened;
    } catch (...) {
        DialogFailure("frmODDSGET:ODDS_Load");
        return false;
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
