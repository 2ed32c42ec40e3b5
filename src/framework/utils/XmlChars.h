#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The characters XML 1.0 allows, in UTF-8, for references and raw text
// alike, so that what the wrapper writes it can read back.
class XmlChars {
public:
    // Char ::= #x9 | #xA | #xD | [#x20-#xD7FF] | [#xE000-#xFFFD] | [#x10000-#x10FFFF]
    static bool allowed(unsigned long code) {
        return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
               (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
    }

    // Where the first character XML refuses stands in UTF-8 text (a control
    // character other than tab, LF and CR, U+FFFE, U+FFFF, a surrogate), or
    // the first byte that is no UTF-8 at all; npos when there is none. Bytes
    // that are no character could otherwise join into one that XML refuses
    // once the parse drops what stood between them.
    static std::size_t findRefused(std::string_view text) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t size = text.size();
        constexpr std::uint64_t ONES = 0x0101010101010101ull, HIGHS = 0x8080808080808080ull;
        for (std::size_t i = 0; i < size;) {
            // Eight bytes at a time while all are plain ASCII from the blank up.
            std::uint64_t word;
            if (i + 8 <= size) {
                std::memcpy(&word, bytes + i, 8);
                if ((((word - 0x20 * ONES) | word) & HIGHS) == 0) {
                    i += 8;
                    continue;
                }
            }
            const std::size_t length = charLength(bytes + i, bytes + size);
            if (length == 0) return i;
            i += length;
        }
        return std::string_view::npos;
    }

    // The length of the UTF-8 character at p (1 to 4 bytes), or 0 when the
    // bytes there are no character XML allows.
    static std::size_t charLength(const unsigned char* p, const unsigned char* end) {
        const unsigned b = p[0];
        if (b < 0x80) return b >= 0x20 || b == 0x9 || b == 0xA || b == 0xD ? 1 : 0;
        std::size_t length;
        unsigned long code;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            code = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            code = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            code = b & 0x07;
        } else {
            return 0;
        }
        if (static_cast<std::size_t>(end - p) < length) return 0;
        for (std::size_t k = 1; k < length; ++k) {
            if ((p[k] & 0xC0) != 0x80) return 0;
            code = (code << 6) | (p[k] & 0x3F);
        }
        // Overlong forms are no characters either.
        const unsigned long lowest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        return code >= lowest && allowed(code) ? length : 0;
    }
    static bool acceptable(std::string_view text) { return findRefused(text) == std::string_view::npos; }
};
