/*
 * Checks the requests built for the web API without sending them: address, method, variables in
 * order and the login session each belongs to. The fixture shares one context between the request
 * builder and the tests, so a test that closes or opens the session changes what the next request
 * carries. One table covers the request kinds, and further tests cover book paths that try to
 * climb out of the bookshelf, the escaping of the session ID and the session stamps.
 */
#include "app/ApiRequests.h"

#include "app/WebApiContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Get = std::function<ApiRequest(const ApiRequests&)>;
using Vars = std::vector<std::pair<std::string, std::string>>;
constexpr auto GET = rt::Request::Method::Get;
constexpr auto POST = rt::Request::Method::Post;

// Ends in a slash because the expected addresses are made by plain concatenation. It must stay
// above API, which is initialized from it in order of definition.
const std::string SITE = "http://127.0.0.1:8750/";
const std::string API = SITE + "api/";
const std::string SID = "0123456789abcdef0123456789abcdef";

// The builder receives the context before SetUp fills in the site and opens the session, so these
// tests rely on it reading both when a request is built. The context must be declared first, as
// members are initialized in that order.
struct ApiRequestsFixture : ::testing::Test {
    std::shared_ptr<WebApiContext> context = std::make_shared<WebApiContext>();
    ApiRequests api{context};
    void SetUp() override {
        context->settings = ApiSettings::fromSiteRoot(SITE);
        context->session->open(SID);
    }
};

TEST_F(ApiRequestsFixture, EveryRequestByTable) {
    struct Case {
        const char* name;
        // Takes the builder as a parameter, so the table can be set up without a fixture object in
        // each lambda.
        Get build;
        std::string url;
        rt::Request::Method method;
        // Names and values in the order they must be added; the comparison is between sequences,
        // so a changed order fails too.
        Vars variables;
    };
    // The resource rows expect the same values twice, in the address and as variables, but escaped
    // differently. In the address every structure character is escaped, so "x&y=z+#%.png" becomes
    // "x%26y%3Dz%2B%23%25.png". Among the variables only the data ID is changed, and more mildly:
    // "x&y=z+#%25.png" keeps &, =, + and #, while blanks, umlauts and the percent sign are
    // escaped. The other rows expect their variables raw, such as "a b" for the byte load.
    const Case cases[] = {
        {"sign-in", [](auto& a) { return a.signInRequest(" id ", "p+w &=d"); }, API + "init.php", GET,
         {{"userID", " id "}, {"password", "p+w &=d"}}},
        {"opf", [](auto& a) { return a.getOPFRequest("book1/", "content.opf"); },
         SITE + "content/bookshelf/book1/content.opf", GET, {}},
        {"book", [](auto& a) { return a.getBookRequest("book1/", "9780000000001"); }, API + "getBookDefinition.php",
         GET, {{"sessionID", SID}, {"isbn", "9780000000001"}}},
        {"offline", [](auto& a) { return a.getBookRequestOffline("books/b1/", "978"); }, "books/b1/EX/content.xml",
         GET, {}},
        {"config", [](auto& a) { return a.getConfigRequest("publish"); },
         API + "getConfig.php?sessionID=" + SID + "&type=publish", GET, {}},
        {"style", [](auto& a) { return a.getStyleRequest("blue"); }, API + "getStyle.php", GET,
         {{"sessionID", SID}, {"style", "blue"}}},
        {"profile", [](auto& a) { return a.getLoadProfileRequest("978", ".metadata"); },
         API + "loadBookMetadata.php", POST, {{"isbn", "978"}, {"dataID", ".metadata"}, {"sessionID", SID}}},
        {"resource plain", [](auto& a) { return a.getResourceRequest("978", "p1", "DrawingTool", "drawing"); },
         API + "loadPageBinaryData.php?sessionID=" + SID + "&isbn=978&pageID=p1&pageSessionID=DrawingTool&dataID=drawing",
         POST,
         {{"sessionID", SID}, {"isbn", "978"}, {"pageID", "p1"}, {"pageSessionID", "DrawingTool"}, {"dataID", "drawing"}}},
        {"resource blank and umlaut",
         [](auto& a) { return a.getResourceRequest("978", "p1", "resources", "my note ä.txt"); },
         API + "loadPageBinaryData.php?sessionID=" + SID +
             "&isbn=978&pageID=p1&pageSessionID=resources&dataID=my%20note%20%C3%A4.txt",
         POST,
         {{"sessionID", SID}, {"isbn", "978"}, {"pageID", "p1"}, {"pageSessionID", "resources"},
          {"dataID", "my%20note%20%C3%A4.txt"}}},
        {"resource structure characters",
         [](auto& a) { return a.getResourceRequest("9&7", "p=1", "a#b", "x&y=z+#%.png"); },
         API + "loadPageBinaryData.php?sessionID=" + SID +
             "&isbn=9%267&pageID=p%3D1&pageSessionID=a%23b&dataID=x%26y%3Dz%2B%23%25.png",
         POST,
         {{"sessionID", SID}, {"isbn", "9&7"}, {"pageID", "p=1"}, {"pageSessionID", "a#b"},
          {"dataID", "x&y=z+#%25.png"}}},
        {"save profile", [](auto& a) { return a.saveBookMetadataRequest("978", ".metadata", "<book/>"); },
         API + "saveBookMetadata.php", POST,
         {{"isbn", "978"}, {"dataID", ".metadata"}, {"profile", "<book/>"}, {"sessionID", SID}}},
        {"byte load", [](auto& a) { return a.loadPageBinaryDataRequest("DrawingTool", "978", "p1", "a b"); },
         API + "loadPageBinaryData.php", GET,
         {{"pageSessionID", "DrawingTool"}, {"isbn", "978"}, {"pageID", "p1"}, {"dataID", "a b"}, {"sessionID", SID}}},
        {"move",
         [](auto& a) { return a.changePageBinaryDataInfoRequest("resources", "978", "p1", "a b.png", "resources2",
                                                                "979", "p2", "c.png"); },
         API + "changePageBinaryDataInfo.php", POST,
         {{"sessionID", SID}, {"isbnOri", "978"}, {"pageIDOri", "p1"}, {"pageSessionIDOri", "resources"},
          {"dataIDOri", "a b.png"}, {"isbnNew", "979"}, {"pageIDNew", "p2"}, {"pageSessionIDNew", "resources2"},
          {"dataIDNew", "c.png"}}},
    };
    for (const Case& c : cases) {
        ApiRequest r = c.build(api);
        EXPECT_EQ(r.url, c.url) << c.name;
        EXPECT_EQ(r.method, c.method) << c.name;
        EXPECT_EQ(r.data.entries(), c.variables) << c.name;
        // Holds for the sign-in and offline rows as well, although neither carries a session ID.
        EXPECT_EQ(r.session, context->session->stamp()) << c.name;
    }
    // Saving page data has only an address to check here, not a whole request, so it stands
    // outside the table.
    EXPECT_EQ(api.savePageBinaryDataAddress(), API + "savePageBinaryData.php");
}

