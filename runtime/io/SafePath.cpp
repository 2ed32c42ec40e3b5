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

} // namespace

std::optional<std::string> SafePath::join(const std::string& root, const std::string& relative) {
    if (relative.find('\0') != std::string::npos) return std::nullopt;
    std::string rel = relative;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    if (!rel.empty() && rel.front() == '/') return std::nullopt;
    if (isDriveLetter(rel)) return std::nullopt;

    std::string joined;
    std::size_t start = 0;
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
    return base + joined;
}

bool SafePath::isInside(const std::string& path, const std::string& root) {
    if (path.find('\0') != std::string::npos) return false;
    const QString p = cleanAbsolute(path);
    const QString r = cleanAbsolute(root);
    if (p == r) return true;
    return p.startsWith(r.endsWith('/') ? r : r + '/');
}

} // namespace rt
