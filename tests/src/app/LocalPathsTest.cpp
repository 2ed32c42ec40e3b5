/*
 * Checks the path helpers and the parsing of the start line, mostly by tables of input and
 * expected result. The functions are called without any set-up and share no state here, so a new
 * case needs only a new row.
 */
#include "app/LocalPaths.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TEST(LocalPathsTest, AbsolutePathsByTable) {
    // A drive letter, a leading slash or double backslash, and a web address count as absolute. A
    // file address does so only with three slashes, so one naming a host doesn't. The "ä" takes
    // two bytes in UTF-8, so looking for the colon at byte 1 would miss it.
    const std::pair<const char*, bool> cases[] = {
        {"/sdcard/book", true},
        {"c:\\books", true},
        {"D:/books", true},
        {"\\\\server\\share", true},
        {"file:///data/x.jpg", true},
        {"FILE:///data/x.jpg", true},
        {"file://host/x", false},
        {"http://example.test/", true},
        {"HTTPS://example.test/", true},
        {"httpdocs/readme", true},  // only the first four letters count
        {"content/book/page.jpg", false},
        {"./content", false},
        {"../up", false},
        {"ä:", true},  // the second character, not the second byte
        {"", false},
        {":", false},
    };
    for (const auto& [path, absolute] : cases) EXPECT_EQ(LocalPaths::areAbsolutePath(path), absolute) << path;
}

TEST(LocalPathsTest, ValidatePathTurnsBackslashesAndKeepsRelative) {
    EXPECT_EQ(LocalPaths::validatePath("config\\extension\\x.xml"), "config/extension/x.xml");
    EXPECT_FALSE(LocalPaths::areAbsolutePath(LocalPaths::validatePath("config\\x.xml")));
    // Turning the backslashes must not change the kind of path: a share becomes "//server/share"
    // and is still absolute.
    EXPECT_EQ(LocalPaths::validatePath("\\\\server\\share"), "//server/share");
    EXPECT_TRUE(LocalPaths::areAbsolutePath(LocalPaths::validatePath("\\\\server\\share")));
    EXPECT_EQ(LocalPaths::validatePath("http://h/a\\b"), "http://h/a/b");
    EXPECT_EQ(LocalPaths::toAbsolutePath("config/messages.xml"), "config/messages.xml");
}

TEST(LocalPathsTest, FileNameIsTheLastComponent) {
    EXPECT_EQ(LocalPaths::getFileName("content/bookshelf/book/page.jpg"), "page.jpg");
    EXPECT_EQ(LocalPaths::getFileName("page.jpg"), "page.jpg");
    EXPECT_EQ(LocalPaths::getFileName("folder/"), "");
}

// Each child as name=text, in order.
std::vector<std::string> children(const XmlDocument& doc) {
    std::vector<std::string> out;
    for (const XmlNode& n : doc.root().children()) out.push_back(n.name() + "=" + n.text());
    return out;
}

TEST(LocalPathsTest, InitStatusByTable) {
    struct Case {
        const char* line;
        std::vector<std::string> expected;
    };
    // The line is cut at each single space, and a piece without a key is named by its position. In
    // "a=1  b=2" the two spaces leave an empty piece at position 1, hence "1=". A value ends at a
    // second equals sign, so "x=1=2" gives 1. In "=v" the key is empty, so the whole piece becomes
    // the text of "0".
    const Case cases[] = {
        {"", {"0="}},
        {"isbn=978 defaultOpenPage=5", {"isbn=978", "defaultOpenPage=5"}},
        {"x=1=2", {"x=1"}},
        {"isbn=978 plain", {"isbn=978", "1=plain"}},
        {"a=1  b=2", {"a=1", "1=", "b=2"}},
        {"w=", {"w="}},
        {"=v", {"0==v"}},
    };
    for (const Case& c : cases) {
        XmlDocument doc = LocalPaths::getInitStatus(c.line);
        ASSERT_FALSE(doc.root().isNull());
        EXPECT_EQ(doc.root().name(), "params");
        EXPECT_EQ(children(doc), c.expected) << '"' << c.line << '"';
    }
    EXPECT_EQ(LocalPaths::getInitStatus("isbn=978").root().child("isbn").text(), "978");
}

} // namespace
