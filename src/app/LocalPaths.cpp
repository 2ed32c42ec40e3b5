#include "app/LocalPaths.h"

#include "framework/utils/asciiCase.h"

#include <algorithm>

namespace {

// Byte offset of the second character of a UTF-8 text.
std::size_t secondCharacter(std::string_view path) {
    std::size_t i = 1;
    while (i < path.size() && (static_cast<unsigned char>(path[i]) & 0xC0) == 0x80) ++i;
    return i;
}

} // namespace

bool LocalPaths::areAbsolutePath(std::string_view path) {
    if (path.empty()) return false;
    if (path[0] == '/') return true;
    std::size_t second = secondCharacter(path);
    if (second < path.size() && path[second] == ':') return true;
    if (path.substr(0, 2) == "\\\\") return true;
    if (startsWithNoCase(path, "file:///")) return true;
    return startsWithNoCase(path, "http");
}

std::string LocalPaths::toAbsolutePath(std::string_view path) {
    // appPath is "" on the tablet, so a relative path stays as it is.
    return std::string(path);
}

std::string LocalPaths::validatePath(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return toAbsolutePath(out);
}

std::string LocalPaths::getFileName(std::string_view path) {
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

XmlDocument LocalPaths::getInitStatus(std::string_view launchLine) {
    XmlDocument doc = XmlDocument::create("params");
    XmlNode root = doc.root();
    std::size_t start = 0;
    for (int index = 0;; ++index) {
        auto end = launchLine.find(' ', start);
        std::string_view token = launchLine.substr(start, end == std::string_view::npos ? end : end - start);
        auto eq = token.find('=');
        // A token without a name of its own is kept under its position; nobody reads those.
        if (eq == std::string_view::npos || eq == 0) {
            root.appendElement(std::to_string(index)).setText(token);
        } else {
            std::string_view rest = token.substr(eq + 1);
            root.appendElement(token.substr(0, eq)).setText(rest.substr(0, rest.find('=')));
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return doc;
}
