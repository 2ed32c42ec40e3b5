/*
 * Drives the three scripts that hand out site documents, getConfig.php, getStyle.php and
 * getBookDefinition.php, through a running server. The fixture signs in once per test and the
 * requests carry that session, so a refusal can be put down to the request itself. Successful
 * answers are compared with the text the test site holds, and refusals go through expectRefused.
 * The last test stands outside the fixture because its damaged definitions must be on disk before
 * the server is constructed.
 */
#include "ServerTest.h"

#include <filesystem>

namespace {

class Documents : public ServerTest {
protected:
    // A fatal failure here keeps the test body from running, so a failed sign-in shows up once and
    // not as a row of misleading refusals.
    void SetUp() override
    {
        session = api.signIn("alice", "alice-pw");
        ASSERT_FALSE(session.empty());
    }

    // getConfig.php's built query: sessionID then type, each inserted as it is.
    httplib::Result config(const std::string& type)
    {
        return api.getRaw("getConfig.php", "sessionID=" + session + "&type=" + type);
    }

    // Requires a well-formed result with exactly one code. Code 10009 is what the scripts answer
    // for a session that does not count, so excluding it shows that the document was refused and
    // not the session.
    static void expectRefused(const httplib::Result& reply, const std::string& what)
    {
        const auto result = resultOf(reply);
        EXPECT_TRUE(result.wellFormed) << what;
        EXPECT_EQ(result.success, "0") << what;
        EXPECT_EQ(result.codes.size(), 1u) << what;
        EXPECT_NE(result.code(), 10009) << what;
    }

    std::string session;
};

} // namespace

TEST_F(Documents, GetConfigAnswersEachTypeWithItsDocumentAsStored)
{
    for (const char* type : {"publish", "language", "themes", "extension", "bookshelf"}) {
        const auto reply = config(type);
        EXPECT_EQ(bodyOf(reply), TestSite::configDocument(type)) << type;
        // A document must not be mistaken for a result, so nothing in it may read as a success
        // mark.
        EXPECT_FALSE(ResultDocument::of(reply->body).hasSuccess) << type;
        EXPECT_NE(reply->get_header_value("Content-Type").find("xml"), std::string::npos);
    }
}

TEST_F(Documents, GetConfigRefusesOtherTypes)
{
    // config() does not encode, so "..%2Fusers" and "publish%00" reach the server still escaped
    // and test the name after decoding. "Publish" shows that case matters.
    for (const char* type : {"", "Publish", "config", "users", "..%2Fusers", "../users",
                             "publish.xml", "publish%00", "messages"})
        expectRefused(config(type), type);
    expectRefused(api.get("getConfig.php", {{"sessionID", session}}), "no type");
}

TEST_F(Documents, GetStyleAnswersTheThemesOfTheDefinitionOnly)
{
    EXPECT_EQ(bodyOf(api.get("getStyle.php", {{"sessionID", session}, {"style", "blue"}})),
              TestSite::styleDocument("blue"));
    EXPECT_EQ(bodyOf(api.get("getStyle.php", {{"sessionID", session}, {"style", "green"}})),
              TestSite::styleDocument("green"));
    // "grey" is listed but has no style document; "../private/users" is listed
    // but is no plain name.
    for (const char* style : {"", "red", "Blue", "blue.xml", TestSite::THEME_WITHOUT_STYLE,
                              "../private/users", "../styles/blue"})
        expectRefused(api.get("getStyle.php", {{"sessionID", session}, {"style", style}}), style);
    expectRefused(api.get("getStyle.php", {{"sessionID", session}}), "no style");
}

TEST_F(Documents, GetBookDefinitionAnswersTheBooksOfTheShelfOnly)
{
    for (const char* isbn : {TestSite::BOOK_ISBN, TestSite::OTHER_ISBN})
        EXPECT_EQ(bodyOf(api.get("getBookDefinition.php", {{"sessionID", session}, {"isbn", isbn}})),
                  TestSite::bookDefinition(isbn));
    // An ISBN has to match as a whole: a path in front of the number or ".xml" behind it must not
    // lead to a file.
    for (const char* isbn : {"", "9780000000035", "../books/9780000000011", "9780000000011.xml"})
        expectRefused(api.get("getBookDefinition.php", {{"sessionID", session}, {"isbn", isbn}}), isbn);
}

TEST_F(Documents, AnswerBrokenDocumentsAsTheyAreAndMissingOnesWithAnError)
{
    // The reader's failure tests rely on getting a malformed document through.
    site.write("private/config/publish.xml", "<publish><unclosed>");
    EXPECT_EQ(bodyOf(config("publish")), "<publish><unclosed>");
    // An empty file still counts as a document and gives an empty body. Only the removed file
    // below turns into an error.
    site.write("private/config/language.xml", "");
    EXPECT_EQ(bodyOf(config("language")), "");

    // The server is already running at this point, so the refusal depends on the file being looked
    // up when the request arrives.
    std::filesystem::remove(site.site() / "private/config/extension.xml");
    expectRefused(config("extension"), "missing extension list");
}

TEST_F(Documents, OnlyGetAnswersDocuments)
{
    // The session is valid but travels in a POST body. The answer must be an error other than
    // 10009, because a wrong method does not mean that the session has ended.
    for (const char* script : {"getConfig.php", "getStyle.php", "getBookDefinition.php"}) {
        const auto result = resultOf(
            api.post(script, {{"sessionID", session}, {"type", "publish"}, {"style", "blue"}}));
        EXPECT_EQ(result.success, "0") << script;
        EXPECT_NE(result.code(), 10009) << script;
    }
}

TEST(DocumentsOfABrokenSite, StartWithEmptyTablesWhenTheDefinitionsAreMalformed)
{
    // Both files are overwritten before RunningServer is constructed, so the server meets the
    // malformed text at its start and must still come up and accept a sign-in.
    TestSite site;
    site.write("private/config/themes.xml", "<themes default=\"blue\"");
    site.write("private/config/bookshelf.xml", "not xml at all <");
    RunningServer server(site);
    ApiClient api(server);
    const std::string session = api.signIn("alice", "alice-pw");
    ASSERT_FALSE(session.empty());

    // The cut-off text is still handed out as stored, although no table could be built from it.
    EXPECT_EQ(api.get("getConfig.php", {{"sessionID", session}, {"type", "themes"}})->body,
              "<themes default=\"blue\"");
    // "blue" appears in the damaged text as the default, yet that must not make it a listed theme.
    EXPECT_EQ(ResultDocument::of(api.get("getStyle.php", {{"sessionID", session}, {"style", "blue"}})->body)
                  .success,
              "0");
    EXPECT_EQ(ResultDocument::of(api.get("getBookDefinition.php",
                                         {{"sessionID", session}, {"isbn", TestSite::BOOK_ISBN}})
                                     ->body)
                  .success,
              "0");
}
