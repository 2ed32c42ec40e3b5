#pragma once

#include <optional>
#include <string>

namespace rt {

// Paths built from outside data (server documents, file names) joined to a
// root folder. Backslashes count as separators; "..", absolute parts, drive
// letters and NUL are refused instead of being resolved.
class SafePath {
public:
    // root + "/" + relative, or none when relative would leave root.
    static std::optional<std::string> join(const std::string& root, const std::string& relative);
    // True when path, made absolute and cleaned, is root or lies below it.
    static bool isInside(const std::string& path, const std::string& root);
};

} // namespace rt
