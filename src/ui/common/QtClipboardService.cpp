/*
 * Copies text to the system clipboard, then compares what the clipboard holds with what was asked
 * for, to decide the result.
 */
#include "ui/common/QtClipboardService.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kestrova {

bool QtClipboardService::setText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    const QString wanted = QString::fromStdString(text);
    clipboard->setText(wanted);
    return clipboard->text() == wanted;
}

}  // namespace kestrova
