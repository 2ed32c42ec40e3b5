/*
 * Percent-encodes text byte by byte, with a different set of bytes left alone for whole addresses
 * and for single query values. A multi-byte UTF-8 character becomes one escape per byte.
 */
#include "app/UriEncoding.h"

#include <string_view>

namespace {

constexpr char HEX[] = "0123456789ABCDEF";

// Each half of the byte picks a digit: 0xC3 gives 12 and 3, so %C3. The parameter is unsigned
// because a negative char would index outside HEX.
void appendEscape(std::string& out, unsigned char c) {
    out += '%';
    out += HEX[c >> 4];
    out += HEX[c & 0x0F];
}

bool isAlnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

std::string UriEncoding::encodeURI(std::string_view text) {
    // "%" is not in the set, so encoding a text twice turns %20 into %2520.
    static constexpr std::string_view kept = "-_.!~*'();/?:@&=+$,#";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (isAlnum(c) || kept.find(ch) != std::string_view::npos)
            out += ch;
        else
            appendEscape(out, c);
    }
    return out;
}

std::string UriEncoding::escapeQueryValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        auto c = static_cast<unsigned char>(ch);
        // For example "a b&c" becomes "a%20b%26c", while "/" and "?" stay.
        if (c <= 0x20 || c >= 0x7F || ch == '&' || ch == '=' || ch == '#' || ch == '+')
            appendEscape(out, c);
        else
            out += ch;
    }
    return out;
}
