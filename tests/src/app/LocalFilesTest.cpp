/*
 * Checks that relative paths given to the local files stay inside the folder they belong to,
 * whether they try to leave by dots, by backslashes or through symbolic links. Each test works in
 * a temporary folder holding an app folder, a documents folder and a secret file beside them.
 * After each attempt the secret's content and the folder's listing are compared, so a write, a
 * deletion or a stray new file would show.
 */
#include "app/LocalFiles.h"

#include "runtime/io/Files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <optional>
#include <string>
#include <vector>

namespace {

// The members build on one another in the order they are declared: the temporary folder comes
// first, then the two paths in it, then the object under test.
struct LocalFilesFixture : ::testing::Test {
    std::string folder = *rt::Files::createTempFolder();
    std::string app = folder + "/app";
    std::string documents = folder + "/documents";
    LocalFiles files{app, documents};

    void SetUp() override {
        for (const std::string& f : {app, documents, app + "/sub"}) rt::Files::createFolder(f);
        // Beside both folders: none of these paths may reach it.
        rt::Files::writeAll(folder + "/secret.txt", "secret");
        rt::Files::writeAll(app + "/a.txt", "A");
    }
    void TearDown() override { rt::Files::removeFolder(folder); }
};

TEST_F(LocalFilesFixture, RelativePathsStayInsideTheirFolder) {
    // Dots count only as a whole component, so "a..b.txt" is an ordinary name. "sub/.." leads back
    // to the base itself and is refused too. The last path is given its length, 7, because the
    // string would otherwise end at its zero byte and lose the dots behind it.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"a.txt", "/base/a.txt"},
        {"sub/./a.txt", "/base/sub/a.txt"},
        {"sub\\a.txt", "/base/sub/a.txt"},
        {"a..b.txt", "/base/a..b.txt"},
        {"..", std::nullopt},
        {"../secret.txt", std::nullopt},
        {"..\\secret.txt", std::nullopt},
        {"sub/../../secret.txt", std::nullopt},
        {"sub\\..\\..\\secret.txt", std::nullopt},
        {"sub/..", std::nullopt},
        {std::string("a\0/../x", 7), std::nullopt},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(LocalFiles::localPath(path, "/base"), expected) << path;
    // Absolute paths and file addresses name their file as they are.
    EXPECT_EQ(LocalFiles::localPath("/etc/hosts", "/base"), "/etc/hosts");
    // The scheme is matched without regard to case; a web address names no local file.
    EXPECT_EQ(LocalFiles::localPath("FILE:///etc/hosts", "/base"), "/etc/hosts");
    EXPECT_EQ(LocalFiles::localPath("HTTP://127.0.0.1/a.txt", "/base"), std::nullopt);
}

TEST_F(LocalFilesFixture, EveryOperationRefusesPathsThatLeaveTheFolder) {
    for (const std::string escape : {"../secret.txt", "..\\secret.txt", "sub/../../secret.txt"}) {
        SCOPED_TRACE(escape);
        EXPECT_FALSE(files.fileExists(escape));
        EXPECT_FALSE(files.readFile(escape));
        EXPECT_FALSE(files.saveByteArray(escape, rt::ByteBuffer("overwritten")));
        // This call's result isn't looked at; the secret still being readable below is the proof.
        files.deleteFile(escape);
        EXPECT_FALSE(files.copyFile("a.txt", escape));
        EXPECT_EQ(rt::Files::readAll(folder + "/secret.txt"), "secret");

        EXPECT_TRUE(files.copyFile(escape, "copy.txt"));  // nothing there to copy
        EXPECT_FALSE(rt::Files::exists(app + "/copy.txt"));
        EXPECT_FALSE(files.makeFolder(escape + "-folder"));
        EXPECT_EQ(rt::Files::list(folder), (std::vector<std::string>{"app", "documents", "secret.txt"}));
    }
    // The folder itself still works.
    EXPECT_TRUE(files.fileExists("a.txt"));
    // The documents folder has no "sub" yet, so saving must create it. Reads find the app's files,
    // while this write lands in documents.
    EXPECT_TRUE(files.saveByteArray("sub/b.bin", rt::ByteBuffer("b")));
    EXPECT_EQ(rt::Files::readAll(documents + "/sub/b.bin"), "b");
}

TEST_F(LocalFilesFixture, EveryOperationRefusesLinksThatLeaveTheFolder) {
    // Links inside both folders that lead beside them.
    namespace fs = std::filesystem;
    // Both folders get the links, since reads and writes may look in different ones. "out" leads
    // to the parent folder, and "dangling.txt" points at a file that doesn't exist, so writing
    // through it would create new.txt beside the folders.
    for (const std::string& inside : {app, documents}) {
        fs::create_directory_symlink(folder, inside + "/out");
        fs::create_symlink(folder + "/secret.txt", inside + "/secret.txt");
        fs::create_symlink(folder + "/new.txt", inside + "/dangling.txt");
    }
    // None of these paths contains dots, so checking the text alone would let them through; the
    // links have to be resolved.
    for (const std::string escape : {"out/secret.txt", "secret.txt", "dangling.txt", "out/new/x.txt"}) {
        SCOPED_TRACE(escape);
        EXPECT_FALSE(files.fileExists(escape));
        EXPECT_FALSE(files.readFile(escape));
        EXPECT_FALSE(files.saveByteArray(escape, rt::ByteBuffer("overwritten")));
        files.deleteFile(escape);
        EXPECT_FALSE(files.copyFile("a.txt", escape));
        EXPECT_FALSE(files.makeFolder(escape + "/folder"));
        EXPECT_EQ(rt::Files::readAll(folder + "/secret.txt"), "secret");
        EXPECT_EQ(rt::Files::list(folder), (std::vector<std::string>{"app", "documents", "secret.txt"}));
    }
    EXPECT_TRUE(files.saveByteArray("sub/b.bin", rt::ByteBuffer("b")));
    EXPECT_EQ(rt::Files::readAll(documents + "/sub/b.bin"), "b");
}

} // namespace