// Folder and file are joined and their dot segments resolved, with the bookshelf as the floor. For
// "book1/../../../" and "etc/passwd", the first step up leaves book1, the other two have no
// effect, and the result is etc/passwd below the shelf. Backslashes and percent-coded dots and
// slashes count as their plain forms: ".%2E%2fsecret/" reads as "../secret/" and ends as
// "secret/". Dots inside a name, as in "a..b.opf", and anything after the question mark stay as
// they are.
TEST_F(ApiRequestsFixture, BookFilesNamedByTheServerStayBelowTheBookshelf) {
    const std::string SHELF = SITE + "content/bookshelf/";
    const struct {
        std::string folder, file, url;
    } cases[] = {
        {"book1/", "a..b.opf", SHELF + "book1/a..b.opf"},
        {"book1/./", "content.opf", SHELF + "book1/content.opf"},
        {"book1/sub/../", "content.opf", SHELF + "book1/content.opf"},
        {"../", "content.opf", SHELF + "content.opf"},
        {"book1/../../../", "etc/passwd", SHELF + "etc/passwd"},
        {"book1/", "../../../api/init.php", SHELF + "api/init.php"},
        {"book1\\..\\..\\", "x.opf", SHELF + "x.opf"},
        {"%2e%2E/", "x.opf", SHELF + "x.opf"},
        {".%2E%2fsecret/", "x.opf", SHELF + "secret/x.opf"},
        {"..%5C", "x.opf", SHELF + "x.opf"},
        {"book1/", "content.opf?v=../1", SHELF + "book1/content.opf?v=../1"},
    };
    for (const auto& c : cases) EXPECT_EQ(api.getOPFRequest(c.folder, c.file).url, c.url) << c.folder << c.file;
}

TEST_F(ApiRequestsFixture, SessionIdIsEscapedLikeEveryValue) {
    context->session->close();
    // An unescaped & would end the sessionID value after "a" and start another parameter.
    context->session->open("a&b=c");
    EXPECT_EQ(api.getConfigRequest("themes").url, API + "getConfig.php?sessionID=a%26b%3Dc&type=themes");
}

TEST_F(ApiRequestsFixture, RequestsRecordTheSessionTheyWereBuiltIn) {
    // Taken before the session closes, to compare with what the first request recorded.
    SessionStamp first = context->session->stamp();
    ApiRequest ofFirst = api.getConfigRequest("publish");
    context->session->close();
    // Building without an open session still works: the ID in the address is empty and the stamp
    // is NONE.
    ApiRequest between = api.getConfigRequest("publish");
    SessionStamp second = context->session->open("fedcba");
    ApiRequest ofSecond = api.getConfigRequest("publish");

    EXPECT_EQ(ofFirst.session, first);
    // The stamp is fixed at building time, so opening the second session afterwards doesn't alter
    // this request.
    EXPECT_EQ(between.session, LoginSession::NONE);
    EXPECT_EQ(between.url, API + "getConfig.php?sessionID=&type=publish");
    EXPECT_EQ(ofSecond.session, second);
    EXPECT_NE(first, second);
    // Differing stamps are what let a request from an earlier login be told from one of the
    // present login.
    EXPECT_FALSE(context->session->isCurrent(ofFirst.session));
    EXPECT_TRUE(context->session->isCurrent(ofSecond.session));
}

} // namespace
