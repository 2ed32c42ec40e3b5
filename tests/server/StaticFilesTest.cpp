/*
 * Fetches static files over HTTP and checks what the site's public folder gives out and what it
 * must never give out. The first tests cover content types, missing files and byte ranges. The
 * later ones try to leave the public folder by path tricks and symbolic links, or to write with
 * POST and PUT. Refusals are judged by the body as well as the status, so an error reply that
 * leaks a private file fails too.
 */
#include "ServerTest.h"

#include <filesystem>

namespace {

class StaticFilesOverHttp : public ServerTest {
protected:
    // An empty range sends no Range header at all, which asks for the whole file.
    httplib::Result fetch(const std::string& target, const std::string& range = "")
    {
        httplib::Headers headers;
        if (!range.empty())
            headers.emplace("Range", range);
        return api.http().Get(target.c_str(), headers);
    }

    // The three markers stand for the users file, a private style file and a database, whose files
    // begin with the text SQLite. An answer must arrive: a dropped connection does not count as a
    // refusal.
    void expectNotServed(const std::string& target)
    {
        const auto reply = fetch(target);
        ASSERT_TRUE(reply) << target;
        EXPECT_GE(reply->status, 400) << target;
        EXPECT_EQ(reply->body.find("alice:"), std::string::npos) << target;
        EXPECT_EQ(reply->body.find("<style"), std::string::npos) << target;
        EXPECT_EQ(reply->body.find("SQLite"), std::string::npos) << target;
    }
};

} // namespace

TEST_F(StaticFilesOverHttp, ServesTheSiteRootWithContentTypes)
{
    const std::vector<std::tuple<std::string, std::string, std::string>> files = {
        {"/content/book1/pages/page1.jpg", "image/jpeg", TestSite::binaryPage()},
        {"/content/book1/pages/thumbnail/page1.jpg", "image/jpeg", "thumb"},
        {"/content/book1/menu-cover.jpg", "image/jpeg", "cover"},
        {"/content/book1/book.opf", "application/oebps-package+xml", "<package/>"},
        {"/media/clip.mp3", "audio/mpeg", std::string(1000, 'm')},
        {"/media/film.mp4", "video/mp4", "0123456789"},
        {"/media/empty.mp3", "audio/mpeg", ""},
    };
    for (const auto& [target, type, content] : files) {
        const auto reply = fetch(target);
        ASSERT_TRUE(reply) << target;
        EXPECT_EQ(reply->status, 200) << target;
        EXPECT_EQ(reply->get_header_value("Content-Type"), type) << target;
        EXPECT_EQ(reply->body, content) << target;
    }
    // The name on disk really contains the characters %20. The request's %25 decodes to a percent
    // sign, giving page%202.jpg. Decoding twice would look for a name with a blank and miss the
    // file.
    site.write("public/content/book1/pages/page%202.jpg", "escaped name");
    EXPECT_EQ(fetch("/content/book1/pages/page%25202.jpg")->body, "escaped name");
    EXPECT_EQ(fetch("/content/book1/pages/missing.jpg")->status, 404);
    // Folders answer like missing files, with no listing and no index page.
    EXPECT_EQ(fetch("/content/book1/pages")->status, 404);
    EXPECT_EQ(fetch("/")->status, 404);
}

