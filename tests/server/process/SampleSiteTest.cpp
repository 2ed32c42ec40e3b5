/*
 * Runs the server executable as a child process on a scratch data folder and talks to it over HTTP
 * as a client would: sign in, then fetch the configuration documents, the default theme's style
 * and the definition of each book on the shelf. The session id from the sign-in goes into the
 * address of the later API requests, and the style and book requests take their keys from
 * documents fetched before them, so the order of the steps matters. The run ends with SIGTERM and
 * expects exit code 0.
 */
#include "ApiClient.h"
#include "ChildProcess.h"

#include <httplib.h>
#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <regex>

namespace {

using namespace std::chrono_literals;

std::string documentOf(httplib::Client& client, const std::string& target)
{
    // A failed transfer and a status other than 200 both give an empty string, which then fails to
    // parse in the caller's checks.
    const auto reply = client.Get(target.c_str());
    if (!reply || reply->status != 200)
        return "";
    return reply->body;
}

} // namespace

// The real executable on the sample site as the build lays it out, with the
// demo account of its users file.
TEST(SampleSite, ServesEveryDocumentToTheDemoAccount)
{
    const std::filesystem::path site(SAMPLE_SITE_DIR);
    if (!std::filesystem::exists(site / "private" / "config" / "bookshelf.xml"))
        GTEST_SKIP() << "the sample site is not laid out in " << site;
    // The process id keeps test runs going on at the same time out of each other's data folder.
    const auto data = std::filesystem::temp_directory_path() /
                      ("content-server-sample-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);

    {
        // Port 0 lets the system pick a free port, so the real number has to be read from the
        // server's first line of output.
        ChildProcess server(CONTENT_SERVER_EXECUTABLE,
                            {"serve", "--site", site.string(), "--data", data.string(), "--port", "0"});
        std::smatch match;
        // The match results point into this string, so it must stay alive and unchanged until the
        // port has been taken from them.
        const std::string line = server.readLine(20s).value_or("");
        ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(listening on http://127\.0\.0\.1:(\d+)/)")))
            << line;
        httplib::Client client("127.0.0.1", std::stoi(match[1]));

        const auto signIn = ResultDocument::of(documentOf(client, "/api/init.php?userID=demo&password=demo-reader"));
        ASSERT_TRUE(signIn.succeeded());
        const std::string session = signIn.sessionId;

        std::map<std::string, pugi::xml_document> documents;
        for (const char* type : {"publish", "language", "themes", "extension", "bookshelf"}) {
            const std::string text =
                documentOf(client, "/api/getConfig.php?sessionID=" + session + "&type=" + type);
            EXPECT_TRUE(documents[type].load_string(text.c_str())) << type;
            EXPECT_FALSE(ResultDocument::of(text).hasSuccess) << type;
        }

        const std::string theme = documents["themes"].document_element().attribute("default").value();
        pugi::xml_document style;
        EXPECT_TRUE(style.load_string(
            documentOf(client, "/api/getStyle.php?sessionID=" + session + "&style=" + theme).c_str()))
            << theme;
        EXPECT_STREQ(style.document_element().name(), "style");

        // Every book of the site's own definition.
        pugi::xml_document definition;
        ASSERT_TRUE(definition.load_file((site / "private" / "config" / "bookshelf.xml").c_str()));
        const auto listed = definition.document_element().child("books").children("book");
        const auto shelfCount = static_cast<std::size_t>(std::distance(listed.begin(), listed.end()));
        std::size_t books = 0;
        for (const auto book : documents["bookshelf"].document_element().child("books").children("book")) {
            const std::string isbn = book.attribute("isbn").value();
            pugi::xml_document definition;
            EXPECT_TRUE(definition.load_string(
                documentOf(client, "/api/getBookDefinition.php?sessionID=" + session + "&isbn=" + isbn).c_str()))
                << isbn;
            EXPECT_FALSE(definition.document_element().child("success")) << isbn;
            ++books;
        }
        // The loop only sees books the server lists, so one dropped from the served shelf shows up
        // in this count alone.
        EXPECT_EQ(books, shelfCount);
        EXPECT_EQ(documentOf(client, "/private/users"), "");

        server.signal(SIGTERM);
        EXPECT_EQ(server.wait(10s), 0);
    }
    std::filesystem::remove_all(data);
}
