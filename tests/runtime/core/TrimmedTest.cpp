#include "runtime/core/trimmed.h"

#include <gtest/gtest.h>

using rt::trimmed;

TEST(Trimmed, CutsAsciiWhiteSpaceAtTheEndsOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {" \t\r\n\v\f", ""},
        {"  a b  ", "a b"},
        {"\tx\n", "x"},
        {"x", "x"},
        // Not white space here, whatever the locale says: a no-break space, other bytes.
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
        {"\x85x", "\x85x"},
    };
    for (const auto& c : cases) EXPECT_EQ(trimmed(c.in), c.out) << '"' << c.in << '"';
}