TEST_F(StaticFilesOverHttp, AnswersRangesWithinTheFile)
{
    struct Case {
        const char* range;
        int status;
        std::string body;
        const char* contentRange;
    };
    // The film has ten bytes, numbered 0 to 9. The range -3 means the last three, so it starts at
    // 10 - 3 = 7. An end beyond the file is cut to 9, but a start at 10 or later leaves nothing to
    // send and gives 416 with the size alone. A request for several ranges gets the whole file
    // with status 200.
    const Case cases[] = {
        {"bytes=0-9", 206, "0123456789", "bytes 0-9/10"},
        {"bytes=2-4", 206, "234", "bytes 2-4/10"},
        {"bytes=7-", 206, "789", "bytes 7-9/10"},
        {"bytes=-3", 206, "789", "bytes 7-9/10"},
        {"bytes=8-100", 206, "89", "bytes 8-9/10"},
        {"bytes=-100", 206, "0123456789", "bytes 0-9/10"},
        {"bytes=10-", 416, "", "bytes */10"},
        {"bytes=50-60", 416, "", "bytes */10"},
        {"bytes=0-1,4-5", 200, "0123456789", ""},
    };
    for (const auto& c : cases) {
        const auto reply = fetch("/media/film.mp4", c.range);
        ASSERT_TRUE(reply) << c.range;
        EXPECT_EQ(reply->status, c.status) << c.range;
        EXPECT_EQ(reply->body, c.body) << c.range;
        EXPECT_EQ(reply->get_header_value("Content-Range"), c.contentRange) << c.range;
    }
    // An empty file has no byte 0, so even an open range from the start cannot be met.
    EXPECT_EQ(fetch("/media/empty.mp3", "bytes=0-")->status, 416);

    // A longer file read in pieces the way a media player does.
    std::string joined;
    // The pieces start at 0, 300, 600 and 900. The last asks for 900-1199 and gets only the 100
    // bytes that remain.
    for (int start = 0; start < 1000; start += 300) {
        const auto reply = fetch("/media/clip.mp3", "bytes=" + std::to_string(start) + "-" +
                                                        std::to_string(start + 299));
        joined += reply->body;
    }
    EXPECT_EQ(joined, std::string(1000, 'm'));
}

TEST_F(StaticFilesOverHttp, StaysInsideTheSiteRoot)
{
    // The targets climb with plain and encoded dots, encoded slashes and backslashes, doubled
    // slashes and a zero byte. For example, /content/../../private/users goes up from content to
    // public, then to the site folder, and down into private.
    for (const char* target : {
             "/private/users",
             "/../private/users",
             "/%2e%2e/private/users",
             "/content/../../private/users",
             "/content/..%2f..%2fprivate%2fusers",
             "/content/%2e%2e/%2e%2e/private/styles/blue.xml",
             "/content/book1/..%5c..%5c..%5cprivate%5cusers",
             "//etc/passwd",
             "/%2fetc%2fpasswd",
             "/../data/content.sqlite",
             "/../../data/content.sqlite",
             "/content/book1/pages/page1.jpg%00.xml",
         })
        expectNotServed(target);
}

TEST_F(StaticFilesOverHttp, FollowsNoLinkOutOfTheRoot)
{
    namespace fs = std::filesystem;
    // Links to a private file and to a private folder: the paths look harmless, so a check of the
    // request text alone would let them through.
    fs::create_symlink(site.site() / "private" / "users", site.site() / "public" / "users.txt");
    fs::create_directory_symlink(site.site() / "private", site.site() / "public" / "content" / "hidden");
    fs::create_symlink("../../../../private/styles/blue.xml", site.site() / "public/content/book1/style.xml");
    fs::create_symlink("pages/page1.jpg", site.site() / "public/content/book1/alias.jpg");

    expectNotServed("/users.txt");
    expectNotServed("/content/hidden/users");
    expectNotServed("/content/hidden/styles/blue.xml");
    expectNotServed("/content/book1/style.xml");
    // A link that stays inside is fine.
    EXPECT_EQ(fetch("/content/book1/alias.jpg")->body, TestSite::binaryPage());
}

TEST_F(StaticFilesOverHttp, ServesNothingButReads)
{
    EXPECT_EQ(api.http().Post("/content/book1/book.opf", "x", "text/plain")->status, 404);
    EXPECT_EQ(api.http().Put("/content/book1/book.opf", "x", "text/plain")->status, 404);
    // The file is read from disk afterwards, because a 404 alone would not prove that nothing was
    // written.
    EXPECT_EQ(TestSite::read(site.site() / "public/content/book1/book.opf"), "<package/>");
}
