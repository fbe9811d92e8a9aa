// The analysis window's mark export into TARGET frontier JV.
#include <QPushButton>
#include <functional>
#include <string>

#include "analysis/DayRun.h"
#include "analysis/StoreDayRunHost.h"
#include "tfjv/AnalysisMarkExport.h"
#include "ui/analysis/WindowTrap.h"
#include "ui/analysis/frmDataAls.h"
#include "ui/main/MainGlobals.h"

namespace kestrova {

namespace {

// The store's race cards, the window's caption following the board's while the races are read.
class CaptionHost : public StoreDayRunHost {
public:
    CaptionHost(frmDG& store, BetWindowLink& bet, std::function<bool()> alive, frmDataAls& window)
        : StoreDayRunHost(store, bet, std::move(alive)), m_window(window) {}
    const Grid* raceCard(const std::string& raceKey) override {
        m_window.setWindowTitle(QString::fromStdString(m_window.board().caption));
        return StoreDayRunHost::raceCard(raceKey);
    }

private:
    frmDataAls& m_window;
};

}  // namespace

void frmDataAls::cmdTFSGN_Click() {
    if (m_running || DayRunRunning()) return;
    // Not held like the other handlers: a close during the export stops it at its next race.
    TrapHandler("frmDataAls", "cmdTFSGN_Click", [&] {
        runWithInputsDisabled([&] {
            CaptionHost host(m_store, m_bet, [this] { return !m_closeAsked; }, *this);
            ExportMarksToTfjv(m_board, host, TFJV_Path, TFJV_SGN, m_userTitles);
            showState();
        });
    });
    if (m_closeAsked) close();
}

}  // namespace kestrova
