#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// Case folding of the ASCII letters only: the words compared this way
// ("http", "file:", "sessionid=", system names) are ASCII, and UTF-8 bytes
// of other letters are left as they are. Not std::tolower: it follows the
// locale, which Qt sets from the system's.
inline char toLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string toLowerAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return toLowerAscii(c); });
    return out;
}

inline bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return toLowerAscii(a) == toLowerAscii(b); });
}
