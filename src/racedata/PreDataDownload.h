#pragma once

#include <functional>

#include "racedata/ProgressState.h"

namespace kestrova {

class frmDG;

// The logic of the analysis data download dialog (frmPreDataGet): loads grid 80 of the store
// while a 1000 ms timer advances a progress bar of 0 to 200 by 10 per tick. The window shows
// state(), runs a timer with state().timerInterval and calls Tim1_Timer on each tick.
class PreDataDownload : public ProgressDialogModel {
public:
    // The dialog's client area, in twips.
    static constexpr int kWidth = 6795;
    static constexpr int kHeight = 1005;

    struct Placement {
        int top = 0;
        int left = 0;
    };

    // `pumpEvents` lets waiting window events run once (may be empty).
    PreDataDownload(frmDG& store, std::function<void()> pumpEvents = {})
        : m_store(store), m_pump(std::move(pumpEvents)) {}

    // The dialog's load: logs its entry, sets the message "分析データ受信中..." and returns the
    // place of the dialog for a main window of the given size (twips).
    Placement Form_Load(int mainHeight, int mainWidth);
    // Starts the timer, loads grid 80 with the hourglass shown, stops the timer.
    void PreData_Load();
    // One timer tick: the bar advances by 10, never past 200; then window events run once.
    void Tim1_Timer();
    // Logs its entry and runs the window's close handler.
    void kill();

private:
    frmDG& m_store;
    std::function<void()> m_pump;
};

}  // namespace kestrova
