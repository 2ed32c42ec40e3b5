#pragma once

#include <optional>
#include <string>

namespace rt {

// Paths built from outside data (server documents, file names) joined to a
// root folder. Backslashes count as separators; "..", absolute parts, drive
// letters and NUL are refused instead of being resolved, and so is a path
// that a symbolic link on the way leads out of the root.
class SafePath {
public:
    // root + "/" + relative, or none when relative would leave root.
    static std::optional<std::string> join(const std::string& root, const std::string& relative);
    // True when path, made absolute and cleaned, is root or lies below it.
    // Names only: links are not followed.
    static bool isInside(const std::string& path, const std::string& root);
    // True when path, with every symbolic link on the way followed (the
    // deepest existing folder's real path, and a link to nothing yet as
    // where it points), lies in root's real folder.
    static bool resolvesInside(const std::string& path, const std::string& root);
};

} // namespace rt
