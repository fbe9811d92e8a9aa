#pragma once

#include <functional>
#include <string>

#include "racedata/ProgressState.h"

namespace kestrova {

class frmDG;

// The logic of the odds download dialog (frmODDSGET): refreshes the six combination odds grids
// (6 to 11) of the store one after the other behind a progress bar of 0 to 60. The window shows
// state() and calls these procedures; it is closed by kill().
class OddsDownload : public ProgressDialogModel {
public:
    explicit OddsDownload(frmDG& store) : m_store(store) {}

    // The dialog's load: logs its entry. The window places itself at top 0, left 0.
    void Form_Load();
    // Refreshes grids 6, 7, 8, 9, 10 and 11 in this order, the message naming each, the bar
    // advancing by 10 after each; the bar is 0 again at the end. The hourglass is shown meanwhile.
    void ODDS_Load();
    // Opens the race `key` in the store (frmDG::OpenRace) behind the same bar: each combination
    // odds grid advances it by 10 as it comes in, in whatever order they do. False when the store
    // refused (another refresh runs) or the opening failed. `setUp` as frmDG::OpenRace's.
    bool RaceOpen_Load(const std::string& key, const std::function<void()>& setUp = {});
    // Logs its entry and runs the window's close handler.
    void kill();

    // The store the dialog reads into.
    const frmDG& store() const { return m_store; }

private:
    frmDG& m_store;
};

}  // namespace kestrova
