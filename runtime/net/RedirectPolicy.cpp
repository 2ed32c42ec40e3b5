/*
 * Compares scheme, host and port in that order and turns the hop down at the first mismatch.
 */
#include "runtime/net/RedirectPolicy.h"

#include <QUrl>

namespace rt {

namespace {

int defaultPort(const QString& scheme) { return scheme == "https" ? 443 : 80; }

// The port as written, with the scheme's default written or not alike.
int givenPort(const QUrl& url, const QString& scheme) {
    const int port = url.port();
    return port == defaultPort(scheme) ? -1 : port;
}

} // namespace

bool RedirectPolicy::allows(const QUrl& from, const QUrl& to) {
    const QString fromScheme = from.scheme().toLower();
    const QString toScheme = to.scheme().toLower();
    if (fromScheme != "http" && fromScheme != "https") return false;
    const bool sameScheme = toScheme == fromScheme;
    const bool upgrade = fromScheme == "http" && toScheme == "https";
    if (!sameScheme && !upgrade) return false;
    if (to.host().isEmpty() || to.host().compare(from.host(), Qt::CaseInsensitive) != 0) return false;
    return givenPort(to, toScheme) == givenPort(from, fromScheme);
}

} // namespace rt
