#include "runtime/io/SafePath.h"

#include <gtest/gtest.h>

using rt::SafePath;

namespace {

TEST(SafePathTest, JoinsNamesFromOutsideInsideTheRoot) {
    struct Case {
        std::string relative;
        std::optional<std::string> expected;
    } cases[] = {
        {"book.xml", "/root/book.xml"},
        {"9784/pages/p1.jpg", "/root/9784/pages/p1.jpg"},
        {"a\\b\\c.txt", "/root/a/b/c.txt"},
        {"./a//b/./c", "/root/a/b/c"},
        {"", "/root"},
        {"..", std::nullopt},
        {"../x", std::nullopt},
        {"a/../../x", std::nullopt},
        {"a/..", std::nullopt},
        {"..\\x", std::nullopt},
        {"a\\..\\..\\x", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\\\server\\share", std::nullopt},
        {"//server/share", std::nullopt},
        {"C:\\Windows", std::nullopt},
        {"c:x", std::nullopt},
        {std::string("a\0/../../x", 10), std::nullopt},
        {std::string("name\0.jpg", 9), std::nullopt},
        {"...", "/root/..."},
        {"..a/b..", "/root/..a/b.."},
    };
    for (const auto& c : cases) EXPECT_EQ(SafePath::join("/root", c.relative), c.expected) << c.relative;
    EXPECT_EQ(SafePath::join("/root/", "x"), "/root/x");
}

TEST(SafePathTest, InsideComparesWholeFolderNames) {
    EXPECT_TRUE(SafePath::isInside("/root", "/root"));
    EXPECT_TRUE(SafePath::isInside("/root/a/../b", "/root/"));
    EXPECT_FALSE(SafePath::isInside("/rooted/x", "/root"));
    EXPECT_FALSE(SafePath::isInside("/root/../x", "/root"));
    EXPECT_FALSE(SafePath::isInside(std::string("/root/a\0b", 9), "/root"));
}

} // namespace
