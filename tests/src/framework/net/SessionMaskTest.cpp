/*
 * Checks the two functions that replace session values with "***" while leaving the rest of the
 * string as it was. One takes a single address or a string of form variables, the other a whole
 * line of text that may hold several addresses.
 */
#include "framework/net/SessionMask.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(SessionMaskTest, MasksEverySessionValue) {
    // The name matches in any letter case and keeps its spelling. A value ends at "&" or "#", an
    // empty one stays empty, and a longer name such as mysessionID or pageSessionID is not a
    // match.
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/api/getConfig.php?sessionID=0123abcd&type=publish",
         "http://h/api/getConfig.php?sessionID=***&type=publish"},
        {"http://h/api/x.php?isbn=1&sessionid=ab#frag", "http://h/api/x.php?isbn=1&sessionid=***#frag"},
        {"http://h/api/x.php?sessionID=", "http://h/api/x.php?sessionID="},
        {"sessionID=ab&pageSessionID=resources", "sessionID=***&pageSessionID=resources"},
        {"http://h/api/x.php?mysessionID=keep", "http://h/api/x.php?mysessionID=keep"},
        {"http://h/content/book/page.jpg", "http://h/content/book/page.jpg"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(maskSessionID(in), out) << in;
}

TEST(SessionMaskTest, MasksEverySessionValueInALineOfText) {
    // In running text a comma, a space or a closing bracket ends the value too, so what follows it
    // in the line survives.
    const std::pair<const char*, const char*> cases[] = {
        // An address among the values of a log line ends at the separator.
        {"9:7:3.45 | Load failed.,http://h/api/x.php?sessionID=ab12,more",
         "9:7:3.45 | Load failed.,http://h/api/x.php?sessionID=***,more"},
        {"resource: http://h/x.php?type=a&SESSIONID=ab12 | reference code: 10003",
         "resource: http://h/x.php?type=a&SESSIONID=*** | reference code: 10003"},
        // Form variables written out, and two addresses in one line.
        {"sessionID=ab12 pageSessionID=resources", "sessionID=*** pageSessionID=resources"},
        {"(a?sessionID=1) [b?sessionID=2]", "(a?sessionID=***) [b?sessionID=***]"},
        // Already masked, empty, or only part of a longer name: unchanged.
        {"x.php?sessionID=***&type=a", "x.php?sessionID=***&type=a"},
        {"x.php?sessionID=&type=a", "x.php?sessionID=&type=a"},
        {"mysessionID=keep page_sessionID=keep", "mysessionID=keep page_sessionID=keep"},
        {"no address here", "no address here"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(maskSessionIDsInText(in), out) << in;
}

} // namespace
