/*
 * Checks number parsing and formatting against the ECMAScript rules for converting between strings
 * and numbers. Each reading row goes through the double, int32 and uint32 readers, so the three
 * results can be compared side by side. The writing test then feeds its output back to the reader
 * to show that no value is lost.
 */
#include "framework/utils/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// NaN is unequal even to itself, so both tests need isnan instead of a plain comparison.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// The integer columns are the number cut toward zero and wrapped modulo 2^32: -3.9 becomes -3,
// which is 4294967293 unsigned.
struct ReadCase {
    const char* text;
    double number;
    std::int32_t int32;
    std::uint32_t uint32;
};

// Brackets make blank and space-only texts visible in a failure report.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << "[" << c.text << "]"; }

class NumberReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(NumberReading, FollowsToNumber) {
    const ReadCase& c = GetParam();
    double n = textToNumber(c.text);
    if (std::isnan(c.number)) {
        EXPECT_TRUE(std::isnan(n)) << "[" << c.text << "] gave " << n;
    } else {
        EXPECT_EQ(n, c.number) << "[" << c.text << "]";
        // -0.0 equals 0.0, so only the sign bit shows that "-0" kept its sign.
        EXPECT_EQ(std::signbit(n), std::signbit(c.number)) << "[" << c.text << "]";
    }
    EXPECT_EQ(textToInt32(c.text), c.int32) << "[" << c.text << "]";
    EXPECT_EQ(textToUint32(c.text), c.uint32) << "[" << c.text << "]";
}

// Literals such as "\xC2\xA0" "7" are split because a hex escape would otherwise take the digit as
// part of itself. For wrapping, -2147483649 plus 2^32 gives 2147483647, the int32 maximum.
INSTANTIATE_TEST_SUITE_P(Table, NumberReading, ::testing::Values(
    ReadCase{"", 0, 0, 0},
    ReadCase{"   ", 0, 0, 0},
    ReadCase{"12", 12, 12, 12},
    ReadCase{" \t\n12\r\n ", 12, 12, 12},
    ReadCase{"\xC2\xA0" "7" "\xE2\x80\xA8", 7, 7, 7},       // no-break space, line separator
    ReadCase{"\xE3\x80\x80" "8" "\xEF\xBB\xBF", 8, 8, 8},   // ideographic space, BOM
    ReadCase{"+3.5", 3.5, 3, 3},
    ReadCase{"-3.9", -3.9, -3, 4294967293u},
    ReadCase{".5", 0.5, 0, 0},
    ReadCase{"5.", 5, 5, 5},
    ReadCase{"1e3", 1000, 1000, 1000},
    ReadCase{"2.5E-1", 0.25, 0, 0},
    ReadCase{"1e+2", 100, 100, 100},
    ReadCase{"-0", -0.0, 0, 0},
    ReadCase{"0x1F", 31, 31, 31},
    ReadCase{"0XfF", 255, 255, 255},
    ReadCase{"0xFFFFFFFF", 4294967295.0, -1, 4294967295u},
    ReadCase{"4294967296", 4294967296.0, 0, 0},
    ReadCase{"2147483648", 2147483648.0, INT32_MIN, 2147483648u},
    ReadCase{"-2147483649", -2147483649.0, INT32_MAX, 2147483647u},
    ReadCase{"Infinity", Inf, 0, 0},
    ReadCase{"-Infinity", -Inf, 0, 0},
    ReadCase{"+Infinity", Inf, 0, 0},
    ReadCase{"1e400", Inf, 0, 0},
    ReadCase{"1e-400", 0, 0, 0},
    // Everything else is NaN, which reads as 0 for integers.
    ReadCase{"infinity", NaN, 0, 0},
    ReadCase{"0x", NaN, 0, 0},
    ReadCase{"-0x10", NaN, 0, 0},
    ReadCase{"0x1G", NaN, 0, 0},
    ReadCase{"12px", NaN, 0, 0},
    ReadCase{"1 2", NaN, 0, 0},
    ReadCase{"1e", NaN, 0, 0},
    ReadCase{".", NaN, 0, 0},
    ReadCase{"e5", NaN, 0, 0},
    ReadCase{"--1", NaN, 0, 0},
    ReadCase{"+", NaN, 0, 0},
    ReadCase{"NaN", NaN, 0, 0},
    ReadCase{"1,5", NaN, 0, 0}));

TEST(NumberText, WritesTheShortestRoundTripForm) {
    // Plain digits are used from 0.000001 up to just below 1e21; 1e-7 and 1e21 already take an
    // exponent.
    const std::pair<double, const char*> cases[] = {
        {0, "0"}, {-0.0, "0"}, {1, "1"}, {-12, "-12"}, {0.5, "0.5"}, {0.1 + 0.2, "0.30000000000000004"},
        {0.7 + 0.2 + 0.1, "0.9999999999999999"},
        {1e21, "1e+21"}, {123456789012345680000.0, "123456789012345680000"}, {1.5e-7, "1.5e-7"},
        {0.000001, "0.000001"}, {1e-7, "1e-7"}, {2.5e25, "2.5e+25"}, {4294967295.0, "4294967295"},
        {NaN, "NaN"}, {Inf, "Infinity"}, {-Inf, "-Infinity"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(numberToText(value), text);
        if (!std::isnan(value)) {
            // -0.0 is written as "0" and loses its sign, yet passes here because the two zeros
            // compare equal.
            EXPECT_EQ(textToNumber(numberToText(value)), value) << text;
        }
    }
}

} // namespace
