/*
 * Sorts an address into web, local file or refused before anything is opened. The trimmed address
 * picks its branch by scheme; a file: address, or one without a scheme, becomes a path that must
 * lie inside the root, both as written and with links followed. A refusal carries its reason,
 * which refusalError turns into the error to report.
 */
#include "runtime/net/AddressRules.h"

#include "runtime/core/trimmed.h"
#include "runtime/io/Files.h"
#include "runtime/io/SafePath.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cctype>

namespace rt {

namespace {

AddressRules::Target refused(AddressRules::Refusal why) { return {AddressRules::Kind::Refused, {}, why}; }

} // namespace

NetError AddressRules::refusalError(Refusal why) {
    switch (why) {
        case Refusal::Scheme: return {NetError::Kind::SchemeRefused, 0};
        case Refusal::OutsideRoot: return {NetError::Kind::OutsideRoot, 0};
        default: return {NetError::Kind::BadAddress, 0};
    }
}

// A character that no scheme may hold means there is none, so "img/a:b.png" counts as a relative
// path, while "C:/a.png" yields "c", which resolve refuses.
std::string AddressRules::schemeOf(const std::string& address) {
    const auto colon = address.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = address.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
    for (char& c : scheme) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
        c = static_cast<char>(std::tolower(u));
    }
    return scheme;
}

AddressRules::Target AddressRules::resolve(const std::string& address) {
    return resolve(address, Files::applicationFolder());
}

AddressRules::Target AddressRules::resolve(const std::string& given, const std::string& root) {
    const std::string address = trimmed(given);
    if (address.empty() || address.find('\0') != std::string::npos) return refused(Refusal::Malformed);
    const std::string scheme = schemeOf(address);

    if (scheme == "http" || scheme == "https") {
        const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(address));
        if (!url.isValid() || url.host().isEmpty()) return refused(Refusal::Malformed);
        return {Kind::Web, address, Refusal::None};
    }

    QString path;
    if (scheme == "file") {
        const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(address));
        if (!url.isValid()) return refused(Refusal::Malformed);
        if (!url.host().isEmpty() && url.host().compare("localhost", Qt::CaseInsensitive) != 0)
            return refused(Refusal::OutsideRoot);
        // path() decodes percent escapes, so "%2e%2e" is already ".." when the path is cleaned and
        // checked below.
        path = url.path();
    } else if (scheme.empty()) {
        path = QString::fromStdString(address);
    } else {
        return refused(Refusal::Scheme);
    }
    path.replace('\\', '/');
    // The null check above saw the address still escaped; "%00" in a file: address becomes a null
    // only by decoding.
    if (path.contains(QChar(0))) return refused(Refusal::Malformed);

    const QString base = QDir::cleanPath(QFileInfo(QString::fromStdString(root)).absoluteFilePath());
    // Cleaning must come before the check: with root "/app", "a/../../x" becomes "/x" and is
    // refused.
    const QString full = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : base + '/' + path);
    if (!SafePath::isInside(full.toStdString(), base.toStdString())) return refused(Refusal::OutsideRoot);
    // A link inside the folder must not lead out of it.
    const QFileInfo info(full);
    if (info.exists()) {
        // The root is made canonical too, or a root reached through a link would not match its own
        // files.
        const QString realRoot = QFileInfo(base).canonicalFilePath();
        if (!realRoot.isEmpty() && !SafePath::isInside(info.canonicalFilePath().toStdString(), realRoot.toStdString()))
            return refused(Refusal::OutsideRoot);
    }
    return {Kind::LocalFile, full.toStdString(), Refusal::None};
}

} // namespace rt
