/*
 * Checks two escaping functions against one table: encodeURI for whole values, and
 * escapeQueryValue, which also escapes & = + # but leaves percent signs alone.
 */
#include "app/UriEncoding.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* in;
    const char* uri;    // encodeURI
    const char* query;  // escapeQueryValue
};

const Case cases[] = {
    {"9780000000001", "9780000000001", "9780000000001"},
    {"DrawingTool", "DrawingTool", "DrawingTool"},
    {"my note ä.txt", "my%20note%20%C3%A4.txt", "my%20note%20%C3%A4.txt"},
    {"a&b=c+d#e", "a&b=c+d#e", "a%26b%3Dc%2Bd%23e"},
    {"-_.!~*'();/?:@$,", "-_.!~*'();/?:@$,", "-_.!~*'();/?:@$,"},
    {"100%", "100%25", "100%"},
    {"x\r\ny\t", "x%0D%0Ay%09", "x%0D%0Ay%09"},
    {"\"<>[]{}|\\^`", "%22%3C%3E%5B%5D%7B%7D%7C%5C%5E%60", "\"<>[]{}|\\^`"},
    {"\x7F", "%7F", "%7F"},
    {"", "", ""},
};

TEST(UriEncodingTest, EncodesByTable) {
    for (const Case& c : cases) {
        EXPECT_EQ(UriEncoding::encodeURI(c.in), c.uri) << c.in;
        EXPECT_EQ(UriEncoding::escapeQueryValue(c.in), c.query) << c.in;
    }
}

TEST(UriEncodingTest, EncodedValueIsNotEscapedTwice) {
    // The first step gives "a%20b&%C3%A4". The second turns only & into %26; if it escaped percent
    // signs, %20 would become %2520.
    std::string once = UriEncoding::encodeURI("a b&ä");
    EXPECT_EQ(UriEncoding::escapeQueryValue(once), "a%20b%26%C3%A4");
}

} // namespace
