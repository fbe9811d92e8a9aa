/*
 * Asks the user for a line of text or a menu choice. Each call builds its dialog on the stack and
 * blocks in exec() until the user answers.
 */
#include "ui/common/QtDialogServices.h"

#include <QApplication>
#include <QCursor>
#include <QInputDialog>
#include <QMenu>

namespace kestrova {

std::optional<std::string> QtInputBoxService::ask(const std::string& prompt, const std::string& title,
                                                  const std::string& defaultText) {
    QString label = QString::fromStdString(prompt);
    label.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QInputDialog box(QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(QString::fromStdString(title));
    box.setLabelText(label);
    box.setTextValue(QString::fromStdString(defaultText));
    // Cancel gives nullopt while OK on an emptied field gives an empty string, so a caller can
    // tell the two apart.
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue().toStdString();
}

int QtPopupMenuService::choose(const std::string& title, const std::vector<std::string>& items) {
    QMenu menu(QApplication::activeWindow());
    menu.setTitle(QString::fromStdString(title));
    for (size_t i = 0; i < items.size(); ++i) {
        // The index travels in the action's data, so two items with the same text still give
        // different results.
        menu.addAction(QString::fromStdString(items[i]))->setData(static_cast<int>(i));
    }
    const QAction* chosen = menu.exec(QCursor::pos());
    return chosen ? chosen->data().toInt() : -1;
}

}  // namespace kestrova
