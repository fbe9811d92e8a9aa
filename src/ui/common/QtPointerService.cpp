/*
 * Switches the application's override cursor and runs pending events on request. Qt stacks
 * override cursors, so m_busy records whether this object has pushed one, which keeps pushes and
 * restores paired.
 */
#include "ui/common/QtPointerService.h"

#include <QApplication>
#include <QCursor>

namespace kestrova {

QtPointerService::~QtPointerService() {
    if (m_busy && QApplication::instance()) QApplication::restoreOverrideCursor();
}

void QtPointerService::setBusy(bool busy) {
    if (busy == m_busy) return;
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
    m_busy = busy;
}

void QtPointerService::processEvents() {
    QApplication::processEvents();
}

}  // namespace kestrova
