/*
 * Pins down how escaped text is decoded and how a query or form body is split into named fields.
 */
#include "FormFields.h"

#include <gtest/gtest.h>

TEST(FormFields, DecodesPercentEscapesAndBlanksByForm)
{
    using D = FormFields::Decoding;
    struct Case {
        const char* text;
        D decoding;
        const char* expected;
    };
    const Case cases[] = {
        {"a+b%20c", D::Form, "a b c"},
        {"a+b%20c", D::Percent, "a+b c"},
        {"%C3%a4%2B", D::Form, "\xc3\xa4+"},
        {"%zz%4%", D::Form, "%zz%4%"},
        {"100%25", D::Percent, "100%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormFields::decode(c.text, c.decoding), std::string(c.expected)) << c.text;
    // The expected string is built with its length, 2, since a plain literal would end at the NUL
    // byte.
    EXPECT_EQ(FormFields::decode("%00x", D::Percent), std::string("\0x", 2));
}

TEST(FormFields, ParsesPairsKeepingTheFirstOfAName)
{
    // "&&" adds nothing, "c" without "=" is an empty value, and "f==" splits at the first "=",
    // leaving "=".
    const auto fields = FormFields::parse("a=1&b=&c&&a=2&d%20e=x+y&f==", FormFields::Decoding::Form);
    EXPECT_EQ(fields.get("a"), "1");
    EXPECT_EQ(fields.get("b"), "");
    EXPECT_EQ(fields.get("c"), "");
    EXPECT_EQ(fields.get("d e"), "x y");
    EXPECT_EQ(fields.get("f"), "=");
    EXPECT_FALSE(fields.get("g"));
}
