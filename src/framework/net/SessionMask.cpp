/*
 * Hides session IDs by copying the input from left to right and putting "***" in place of each
 * value found. The name is matched without regard to case but copied as it was written, and an
 * empty value stays empty. Both functions scan this way; they differ in where a name may begin and
 * where its value ends.
 */
#include "framework/net/SessionMask.h"

#include "framework/utils/asciiCase.h"

std::string maskSessionID(std::string_view address) {
    static constexpr std::string_view name = "sessionid=";
    std::string out;
    out.reserve(address.size());
    std::size_t i = 0;
    while (i < address.size()) {
        // A variable starts at the very beginning, or after "?" or "&": "a?sessionID=12&b=3" gives
        // "a?sessionID=***&b=3".
        bool atVariable = i == 0 || address[i - 1] == '?' || address[i - 1] == '&';
        if (atVariable && startsWithNoCase(address.substr(i), name)) {
            out.append(address.substr(i, name.size()));
            i += name.size();
            std::size_t end = address.find_first_of("&#", i);
            if (end == std::string_view::npos) end = address.size();
            if (end > i) out += "***";
            // The delimiter itself is not skipped; the next round copies it.
            i = end;
            continue;
        }
        out += address[i++];
    }
    return out;
}

namespace {

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

std::string maskSessionIDsInText(std::string_view text) {
    static constexpr std::string_view name = "sessionid=";
    // Running text needs more ends than an address: "(sessionID=12, ok)" gives "(sessionID=***,
    // ok)".
    static constexpr std::string_view valueEnds = "&# \t\r\n,;|\"'<>()[]{}";
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Not a longer name that ends so ("pageSessionID").
        const bool atName = i == 0 || !isNameCharacter(text[i - 1]);
        if (atName && startsWithNoCase(text.substr(i), name)) {
            out.append(text.substr(i, name.size()));
            i += name.size();
            std::size_t end = text.find_first_of(valueEnds, i);
            if (end == std::string_view::npos) end = text.size();
            if (end > i) out += "***";
            i = end;
            continue;
        }
        out += text[i++];
    }
    return out;
}
