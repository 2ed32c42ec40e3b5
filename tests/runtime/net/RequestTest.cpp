/*
 * Checks how a request turns into what is sent, and which addresses are let through at all. Form
 * variables are escaped and encoded, and a Request places them in the address for GET or in the
 * body for POST. Address rules sort an address into web, local file under a root, or refused, and
 * a refusal maps to a NetError, whose texts are checked here as well.
 */
#include "runtime/net/AddressRules.h"
#include "runtime/net/FormVariables.h"
#include "runtime/net/NetError.h"
#include "runtime/net/Request.h"

#include <gtest/gtest.h>

#include <utility>

using rt::AddressRules;
using rt::FormVariables;
using rt::Request;

namespace {

TEST(FormVariablesTest, EscapesEverythingButUnreservedCharacters) {
    // Escaping works byte by byte: the two UTF-8 bytes C3 A9 become two escapes. The last case
    // passes its length, since a string built from the bare literal would end at the NUL.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"abcXYZ019-_.~", "abcXYZ019-_.~"},
        {"a+b", "a%2Bb"},
        {"a b", "a%20b"},
        {"a&b=c", "a%26b%3Dc"},
        {"%", "%25"},
        {"\xC3\xA9", "%C3%A9"},
        {"/?#[]@!$'()*,;:", "%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%3A"},
        {std::string("\0\n", 2), "%00%0A"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormVariables::escape(c.in), c.out) << c.in;
}

TEST(FormVariablesTest, OneValuePerNameInFirstSetOrder) {
    FormVariables v{{"b", "1"}, {"a", "2"}};
    // Setting b again replaces its value but keeps its first place, so it still comes before a.
    v.set("b", "3");
    v.set("c d", "x y");
    EXPECT_EQ(v.encode(), "b=3&a=2&c%20d=x%20y");
    ASSERT_NE(v.get("a"), nullptr);
    EXPECT_EQ(*v.get("a"), "2");
    EXPECT_EQ(v.get("z"), nullptr);
}

TEST(RequestTest, GetVariablesGoAfterQuestionMarkOrAmpersand) {
    struct Case {
        std::string url, expected;
    } cases[] = {
        {"http://h/s.php", "http://h/s.php?k=v%2B"},
        {"http://h/s.php?a=1", "http://h/s.php?a=1&k=v%2B"},
        {"http://h/s.php?", "http://h/s.php?k=v%2B"},
        {"http://h/s.php#top", "http://h/s.php?k=v%2B#top"},
    };
    // The variables go before a fragment, and a question mark already at the end is not doubled.
    for (const auto& c : cases) {
        Request r(c.url);
        r.data.set("k", "v+");
        EXPECT_EQ(r.effectiveUrl(), c.expected);
    }
    // Without variables the address stays as written; %41 is not decoded to A.
    EXPECT_EQ(Request("http://h/x?a=%41").effectiveUrl(), "http://h/x?a=%41");
}

TEST(RequestTest, PostSendsTheRawBodyOrTheVariables) {
    Request r("http://h/p.php?q=1", Request::Method::Post);
    r.data.set("a", "1 2");
    EXPECT_EQ(r.effectiveUrl(), "http://h/p.php?q=1");
    EXPECT_EQ(r.effectiveBody(), "a=1%202");
    EXPECT_EQ(r.effectiveContentType(), "application/x-www-form-urlencoded");
    // A raw body takes the place of the variables, and the default content type changes with it.
    // The explicit length of 4 keeps the leading NUL.
    r.body = std::string("\0raw", 4);
    EXPECT_EQ(r.effectiveBody(), std::string("\0raw", 4));
    EXPECT_EQ(r.effectiveContentType(), "application/octet-stream");
    r.contentType = "multipart/form-data; boundary=x";
    EXPECT_EQ(r.effectiveContentType(), "multipart/form-data; boundary=x");
}

TEST(AddressRulesTest, ClassifiesAddresses) {
    using K = AddressRules::Kind;
    using R = AddressRules::Refusal;
    // Relative paths are joined to the root /app and their dots resolved before the check:
    // a/../../x becomes /x and is refused. The check goes by whole path parts, so /application/x
    // is outside although its text begins with /app. In c:\x the c reads as a scheme.
    struct Case {
        std::string address;
        K kind;
        R refusal;
        std::string value;
    } cases[] = {
        {"http://h/x?a=1", K::Web, R::None, "http://h/x?a=1"},
        {"HTTPS://h/x", K::Web, R::None, "HTTPS://h/x"},
        {"  http://h/x ", K::Web, R::None, "http://h/x"},
        {"config/config.xml", K::LocalFile, R::None, "/app/config/config.xml"},
        {"config\\messages.xml", K::LocalFile, R::None, "/app/config/messages.xml"},
        {"file:///app/a%20b.xml", K::LocalFile, R::None, "/app/a b.xml"},
        {"file://localhost/app/x", K::LocalFile, R::None, "/app/x"},
        {"/app", K::LocalFile, R::None, "/app"},
        {"/application/x", K::Refused, R::OutsideRoot, ""},
        {"../x", K::Refused, R::OutsideRoot, ""},
        {"a/../../x", K::Refused, R::OutsideRoot, ""},
        {"file:///etc/passwd", K::Refused, R::OutsideRoot, ""},
        {"ftp://h/x", K::Refused, R::Scheme, ""},
        {"javascript:x", K::Refused, R::Scheme, ""},
        {"c:\\x", K::Refused, R::Scheme, ""},
        {"http:///nohost", K::Refused, R::Malformed, ""},
        {"", K::Refused, R::Malformed, ""},
        {std::string("config/a\0b", 10), K::Refused, R::Malformed, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const auto t = AddressRules::resolve(c.address, "/app");
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.refusal, c.refusal);
        EXPECT_EQ(t.value, c.value);
    }
}

TEST(NetErrorTest, TextsNameTheKindAndStatusOnly) {
    using K = rt::NetError::Kind;
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((rt::NetError{K::HttpStatus, 404}.text()), "I/O error: HTTP status 404");
    EXPECT_EQ((rt::NetError{K::ConnectionClosed, 200}.text()), "I/O error: connection closed (HTTP status 200)");
    EXPECT_EQ((rt::NetError{K::SchemeRefused, 0}.text()), "Security error: address scheme not allowed");
    EXPECT_TRUE((rt::NetError{K::Tls, 0}.isSecurity()));
    EXPECT_FALSE((rt::NetError{K::FileNotFound, 0}.isSecurity()));
    EXPECT_EQ((rt::NetError{K::NotAPicture, 0}.text()), "I/O error: not a JPEG, PNG or GIF picture");
}

TEST(AddressRulesTest, EveryRefusalIsASecurityError) {
    using R = AddressRules::Refusal;
    using K = rt::NetError::Kind;
    const std::pair<R, K> cases[] = {
        {R::Scheme, K::SchemeRefused}, {R::OutsideRoot, K::OutsideRoot}, {R::Malformed, K::BadAddress}};
    for (const auto& [refusal, kind] : cases) {
        const rt::NetError error = AddressRules::refusalError(refusal);
        EXPECT_EQ(error.kind, kind);
        EXPECT_TRUE(error.isSecurity());
    }
}

} // namespace
