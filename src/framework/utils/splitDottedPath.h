#pragma once

#include <string_view>
#include <vector>

// The names of a dotted path ("a.b.c"), views into path; empty names are
// kept ("a..b" has three, "" has one), so a broken path never shortens.
inline std::vector<std::string_view> splitDottedPath(std::string_view path) {
    std::vector<std::string_view> names;
    for (std::size_t start = 0;;) {
        const std::size_t dot = path.find('.', start);
        names.push_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return names;
        start = dot + 1;
    }
}
