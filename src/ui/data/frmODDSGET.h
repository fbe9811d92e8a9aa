#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <functional>
#include <string>

#include "racedata/OddsDownload.h"

class QLabel;
class QProgressBar;

namespace kestrova {

class frmDG;
class QtWindowRegistry;

// The odds download dialog: a message and a progress bar over the refresh of the six
// combination odds grids (OddsDownload). Deletes itself when closed.
class frmODDSGET : public QDialog {
    Q_OBJECT
public:
    explicit frmODDSGET(frmDG& store, QWidget* parent = nullptr);

    void ODDS_Load() { m_logic.ODDS_Load(); }
    bool RaceOpen_Load(const std::string& key, const std::function<void()>& setUp = {});
    void kill() { m_logic.kill(); }
    // From now on the dialog hides when it is closed (its native window stays) and stays
    // until deleted; reload() loads it again.
    void keepWhenClosed();
    // Loads the dialog again for another opening (a dialog kept hidden since its last one).
    void reload();
    bool readsInto(const frmDG& store) const { return &m_logic.store() == &store; }

    QLabel* lblMSG() const { return m_lblMSG; }
    QProgressBar* ProgBar1() const { return m_progBar1; }

private:
    void showState(const ProgressState& state);

    static constexpr qint64 kStepPaintMs = 16;
    QElapsedTimer m_lastPaint;  // since the last step painted at once
    bool m_paintAtOnce = false;  // during a race opening no events run: the dialog paints its steps itself

    OddsDownload m_logic;
    QLabel* m_lblMSG = nullptr;
    QProgressBar* m_progBar1 = nullptr;
};

// The current odds download dialog (null once it is gone).
extern QPointer<frmODDSGET> OddsGetForm;

// Refreshes grids 6 to 11 of the store behind a new odds download dialog, which is listed in
// `windows` while it is open; a dialog still loaded is unloaded first. Returns when the dialog
// has closed.
void ShowOddsGet(frmDG& store, QtWindowRegistry& windows);
// Opens the race `key` in the store behind the odds download dialog (frmDG::OpenRace): the
// dialog moves through its steps as the grids come in. The race openings' dialog is made once
// and kept hidden between openings (its native window is not made again each time); it is
// loaded, listed in `windows` and OddsGetForm while an opening shows it. `setUp` as
// frmDG::OpenRace's. False when the store refused.
bool ShowRaceOpening(frmDG& store, const std::string& key, QtWindowRegistry& windows,
                     const std::function<void()>& setUp = {});

}  // namespace kestrova
