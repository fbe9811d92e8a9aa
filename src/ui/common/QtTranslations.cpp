#include "ui/common/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstring>

#include "core/SsLogging.h"

namespace kestrova {

namespace {

// The type column of Qt's file lists ("Folder", "Drive"...) asks a context that Qt's Japanese
// catalogue does not hold; the file dialog's own context holds the same words, which this
// translator hands out from the catalogue it is given.
class FileTypeTranslator : public QTranslator {
public:
    FileTypeTranslator(const QTranslator& catalogue, QObject* parent)
        : QTranslator(parent), m_catalogue(catalogue) {}

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        if (!context || std::strcmp(context, "QAbstractFileIconProvider") != 0) return {};
        const QString word = m_catalogue.translate("QFileDialog", sourceText, nullptr, n);
        if (!word.isEmpty()) return word;
        return m_catalogue.translate("QFileDialog", sourceText, disambiguation, n);
    }
    bool isEmpty() const override { return false; }

private:
    const QTranslator& m_catalogue;
};

}  // namespace

QTranslator* InstallQtJapanese(QCoreApplication& app) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        AppLog.WarnLog("InstallQtJapanese: Qt's Japanese texts (qtbase_ja.qm) were not found in " +
                       folder.toStdString() + "; Qt's own dialogs show English texts");
        return nullptr;
    }
    QCoreApplication::installTranslator(new FileTypeTranslator(*translator, translator));
    return translator;
}

}  // namespace kestrova
