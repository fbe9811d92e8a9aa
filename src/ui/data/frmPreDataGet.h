#pragma once

#include <QDialog>
#include <QPointer>

#include "racedata/PreDataDownload.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace kestrova {

class frmDG;

// The analysis data download dialog: no title bar, a message, a progress bar and the one-second
// timer that advances it while grid 80 loads (PreDataDownload). Placed over `mainForm` (may be
// null). Deletes itself when closed.
class frmPreDataGet : public QDialog {
    Q_OBJECT
public:
    frmPreDataGet(frmDG& store, QWidget* mainForm);

    // Loads grid 80, then tells the windows that show it (PreDataLoaded).
    void PreData_Load();
    void kill() { m_logic.kill(); }

    QLabel* lblMSG() const { return m_lblMSG; }
    QProgressBar* ProgBar1() const { return m_progBar1; }
    QTimer* Tim1() const { return m_tim1; }

private:
    void showState(const ProgressState& state);

    PreDataDownload m_logic;
    QLabel* m_lblMSG = nullptr;
    QProgressBar* m_progBar1 = nullptr;
    QTimer* m_tim1 = nullptr;
};

// The current analysis data download dialog (null once it is gone).
extern QPointer<frmPreDataGet> PreDataGetForm;

// Raised after each run of the analysis data download, so that an open window showing grid 80
// can show what it holds now.
class PreDataEvents : public QObject {
    Q_OBJECT
signals:
    void loaded();
};
PreDataEvents& PreDataLoaded();

}  // namespace kestrova
