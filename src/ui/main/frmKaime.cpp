/*
 * Shows the key of one race and stands in for the meeting calendar while it is open. CurRaceKey
 * must be set before construction, because loading copies it once and later changes do not reach
 * the window. Loading unloads the calendar, and closing brings a new one back, so the two windows
 * take turns.
 */
#include "ui/main/frmKaime.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <exception>

#include "core/Globals.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/MainWindows.h"

namespace kestrova {

frmKaime* KaimeForm = nullptr;

frmKaime::frmKaime(QtWindowRegistry& windows) : QWidget(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    windows.add(this, QStringLiteral("frmKaime"));
    Form_Load();
}

frmKaime::~frmKaime() {
    // Deletion after a close is deferred, so a newer window may already own the pointer.
    if (KaimeForm == this) KaimeForm = nullptr;
}

void frmKaime::Form_Load() {
    try {
        AppLog.TraceLog("frmKaime:Form_Load");
        m_raceKey = CurRaceKey;
        setWindowTitle(QString::fromStdString(m_raceKey));
        auto* layout = new QVBoxLayout(this);
        m_lblRaceKey = new QLabel(QString::fromStdString(m_raceKey), this);
        m_lblRaceKey->setObjectName(QStringLiteral("lblRaceKey"));
        layout->addWidget(m_lblRaceKey);
        resize(400, 120);
        // The calendar is never open beside the bet window.
        FormLdChk("frmKaisai", 1);
    } catch (const std::exception& e) {
        LogProcError("frmKaime:Form_Load", e.what());
    }
}

void frmKaime::Form_Unload() {
    // A repeated close event must not open a second calendar.
    if (m_unloaded) return;
    m_unloaded = true;
    try {
        AppLog.TraceLog("frmKaime:Form_Unload");
        if (AppClosing) return;
        MainWindows::OpenKaisaiForm();
    } catch (const std::exception& e) {
        LogProcError("frmKaime:Form_Unload", e.what());
    }
}

void frmKaime::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
    // The MDI frame around the widget has to close with it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
}

}  // namespace kestrova
