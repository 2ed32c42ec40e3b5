#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Numbers read from and written as text, one rule everywhere.

// ECMAScript ToNumber: trimmed of white space and line ends; "" gives 0;
// decimal with optional sign, fraction and exponent; "Infinity" with a sign;
// "0x"/"0X" hexadecimal without sign; anything else NaN.
double textToNumber(std::string_view text);

// ECMAScript ToInt32 / ToUint32: NaN and infinities give 0, everything else
// is truncated and wrapped modulo 2^32.
std::int32_t toInt32(double value);
std::uint32_t toUint32(double value);
inline std::int32_t textToInt32(std::string_view text) { return toInt32(textToNumber(text)); }
inline std::uint32_t textToUint32(std::string_view text) { return toUint32(textToNumber(text)); }

// The shortest text that reads back as the same number ("0.1", "1e+21",
// "0.9999999999999999"), "NaN", "Infinity", "-Infinity"; -0 as "0".
std::string numberToText(double value);
