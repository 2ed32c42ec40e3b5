#include "framework/net/SessionMask.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(SessionMaskTest, MasksEverySessionValue) {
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

} // namespace
