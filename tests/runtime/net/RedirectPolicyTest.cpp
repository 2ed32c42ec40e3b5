/*
 * Runs a table of redirects through the redirect policy, which takes the old and the new address
 * and answers yes or no. A redirect passes when the host stays the same, the scheme is kept or
 * raised from http to https, and the port stays or moves between the two defaults. Targets with
 * ftp, file or no host are turned down.
 */
#include "runtime/net/RedirectPolicy.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RedirectPolicyTest, SameOriginOrHttpsOnTheSameHostAndPortOnly) {
    // A missing port counts as the scheme's default, so books.test to books.test:80 over http is
    // the same origin. Port 8080 to https without a port means 443 and is refused. Hosts compare
    // as a whole and without regard to case, so books.test.other.test does not match books.test.
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"http://books.test/a", "http://books.test/b", true},
        {"http://books.test/a", "http://BOOKS.test/b", true},
        {"http://books.test/a", "http://books.test:80/b", true},
        {"http://books.test:80/a", "http://books.test/b", true},
        {"http://books.test:8080/a", "http://books.test:8080/b", true},
        {"http://books.test/a", "http://books.test:8080/b", false},
        {"http://books.test:8080/a", "http://books.test:8081/b", false},
        {"http://books.test:8080/a", "http://books.test/b", false},
        {"http://127.0.0.1:8750/a", "http://127.0.0.1:8751/b", false},
        {"http://books.test:8080/a", "https://books.test:8080/b", true},
        {"http://books.test/a", "https://books.test:443/b", true},
        {"http://books.test:8080/a", "https://books.test/b", false},
        {"http://books.test/a", "https://books.test:8443/b", false},
        {"https://books.test:8443/a", "https://books.test:8443/b", true},
        {"https://books.test/a", "https://books.test:8443/b", false},
        {"http://books.test/a", "https://books.test/b", true},
        {"https://books.test/a", "https://books.test/b", true},
        {"https://books.test/a", "http://books.test/b", false},
        {"HTTPS://books.test/a", "HTTP://books.test/b", false},
        {"http://books.test/a", "http://other.test/b", false},
        {"http://books.test/a", "http://books.test.other.test/b", false},
        {"http://books.test/a", "ftp://books.test/b", false},
        {"http://books.test/a", "file:///etc/passwd", false},
        {"http://books.test/a", "http:///b", false},
        {"ftp://books.test/a", "ftp://books.test/b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(rt::RedirectPolicy::allows(QUrl(c.from), QUrl(c.to)), c.allowed);
    }
}

} // namespace
