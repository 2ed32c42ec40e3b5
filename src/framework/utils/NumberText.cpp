/*
 * Turns text into doubles, doubles into wrapped 32-bit integers and doubles back into text.
 * Reading trims, then tries hexadecimal, Infinity and decimal in that order; the decimal shape is
 * checked here first, because the library parser accepts other forms and stops early at trailing
 * characters. Writing takes the shortest digits from the library and places the point itself.
 */
#include "framework/utils/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// ECMAScript white space and line terminators, as UTF-8 sequences.
size_t spaceLength(std::string_view s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20) return 1;
    // Past the end this gives 0, which matches no continuation byte, so a sequence cut short
    // counts as no white space.
    auto at = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0; };
    if (c == 0xC2 && at(1) == 0xA0) return 2;                          // U+00A0
    if (c == 0xEF && at(1) == 0xBB && at(2) == 0xBF) return 3;         // U+FEFF
    if (c == 0xE1 && at(1) == 0x9A && at(2) == 0x80) return 3;         // U+1680
    if (c == 0xE2 && at(1) == 0x80 && ((at(2) >= 0x80 && at(2) <= 0x8A) || at(2) == 0xA8 || at(2) == 0xA9 ||
                                       at(2) == 0xAF))
        return 3;                                                      // U+2000-200A, 2028, 2029, 202F
    if (c == 0xE2 && at(1) == 0x81 && at(2) == 0x9F) return 3;         // U+205F
    if (c == 0xE3 && at(1) == 0x80 && at(2) == 0x80) return 3;         // U+3000
    return 0;
}

std::string_view trim(std::string_view s) {
    size_t begin = 0;
    while (begin < s.size()) {
        size_t n = spaceLength(s, begin);
        if (!n) break;
        begin += n;
    }
    s.remove_prefix(begin);
    // From the back: step over whole sequences found by scanning forward.
    size_t end = s.size();
    // Tries the last 1, 2 and 3 bytes. For 5 followed by C2 A0, the byte A0 alone gives 0 and the
    // last two give 2, so end goes from 3 to 1. Requiring the length to equal len makes the
    // sequence stop exactly at end.
    for (bool trimmed = true; trimmed && end > 0;) {
        trimmed = false;
        for (size_t len = 1; len <= 3 && len <= end; ++len)
            if (spaceLength(s, end - len) == len) {
                end -= len;
                trimmed = true;
                break;
            }
    }
    return s.substr(0, end);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// StrDecimalLiteral without the sign: digits [. digits] [e[+-]digits], or
// ". digits"; at least one digit in the mantissa.
bool isDecimal(std::string_view s) {
    // Accepts 5. and .5 and 1.5e3; refuses a lone point, 1e and anything with characters left
    // over.
    size_t i = 0, intDigits = 0, fracDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++intDigits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++fracDigits;
    }
    if (intDigits + fracDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
        if (!expDigits) return false;
    }
    return i == s.size();
}

} // namespace

double textToNumber(std::string_view text) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::string_view s = trim(text);
    if (s.empty()) return 0;
    // A bare 0x is too short for this branch and ends as NaN in the decimal check, as does a
    // signed form such as -0x10.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        double value = 0;
        for (char c : s.substr(2)) {
            int d;
            if (isDigit(c)) d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return nan;
            // 0x1F gives 1, then 1 * 16 + 15 = 31. The sum is a double, so long input loses
            // precision rather than overflowing an integer.
            value = value * 16 + d;
        }
        return value;
    }
    bool negative = false;
    std::string_view body = s;
    if (body[0] == '+' || body[0] == '-') {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (body == "Infinity") return negative ? -std::numeric_limits<double>::infinity()
                                            : std::numeric_limits<double>::infinity();
    // Keeps out inf and nan, which from_chars would read, and a second sign as in --5.
    if (!isDecimal(body)) return nan;
    // from_chars takes no leading '+' and reads ".5" and "5." as we need.
    double value = 0;
    auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // 1e400 ends as infinity and 1e-400 as zero; from_chars itself leaves value untouched for
    // both.
    if (ec == std::errc::result_out_of_range) {
        // Out of range: strtod gives the correctly signed infinity or zero.
        value = std::strtod(std::string(body).c_str(), nullptr);
    } else if (ec != std::errc() || ptr != body.data() + body.size()) {
        return nan;
    }
    // The sign goes on last, so -0 gives negative zero.
    return negative ? -value : value;
}

std::uint32_t toUint32(double value) {
    if (!std::isfinite(value)) return 0;
    double t = std::trunc(value);
    double m = std::fmod(t, 4294967296.0);
    // fmod keeps the sign of its first argument: -1 stays -1 and becomes 4294967295 here, while
    // 4294967297 is already 1.
    if (m < 0) m += 4294967296.0;
    return static_cast<std::uint32_t>(m);
}

// The upper half wraps to negative: 4294967295 becomes -1.
std::int32_t toInt32(double value) { return static_cast<std::int32_t>(toUint32(value)); }

std::string numberToText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0) return "0";
    std::string sign = value < 0 ? "-" : "";
    // The shortest round-trip digits and their exponent, then laid out as
    // ECMAScript's Number::toString does.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    (void)ec;
    std::string sci(buf, end);
    size_t e = sci.find('e');
    std::string digits = sci.substr(0, e);
    if (digits.size() > 1) digits.erase(1, 1);  // drop the point
    int exp10 = std::atoi(sci.c_str() + e + 1);
    int k = int(digits.size());
    int n = exp10 + 1;  // the decimal point sits after n digits
    std::string out;
    if (k <= n && n <= 21) {
        // 1500 has digits 15 and n = 4, so two zeros follow.
        out = digits + std::string(size_t(n - k), '0');
    } else if (0 < n && n <= 21) {
        // 123.45 has digits 12345 and n = 3, split into 123 and 45.
        out = digits.substr(0, size_t(n)) + "." + digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        // 0.00015 has digits 15 and n = -3, so three zeros follow the point.
        out = "0." + std::string(size_t(-n), '0') + digits;
    } else {
        // 1e21 has n = 22 and 1e-7 has n = -6, both just outside the plain layouts; the exponent
        // written is n - 1.
        std::string expText = (n - 1 >= 0 ? "+" : "-") + std::to_string(std::abs(n - 1));
        out = digits.substr(0, 1) + (k > 1 ? "." + digits.substr(1) : "") + "e" + expText;
    }
    return sign + out;
}
