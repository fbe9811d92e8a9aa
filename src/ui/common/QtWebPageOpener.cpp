/*
 * Opens web addresses through the desktop; an address that fails strict parsing or has a scheme
 * other than http or https, such as file:, returns false.
 */
#include "ui/common/QtWebPageOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace kestrova {

bool QtWebPageOpener::openUrl(const std::string& url) {
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid()) return false;
    const QString scheme = address.scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) return false;
    return QDesktopServices::openUrl(address);
}

}  // namespace kestrova
