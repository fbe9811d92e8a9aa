#include "ui/common/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/SsLogging.h"

namespace kestrova {

QTranslator* InstallQtJapanese(QCoreApplication& app) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"), folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        AppLog.WarnLog("InstallQtJapanese: Qt's Japanese texts (qtbase_ja.qm) were not found in " +
                       folder.toStdString() + "; Qt's own dialogs show English texts");
        return nullptr;
    }
    return translator;
}

}  // namespace kestrova
