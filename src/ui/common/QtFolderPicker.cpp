#include "ui/common/QtFolderPicker.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace kestrova {

namespace {

constexpr int kDateColumn = 3;  // of Qt's file list

// Qt's file list writes its date column with the system's locale (on a machine set to English,
// "13 Dec 2026 07:39:00"); this one writes it as a Japanese user reads it.
class JapaneseDateColumn : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.column() == kDateColumn)
            if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel()))
                return QLocale(QLocale::Japanese, QLocale::Japan)
                    .toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

std::optional<std::string> QtFolderPicker::pickFolder(const std::string& title,
                                                      const std::string& initialPath) {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(title),
                       QString::fromStdString(initialPath));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new JapaneseDateColumn(&dialog));
    // The date column wide enough for the longest date ("2026/12/13 23:59"), which Qt's default
    // width cuts.
    for (auto* list : dialog.findChildren<QTreeView*>()) {
        const int dateWidth = list->fontMetrics().horizontalAdvance(QStringLiteral("2026/12/31 23:59")) + 16;
        if (list->header()->sectionSize(kDateColumn) < dateWidth)
            list->header()->resizeSection(kDateColumn, dateWidth);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    if (chosen.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(chosen).toStdString();
}

}  // namespace kestrova
