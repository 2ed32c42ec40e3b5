#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The characters XML 1.0 allows, for references and raw text alike, so that
// what the wrapper writes it can read back.
class XmlChars {
public:
    // Char ::= #x9 | #xA | #xD | [#x20-#xD7FF] | [#xE000-#xFFFD] | [#x10000-#x10FFFF]
    static bool allowed(unsigned long code) {
        return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
               (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
    }

    // Where the first character XML refuses stands in UTF-8 text (a control
    // character other than tab, LF and CR, U+FFFE, U+FFFF, a surrogate), or
    // npos. Other bytes pass as they are.
    static std::size_t findRefused(std::string_view text) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t size = text.size();
        constexpr std::uint64_t ONES = 0x0101010101010101ull, HIGHS = 0x8080808080808080ull;
        for (std::size_t i = 0; i < size;) {
            // Eight bytes at a time while all are plain ASCII from the blank
            // up: the scan runs before every parse and must cost next to nothing.
            std::uint64_t word;
            if (i + 8 <= size) {
                std::memcpy(&word, bytes + i, 8);
                if ((((word - 0x20 * ONES) | word) & HIGHS) == 0) {
                    i += 8;
                    continue;
                }
            }
            for (const std::size_t end = std::min(i + 8, size); i < end; ++i)
                if (refusedAt(bytes, size, i)) return i;
        }
        return std::string_view::npos;
    }
    static bool acceptable(std::string_view text) { return findRefused(text) == std::string_view::npos; }

    static void appendUtf8(std::string& out, unsigned long c) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }

private:
    static bool refusedAt(const unsigned char* bytes, std::size_t size, std::size_t i) {
        const unsigned char b = bytes[i];
        if (b < 0x20) return b != 0x9 && b != 0xA && b != 0xD;
        if (b == 0xED) return i + 1 < size && bytes[i + 1] >= 0xA0 && bytes[i + 1] <= 0xBF;
        if (b == 0xEF) return i + 2 < size && bytes[i + 1] == 0xBF && (bytes[i + 2] == 0xBE || bytes[i + 2] == 0xBF);
        return false;
    }
};
