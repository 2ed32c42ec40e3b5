/*
 * These tests call the LocalBookPaths functions directly, with no download involved, and check
 * which server-given folders, hrefs and ISBNs become a path below a working folder. Each fixture
 * makes a temporary folder with the working folder inside it, so that a path or link leading out
 * still ends within the scratch area. Refusals are read from the empty result and, for the table
 * of paper files, from the session's log as well.
 */
#include "ContentTestSupport.h"

#include "content/LocalBookPaths.h"

#include <filesystem>

using namespace content_test;

namespace {

class LocalBookPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With no temporary folder the working path would begin at the file system root, so the
        // test stops here.
        ASSERT_FALSE(scratch.empty());
        working = scratch + "/velmorarydex";
        ASSERT_TRUE(rt::Files::createFolder(working));
    }
    // Removes the working folder together with the "outside" folder that the link test puts next
    // to it.
    void TearDown() override { rt::Files::removeFolder(scratch); }

    // Needed although one test never reads it: it puts the logger that receives refusals into the
    // registry.
    Session session;
    std::string scratch = rt::Files::createTempFolder().value_or("");
    std::string working;
};

// Accepted pages folders start with this address, and what follows it becomes the path below the
// working folder.
const std::string ROOT = "http://127.0.0.1:8750/";

} // namespace

// The shelf's and the book's folders and the hrefs all come from the server.
TEST_F(LocalBookPathsTest, PaperFilesStayInTheWorkingFolder) {
    // From content/b1/OEBPS three steps up reach the working folder and a fourth leaves it, hence
    // the four in the refused hrefs. The href with a NUL is built with its length of 15, as a
    // plain literal would end at "p1.jpg" and be accepted.
    const struct {
        std::string pagesDir;
        std::string href;
        std::optional<std::string> file;  // below the working folder
    } cases[] = {
        {ROOT + "content/b1/OEBPS/", "p1.jpg", "content/b1/OEBPS/p1.jpg"},
        {ROOT + "content/b1/OEBPS/", "sub/p1.jpg", "content/b1/OEBPS/sub/p1.jpg"},
        {ROOT + "OEBPS/", "p1.jpg", "OEBPS/p1.jpg"},
        {ROOT + "content/b1/OEBPS/", "../../../../x.jpg", std::nullopt},
        {ROOT + "content/b1/OEBPS/", "..\\..\\..\\..\\x.jpg", std::nullopt},
        // An absolute href is still taken below the pages folder.
        {ROOT + "content/b1/OEBPS/", "/etc/passwd", "content/b1/OEBPS/etc/passwd"},
        {ROOT + "../../OEBPS/", "p1.jpg", std::nullopt},
        {ROOT + "content/../../OEBPS/", "p1.jpg", std::nullopt},
        {ROOT + "/etc/OEBPS/", "p1.jpg", std::nullopt},
        {ROOT + "C:/Windows/OEBPS/", "p1.jpg", std::nullopt},
        {ROOT + "content/b1/OEBPS/", std::string("p1.jpg\0/../../x", 15), std::nullopt},
        {"http://elsewhere/content/b1/OEBPS/", "p1.jpg", std::nullopt},
        {"content/b1/OEBPS/", "p1.jpg", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pagesDir + " + " + c.href);
        // Cleared for each row, so that the record counts below belong to this row alone.
        session.forget();
        // None of these files or folders exist on disk: the function answers for a path that is
        // still to be written.
        const auto file = LocalBookPaths::paperFile(working, ROOT, c.pagesDir, c.href);
        if (c.file) {
            EXPECT_EQ(file, working + "/" + *c.file);
            EXPECT_EQ(session.records(), std::vector<std::string>{});
        } else {
            EXPECT_EQ(file, std::nullopt);
            // One record per refusal, while an accepted path must leave the log empty.
            EXPECT_EQ(session.logged("Local path refused"), 1);
        }
    }
}

TEST_F(LocalBookPathsTest, ALinkOutOfTheWorkingFolderIsNotFollowed) {
    const std::string outside = scratch + "/outside";
    ASSERT_TRUE(rt::Files::createFolder(outside));
    // By its text content/b1/OEBPS/p1.jpg lies inside the working folder; only resolving the link
    // shows that it ends in "outside".
    std::filesystem::create_symlink(outside, working + "/content");
    EXPECT_EQ(LocalBookPaths::paperFile(working, ROOT, ROOT + "content/b1/OEBPS/", "p1.jpg"), std::nullopt);
    // A link that stays inside is fine.
    ASSERT_TRUE(rt::Files::createFolder(working + "/real"));
    // The expected result keeps the link's name "inside" and not its target "real": links are
    // resolved for the check, not in the returned path.
    std::filesystem::create_symlink(working + "/real", working + "/inside");
    EXPECT_EQ(LocalBookPaths::paperFile(working, ROOT, ROOT + "inside/OEBPS/", "p1.jpg"),
              working + "/inside/OEBPS/p1.jpg");
}

TEST_F(LocalBookPathsTest, AnISBNFolderTakesOnlyISBNCharacters) {
    // Digits, hyphens and X are taken, here up to 17 characters; 33 digits are too many. The row
    // with a NUL passes its length of 4, so the NUL is part of the string.
    const struct {
        std::string isbn;
        bool taken;
    } cases[] = {
        {"9789990100013", true},
        {"978-1-56619-909-4", true},
        {"080442957X", true},
        {"", false},
        {"..", false},
        {"../9789990100013", false},
        {"978/999", false},
        {"978\\999", false},
        {"978|999", false},
        {"978 999", false},
        {std::string("978\0", 4), false},
        {std::string(33, '9'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isbn);
        const auto folder = LocalBookPaths::isbnFolder(working, c.isbn);
        EXPECT_EQ(folder.has_value(), c.taken);
        if (folder) {
            // The ISBN is used as given: 978-1-56619-909-4 keeps its hyphens in the folder name.
            EXPECT_EQ(*folder, working + "/" + c.isbn);
        }
    }
}
