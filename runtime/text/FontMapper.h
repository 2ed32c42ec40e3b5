#pragma once

#include "runtime/text/TextFormat.h"

#include <QFont>

#include <string>

namespace rt {

// Turns the font names that text formats carry into the families installed
// with the runtime (Liberation, Noto CJK).
class FontMapper {
public:
    struct Choice {
        std::string family;
        bool bold = false; // the stand-in needs bold to look like the original
        bool operator==(const Choice&) const = default;
    };

    static Choice map(const std::string& name);
    // The family for CJK characters of a text whose font has none.
    static const char* cjkFallback();
    // The font for a complete format. CJK characters that the mapped family
    // lacks are drawn with Noto CJK.
    static QFont fontFor(const TextFormat& format);
};

} // namespace rt
