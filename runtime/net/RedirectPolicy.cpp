#include "runtime/net/RedirectPolicy.h"

#include <QUrl>

namespace rt {

bool RedirectPolicy::allows(const QUrl& from, const QUrl& to) {
    const QString scheme = to.scheme().toLower();
    if (scheme != "http" && scheme != "https") return false;
    if (from.scheme().toLower() == "https" && scheme == "http") return false;
    return !to.host().isEmpty() && to.host().compare(from.host(), Qt::CaseInsensitive) == 0;
}

} // namespace rt
