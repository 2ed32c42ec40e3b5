#pragma once

#include <string>
#include <string_view>

namespace rt {

// The text without the ASCII white space at either end (what pads an
// address typed into a setting or the parts of a file filter). Not
// std::isspace: it follows the locale, which Qt sets from the system's.
inline std::string trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\v\f\r";
    const auto begin = text.find_first_not_of(blanks);
    if (begin == std::string_view::npos) return {};
    return std::string(text.substr(begin, text.find_last_not_of(blanks) - begin + 1));
}

} // namespace rt
