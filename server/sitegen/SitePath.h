#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// Joins a relative path taken from a site document onto a folder, refusing
// anything that could land outside it (absolute paths, "..", backslashes).
class SitePath {
public:
    static std::optional<std::filesystem::path> inside(const std::filesystem::path& root,
                                                       std::string_view relative);
    // True for addresses that carry a scheme ("http://...") and so name no site file.
    static bool isAbsoluteAddress(std::string_view address);
};
