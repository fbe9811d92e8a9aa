#pragma once

#include <QMainWindow>
#include <array>
#include <memory>

#include "racedata/jra/JraClientApi.h"
#include "ui/main/MainTimer.h"
#include "ui/main/MainToolbar.h"

class QLabel;
class QMdiArea;
class QTimer;
class QToolBar;

namespace kestrova {

class QtWindowRegistry;
class RefundAutoFetch;
class WallClock;

// The main window: the multiple-document window the program lives in. Its load reads its settings
// keys, builds the toolbar, creates the data store, fills KaisaiLst, offers the pre-race analysis
// data, opens the side panel and the meeting calendar and asks for IPAT settings when no account
// is chosen; its one-second timer drives the status bar, the post-time alarm and the automatic
// refund fetch. Closing it writes the settings keys and ends the log; it deletes itself when
// closed.
class frmMain : public QMainWindow, private MainCommands {
    Q_OBJECT
public:
    // `clock` (the machine's clock when null) and `jraFactory` (the real JRA client when empty) are
    // what the timer uses; both must outlive the window.
    explicit frmMain(QtWindowRegistry& windows, const WallClock* clock = nullptr, JraClientFactory jraFactory = {},
                     QWidget* parent = nullptr);
    ~frmMain() override;

    QMdiArea* mdiArea() const { return m_mdi; }
    QToolBar* ToBar1() const { return m_toolBar; }
    QTimer* Tim1() const { return m_tim1; }
    // The status bar's panel 1 to 6.
    QLabel* StBar1Panel(int n) const { return m_panels.at(static_cast<size_t>(n - 1)); }

    // The timer's tick (the timer calls it every 1000 ms).
    void Tim1_Timer();
    // A click on the toolbar button of this key.
    void ToBar1_ButtonClick(const QString& key);

    MainTimer& timer() { return m_timer; }
    RefundAutoFetch& refundFetch() { return *m_refund; }

    // The window's end (its settings keys, the log's last line) without closing it: for the
    // program's end without the windows' questions. Once only: a close afterwards closes the
    // window without asking or saving anything.
    void MDIForm_Unload();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void MDIForm_Load();
    void frmLoads();
    void ToBar1_SET();
    void applyPlacement();
    void startRefundFetch();
    // The IPAT account dialog in front of this window; `modal` at start-up.
    void openIpatCfg(bool modal);

    // MainCommands
    bool unloadKaime() override;
    void unloadMain() override;
    void reopenKaisai() override;
    bool kaisaiLoaded() override;
    void reopenPanel() override;
    void showTfLink() override;
    void runPreDataDownload() override;
    void runTrqImport() override;
    void focusMain() override;
    void reopenRefundData() override;
    void reopenVoteHist() override;
    void showIpatCfg() override;
    void showSysCfg() override;
    void reopenAbout() override;
    void showCorvane() override;
    void storeGetGridData(int16_t grid) override;

    QtWindowRegistry& m_windows;
    std::unique_ptr<WallClock> m_ownClock;
    const WallClock& m_clock;
    MainTimer m_timer;
    // Shared with a running fetch, which keeps it alive if the window goes first.
    std::shared_ptr<RefundAutoFetch> m_refund;
    QMdiArea* m_mdi = nullptr;
    QToolBar* m_toolBar = nullptr;
    QTimer* m_tim1 = nullptr;
    std::array<QLabel*, 6> m_panels{};
    bool m_unloaded = false;
};

// The main window, set once by start-up; null before and after its life.
extern frmMain* MainForm;

// The export window, modal, through MainLinks().showTfLink (the window lives in a layer above).
void TFLink_Show();
// The contest window, modal, through MainLinks().showCorvane.
void Corvane_Show();

}  // namespace kestrova
