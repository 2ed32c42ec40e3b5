/*
 * Percent-encodes text byte by byte for queries and form bodies. One shared routine does the work;
 * the public functions differ in the punctuation they keep and in how a blank is written.
 */
#include "Encoding.h"

#include <cctype>
#include <cstdio>

namespace {

std::string escape(std::string_view text, std::string_view keep, bool blankAsPlus)
{
    std::string out;
    for (const char c : text) {
        // std::isalnum is undefined for negative values, which a plain char can hold for bytes
        // above 127.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || keep.find(c) != std::string_view::npos) {
            out.push_back(c);
        } else if (c == ' ' && blankAsPlus) {
            out.push_back('+');
        } else {
            // Room for the percent sign, two hex digits and the terminator: byte 0xE9 gives "%E9".
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            out += hex;
        }
    }
    return out;
}

} // namespace

namespace encoding {

std::string form(std::string_view text)
{
    return escape(text, "-_.*", true);
}

std::string uri(std::string_view text)
{
    return escape(text, "-_.!~*'();/?:@&=+$,#", false);
}

std::string fields(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty())
            out += '&';
        out += form(name) + "=" + form(value);
    }
    return out;
}

} // namespace encoding
