/*
 * Decides whether a path stays under a root folder, first by its text and then by where its links
 * lead. join builds a path segment by segment and passes the result to resolvesInside, which runs
 * both path and root through realPath before comparing; isInside compares names alone. The
 * comparisons end in isInsideClean, which needs absolute, cleaned paths.
 */
#include "runtime/io/SafePath.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <algorithm>

namespace rt {

namespace {

bool isDriveLetter(const std::string& s) {
    return s.size() >= 2 && s[1] == ':' && ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'));
}

QString cleanAbsolute(const std::string& path) {
    return QDir::cleanPath(QFileInfo(QString::fromStdString(path)).absoluteFilePath());
}

// The added slash keeps siblings apart: "/data/app2/x" does not start with "/data/app/". A root of
// "/" already ends in one, and a second would match nothing.
bool isInsideClean(const QString& p, const QString& r) {
    if (p == r) return true;
    return p.startsWith(r.endsWith('/') ? r : r + '/');
}

// Where a path really leads: the real path of its deepest existing ancestor
// with the missing rest appended. A link that points at nothing yet counts
// as its target, since a write through it would create that. None for a
// loop of links.
std::optional<QString> realPath(QString path) {
    constexpr int kMaxLinks = 40;
    for (int links = 0; links <= kMaxLinks; ++links) {
        QString existing = path;
        QString rest;
        for (;;) {
            const QFileInfo info(existing);
            if (info.exists()) {
                const QString real = info.canonicalFilePath();
                if (real.isEmpty()) return std::nullopt;
                return QDir::cleanPath(real + rest);
            }
            // exists() follows links, so a link to nothing gets this far. It must be caught before
            // stepping to the parent, or it would pass for a plain missing name.
            if (info.isSymLink()) break;
            const QString parent = QFileInfo(existing).path();
            if (parent == existing || parent.isEmpty()) return QDir::cleanPath(path);
            // With only "/r" existing, "/r/new/a.txt" makes rest "/a.txt", then "/new/a.txt",
            // which is appended to the real path of "/r".
            rest = '/' + info.fileName() + rest;
            existing = parent;
        }
        const QString target = QFileInfo(existing).symLinkTarget();
        if (target.isEmpty()) return std::nullopt;
        path = QDir::cleanPath(target + rest);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> SafePath::join(const std::string& root, const std::string& relative) {
    if (relative.find('\0') != std::string::npos) return std::nullopt;
    std::string rel = relative;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    if (!rel.empty() && rel.front() == '/') return std::nullopt;
    if (isDriveLetter(rel)) return std::nullopt;

    std::string joined;
    std::size_t start = 0;
    // Empty and "." segments vanish, so "a//./b" gives "/a/b".
    while (start <= rel.size()) {
        std::size_t end = rel.find('/', start);
        if (end == std::string::npos) end = rel.size();
        const std::string segment = rel.substr(start, end - start);
        start = end + 1;
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") return std::nullopt;
        joined += '/';
        joined += segment;
    }
    std::string base = root;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base == "/") base.clear();
    std::string result = base + joined;
    if (!joined.empty() && !resolvesInside(result, root)) return std::nullopt;
    return result;
}

bool SafePath::isInside(const std::string& path, const std::string& root) {
    if (path.find('\0') != std::string::npos) return false;
    return isInsideClean(cleanAbsolute(path), cleanAbsolute(root));
}

bool SafePath::resolvesInside(const std::string& path, const std::string& root) {
    if (path.find('\0') != std::string::npos || root.find('\0') != std::string::npos) return false;
    // The root is resolved too: if it is itself reached through a link, a resolved path would
    // never match its unresolved name.
    const auto realRoot = realPath(cleanAbsolute(root));
    const auto real = realPath(cleanAbsolute(path));
    return realRoot && real && isInsideClean(*real, *realRoot);
}

} // namespace rt
