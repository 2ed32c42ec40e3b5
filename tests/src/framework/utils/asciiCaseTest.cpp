/*
 * Checks ASCII-only lower casing and a case-blind prefix test: letters outside ASCII have to match
 * exactly, an empty prefix matches, and a prefix longer than the text does not.
 */
#include "framework/utils/asciiCase.h"

#include <gtest/gtest.h>

TEST(asciiCaseTest, FoldsAsciiLettersOnly) {
    EXPECT_EQ(toLowerAscii("Linux-ÄÖ 9Z"), "linux-ÄÖ 9z");
    const struct {
        std::string_view text, prefix;
        bool starts;
    } cases[] = {
        {"HTTP://x", "http", true}, {"File:///a", "file:", true}, {"http", "http", true}, {"htt", "http", false},
        {"xhttp", "http", false},   {"anything", "", true},       {"Ä", "ä", false},
    };
    for (const auto& c : cases) EXPECT_EQ(startsWithNoCase(c.text, c.prefix), c.starts) << c.text << "/" << c.prefix;
}
