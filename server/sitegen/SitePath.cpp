/*
 * Judges paths and addresses by their text alone, without looking at the disk, so the files need
 * not exist yet.
 */
#include "SitePath.h"

#include <algorithm>

std::optional<std::filesystem::path> SitePath::inside(const std::filesystem::path& root,
                                                      std::string_view relative)
{
    if (relative.empty() || relative.front() == '/'
        || relative.find('\\') != std::string_view::npos
        || relative.find('\0') != std::string_view::npos
        || relative.find(':') != std::string_view::npos)
        return std::nullopt;
    const std::filesystem::path rel{std::string(relative)};
    // Whole path parts are compared: "a..b" passes, while "a/../b" is refused although it would
    // end up inside.
    const bool climbs = std::any_of(rel.begin(), rel.end(),
                                    [](const std::filesystem::path& part) { return part == ".."; });
    if (climbs)
        return std::nullopt;
    return (root / rel).lexically_normal();
}

bool SitePath::isAbsoluteAddress(std::string_view address)
{
    const auto colon = address.find("://");
    if (colon == std::string_view::npos || colon == 0)
        return false;
    return std::all_of(address.begin(), address.begin() + colon, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '+' || c == '-' || c == '.';
    });
}
