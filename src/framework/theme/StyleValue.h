#pragma once

#include "framework/utils/NumberText.h"

#include <cmath>
#include <cstdint>
#include <string_view>

// How the attribute texts of a style document read. Nothing here fails:
// a missing attribute is the empty text, integers read 0 for what is no
// number, reals give NaN.
class StyleValue {
public:
    StyleValue() = delete;

    // Colours ("0x99CC00" or decimal), ratios, sizes, angles, quality.
    static std::int32_t integer(std::string_view text) { return textToInt32(text); }
    static std::uint32_t unsignedInteger(std::string_view text) { return textToUint32(text); }
    static double real(std::string_view text) { return textToNumber(text); }
    // Set when the real is neither 0 nor NaN ("0.5" is set).
    static bool flagFromReal(std::string_view text) {
        double v = real(text);
        return v != 0 && !std::isnan(v);
    }
    // Set when the integer is not 0 ("0.5" is not set).
    static bool flagFromInteger(std::string_view text) { return integer(text) != 0; }

    // The getters keep a NaN as read; what is drawn takes it as 0.
    static double drawable(double value) { return std::isnan(value) ? 0.0 : value; }
};
