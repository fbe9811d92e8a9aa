#pragma once

#include <QWidget>

#include "updater/PopUpWindow.h"

class QCloseEvent;
class QFrame;
class QLabel;
class QProgressBar;
class QTimer;

namespace kestrova {

// The busy window: no title text, "アップデートを実行中です。" above a bar that cycles
// 5, 10, 15 every 500 ms for as long as events are let run. It is loaded (and logs so) when it is
// first shown, comes to the front, and cannot be closed by the user while the update runs: only
// kill() closes it.
class frmPopUp : public QWidget, public PopUpWindow {
public:
    explicit frmPopUp(QWidget* parent = nullptr);

    void showBusy() override;
    void kill() override;
    void doEvents() override;

    QProgressBar* progressBar() const { return ProgBar; }
    QTimer* timer() const { return Timer1; }
    // One tick of the bar's timer.
    void Timer1_Timer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();

    QFrame* Frame1 = nullptr;
    QLabel* lblMode0 = nullptr;
    QProgressBar* ProgBar = nullptr;
    QTimer* Timer1 = nullptr;
    bool m_loaded = false;
    bool m_killed = false;
};

}  // namespace kestrova
