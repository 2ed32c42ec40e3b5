/*
 * Derives a repeatable colour from a text: the UTF-8 bytes are decoded to UTF-16 units, and the
 * sums of three runs of units become red, green and blue. The same text gives the same colour in
 * each call, since nothing but its bytes enters the result.
 */
#include "framework/display/stringToColor.h"

#include <array>
#include <vector>

namespace {

// The text's UTF-16 code units; a malformed byte counts as itself.
std::vector<std::uint32_t> utf16Units(std::string_view text) {
    std::vector<std::uint32_t> units;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        std::uint32_t cp = extra == 3 ? lead & 0x07u : extra == 2 ? lead & 0x0Fu : extra == 1 ? lead & 0x1Fu : lead;
        size_t j = 1;
        for (; j <= static_cast<size_t>(extra) && i + j < text.size(); ++j) {
            const auto next = static_cast<unsigned char>(text[i + j]);
            if ((next & 0xC0u) != 0x80u) break;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        // A sequence that is cut short or broken yields its lead byte alone, and decoding resumes
        // at the very next byte.
        if (extra > 0 && j != static_cast<size_t>(extra) + 1) {
            units.push_back(lead);
            ++i;
            continue;
        }
        i += j;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here and becomes the pair 0xD83D, 0xDE00.
            cp -= 0x10000;
            units.push_back(0xD800 + (cp >> 10));
            units.push_back(0xDC00 + (cp & 0x3FF));
        } else {
            units.push_back(cp);
        }
    }
    return units;
}

} // namespace

std::uint32_t stringToColor(std::string_view text) {
    const auto units = utf16Units(text);
    const size_t n = units.size();
    std::array<std::uint32_t, 3> sums{};
    // With n = 4, units 0 and 1 go to red, 2 to green and 3 to blue; a single unit reaches red
    // alone. An empty text skips the loop and so the division by n.
    for (size_t i = 0; i < n; ++i) sums[3 * i / n] += units[i];
    return ((sums[0] & 0xFFu) << 16) | ((sums[1] & 0xFFu) << 8) | (sums[2] & 0xFFu);
}
