#include "framework/net/SessionMask.h"

#include "framework/utils/asciiCase.h"

std::string maskSessionID(std::string_view address) {
    static constexpr std::string_view name = "sessionid=";
    std::string out;
    out.reserve(address.size());
    std::size_t i = 0;
    while (i < address.size()) {
        bool atVariable = i == 0 || address[i - 1] == '?' || address[i - 1] == '&';
        if (atVariable && startsWithNoCase(address.substr(i), name)) {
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
