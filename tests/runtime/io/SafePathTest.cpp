/*
 * Checks how SafePath decides whether a path stays under a root, first with spellings tried on
 * "/root", then on a real tree of symbolic links. join turns a relative name into a full path or
 * nullopt, isInside compares two paths, and resolvesInside follows links on the way. The link
 * tests also reach the root itself through a link: that must be accepted, while links leading out
 * of the root must not.
 */
#include "runtime/io/SafePath.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using rt::SafePath;

namespace fs = std::filesystem;

namespace {

TEST(SafePathTest, JoinsNamesFromOutsideInsideTheRoot) {
    // nullopt means refused. Backslashes separate like slashes, and "." and empty parts are
    // dropped, so "./a//b/./c" gives a/b/c. A ".." part is refused even where the result would not
    // leave the root, as in "a/..", but "..." and "..a" are ordinary names. Explicit lengths keep
    // the NULs inside two of the strings, and both are refused.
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
    // A plain prefix test would accept this, since "/rooted/x" begins with "/root". Dots are
    // worked out before comparing: /root/a/../b counts as /root/b and is inside, /root/../x counts
    // as /x and is not.
    EXPECT_FALSE(SafePath::isInside("/rooted/x", "/root"));
    EXPECT_FALSE(SafePath::isInside("/root/../x", "/root"));
    EXPECT_FALSE(SafePath::isInside(std::string("/root/a\0b", 9), "/root"));
}

// A root whose entries include symbolic links leading back inside and out.
class SafePathLinks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        base = fs::path(tmp.path().toStdString());
        fs::create_directories(base / "root/inside");
        fs::create_directories(base / "outside");
        std::ofstream(base / "outside/secret.txt") << "secret";
        fs::create_directory_symlink(base / "root/inside", base / "root/in");
        fs::create_directory_symlink(base / "outside", base / "root/out");
        // A relative target starts from the folder holding the link, so this one leads to outside
        // next to root. The "climb" link lies one level deeper and needs one more "..".
        fs::create_directory_symlink("../outside", base / "root/up");
        fs::create_directory_symlink(base / "outside", base / "root/inside/deep");
        fs::create_directory_symlink("../../outside", base / "root/inside/climb");
        fs::create_symlink(base / "outside/new.txt", base / "root/dangling");
        fs::create_symlink("../outside/new.txt", base / "root/danglingUp");
        fs::create_symlink(base / "outside/secret.txt", base / "root/file");
        // inside/a.txt is never created, so this link dangles too, but its target lies inside. It
        // must be allowed where "dangling" is refused: what counts is where a link leads, not
        // whether something is there.
        fs::create_symlink(base / "root/inside/a.txt", base / "root/fileInside");
        // Points to itself, so following it never reaches a target. Such a path must be refused
        // and must not hang the check.
        fs::create_symlink(base / "root/loop", base / "root/loop");
        fs::create_directory_symlink(base / "root", base / "rootLink");
    }
    std::string at(const std::string& rel) const { return (base / rel).string(); }
    QTemporaryDir tmp;
    fs::path base;
};

TEST_F(SafePathLinks, JoinRefusesPathsThatLeaveTheRootThroughALink) {
    const std::pair<std::string, bool> cases[] = {
        {"inside/a.txt", true},
        {"in/a.txt", true},
        {"in", true},
        {"fileInside", true},
        {"missing/a/b.txt", true},
        {"out", false},
        {"out/a.txt", false},
        {"out/secret.txt", false},
        {"out/new/deeper/a.txt", false},
        {"up/a.txt", false},
        {"inside/deep/a.txt", false},
        {"in/deep/a.txt", false},
        {"inside/climb/a.txt", false},
        {"dangling", false},
        {"danglingUp", false},
        {"file", false},
        {"loop", false},
        {"loop/a.txt", false},
    };
    // Every case runs with the real root and with a link to it. Comparing resolved paths with an
    // unresolved root would refuse everything under rootLink.
    for (const std::string root : {"root", "rootLink"})
        for (const auto& [relative, allowed] : cases) {
            const auto joined = SafePath::join(at(root), relative);
            EXPECT_EQ(joined.has_value(), allowed) << root << " / " << relative;
            if (joined) {
                // Links are followed for the decision only. "in/a.txt" under rootLink comes back
                // as rootLink/in/a.txt, not as root/inside/a.txt.
                EXPECT_EQ(*joined, at(root) + "/" + relative) << "the joined path keeps its names";
            }
        }
}

TEST_F(SafePathLinks, ResolvesInsideFollowsEveryLinkOnTheWay) {
    // "in" leads to root/inside and "new" does not exist. The missing rest of a path does not stop
    // the part that exists from being judged.
    EXPECT_TRUE(SafePath::resolvesInside(at("root/in/new/x.txt"), at("root")));
    EXPECT_TRUE(SafePath::resolvesInside(at("root/inside/a.txt"), at("rootLink")));
    EXPECT_TRUE(SafePath::resolvesInside(at("rootLink/inside/a.txt"), at("root")));
    EXPECT_FALSE(SafePath::resolvesInside(at("root/out/x.txt"), at("root")));
    EXPECT_FALSE(SafePath::resolvesInside(at("root/dangling"), at("root")));
    EXPECT_FALSE(SafePath::resolvesInside(at("root/../outside/secret.txt"), at("root")));
    EXPECT_FALSE(SafePath::resolvesInside(at("outside"), at("root")));
}

} // namespace
