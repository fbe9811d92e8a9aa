#include "ui/main/frmMain.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QStatusBar>
#include <exception>

#include "core/SsLogging.h"
#include "ui/common/QtWindowRegistry.h"

namespace kestrova {

frmMain* MainForm = nullptr;

frmMain::frmMain(QtWindowRegistry& windows, QWidget* parent) : QMainWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    windows.add(this, QStringLiteral("frmMain"));
    MDIForm_Load();
}

frmMain::~frmMain() {
    if (MainForm == this) MainForm = nullptr;
}

void frmMain::MDIForm_Load() {
    AppLog.InfoLog("frmMain:MDIForm_Load");
    try {
        setWindowTitle(QStringLiteral("Kestrova"));
        m_mdi = new QMdiArea(this);
        m_mdi->setObjectName(QStringLiteral("MDIClient"));
        setCentralWidget(m_mdi);
        statusBar()->setObjectName(QStringLiteral("StBar1"));
        resize(1024, 720);
    } catch (const std::exception& e) {
        LogProcError("frmMain:MDIForm_Load", e.what());
    }
}

void frmMain::MDIForm_Unload() {
    if (m_unloaded) return;
    m_unloaded = true;
    try {
        AppLog.InfoLog("アプリケーションが終了しました。");
        // The log object ends with the main window: nothing is written after this line.
        AppLog.setEnabled(false);
    } catch (const std::exception& e) {
        LogProcError("frmMain:MDIForm_Unload", e.what());
    }
}

void frmMain::closeEvent(QCloseEvent* event) {
    MDIForm_Unload();
    event->accept();
}

}  // namespace kestrova
