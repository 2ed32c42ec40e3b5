/*
 * Checks rounding to a given number of decimal digits: halves go up, so -2.5 gives -2, and a
 * negative count rounds left of the point, 125 at -1 giving 130.
 */
#include "framework/utils/correctFloatingPoint.h"

#include <gtest/gtest.h>

TEST(correctFloatingPointTest, RoundsHalvesUp) {
    EXPECT_NE(0.1 + 0.2, 0.3);
    EXPECT_EQ(correctFloatingPoint(0.1 + 0.2), correctFloatingPoint(0.3));
    const struct {
        double value;
        int digits;
        double expected;
    } cases[] = {
        {2.5, 0, 3},   {-2.5, 0, -2},          {-2.6, 0, -3},       {0.49, 0, 0},
        {1.999996, 5, 2}, {1.234564, 5, 1.23456}, {-1.000004, 5, -1}, {125, -1, 130},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(correctFloatingPoint(c.value, c.digits), c.expected);
    }
}
