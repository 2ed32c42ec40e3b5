#include "framework/net/SessionMask.h"

#include <algorithm>
#include <cctype>

namespace {

bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    return std::equal(word.begin(), word.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                  std::tolower(static_cast<unsigned char>(b)); });
}

} // namespace

std::string maskSessionID(std::string_view address) {
    static constexpr std::string_view name = "sessionid=";
    std::string out;
    out.reserve(address.size());
    std::size_t i = 0;
    while (i < address.size()) {
        bool atVariable = i == 0 || address[i - 1] == '?' || address[i - 1] == '&';
        if (atVariable && startsWithNoCase(address, i, name)) {
            out.append(address.substr(i, name.size()));
            i += name.size();
            std::size_t end = address.find_first_of("&#", i);
            if (end == std::string_view::npos) end = address.size();
            if (end > i) out += "***";
            i = end;
            continue;
        }
        out += address[i++];
    }
    return out;
}
