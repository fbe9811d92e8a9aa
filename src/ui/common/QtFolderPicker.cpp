#include "ui/common/QtFolderPicker.h"

#include <QApplication>
#include <QFileDialog>

namespace kestrova {

std::optional<std::string> QtFolderPicker::pickFolder(const std::string& title,
                                                      const std::string& initialPath) {
    const QString chosen =
        QFileDialog::getExistingDirectory(QApplication::activeWindow(), QString::fromStdString(title),
                                          QString::fromStdString(initialPath), QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(chosen).toStdString();
}

}  // namespace kestrova
