/*
 * Checks an address by its scheme, then hands it to the opener if one is set and to the desktop
 * otherwise. The opener is shared by the whole process.
 */
#include "runtime/net/SystemBrowser.h"

#include "runtime/net/AddressRules.h"

#include <QDesktopServices>
#include <QUrl>

namespace rt {

namespace {

SystemBrowser::Opener& opener() {
    static SystemBrowser::Opener o;
    return o;
}

} // namespace

bool SystemBrowser::isAllowed(const std::string& address) {
    const std::string scheme = AddressRules::schemeOf(address);
    // "mailto:" alone is 7 characters, so an address needs something after it.
    if (scheme == "mailto") return address.size() > 7;
    if (scheme != "http" && scheme != "https") return false;
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(address));
    return url.isValid() && !url.host().isEmpty();
}

SystemBrowser::Result SystemBrowser::openURL(const std::string& address) {
    // Checked before the opener is asked, so a test's opener sees only addresses that passed.
    if (!isAllowed(address)) return Result::Refused;
    if (opener()) return opener()(address) ? Result::Opened : Result::Failed;
    const QUrl url(QString::fromStdString(address), QUrl::TolerantMode);
    return QDesktopServices::openUrl(url) ? Result::Opened : Result::Failed;
}

void SystemBrowser::setOpener(Opener o) { opener() = std::move(o); }

} // namespace rt
