/*
 * Exercises saving, loading and moving of page data over HTTP. A Place holds the four parts of a
 * key, and PageDataClient turns it into the requests for one session. Two kinds of upload matter:
 * saveAdv and uploadByteArray leave an extra line break after the bytes, while uploadFile stores
 * them unchanged. Tests check an outcome by loading the place again, where an empty body means
 * that nothing is stored.
 */
#include "PageDataClient.h"
#include "ReaderMultipartBody.h"
#include "ServerTest.h"

#include <filesystem>

namespace {

class PageDataOverHttp : public ServerTest {
protected:
    // The client is made after the sign-in because it takes the session id with it.
    void SetUp() override
    {
        session = api.signIn("alice", "alice-pw");
        ASSERT_FALSE(session.empty());
        pages = std::make_unique<PageDataClient>(api, session);
    }

    // Loads by both methods, GET and POST, since they must agree. Passing an empty string checks
    // that the place holds nothing.
    void expectStored(const Place& at, const std::string& bytes)
    {
        EXPECT_EQ(bodyOf(pages->loadGet(at)), bytes) << "GET " << at.dataId;
        EXPECT_EQ(bodyOf(pages->loadPost(at)), bytes) << "POST " << at.dataId;
    }

    // With code 0 any refusal will do except 10009, the code for a session that does not count.
    // Another value asks for exactly that code.
    static void expectRefused(const httplib::Result& reply, int code = 0)
    {
        const auto result = resultOf(reply);
        EXPECT_EQ(result.success, "0");
        // Fatal, so result.code() is looked at only when there is exactly one code.
        ASSERT_EQ(result.codes.size(), 1u);
        EXPECT_NE(result.code(), 10009);
        if (code) {
            EXPECT_EQ(result.code(), code);
        }
    }

    std::string session;
    std::unique_ptr<PageDataClient> pages;
    // The order is page session, ISBN, page, data id.
    const Place drawing{"DrawingTool", TestSite::BOOK_ISBN, "p3", "drawing"};
};

} // namespace

TEST_F(PageDataOverHttp, ReaderBodyStoresThePartsDataWithItsOneExtraLineBreak)
{
    const std::string bytes = TestSite::binaryPage();
    EXPECT_TRUE(resultOf(pages->saveAdv(drawing, bytes)).succeeded());
    expectStored(drawing, bytes + "\r\n");

    const auto reply = pages->loadGet(drawing);
    EXPECT_EQ(reply->get_header_value("Content-Type"), "application/octet-stream");
}

TEST_F(PageDataOverHttp, ReaderBodyWithAnEmptyBuffer)
{
    EXPECT_TRUE(resultOf(pages->saveAdv(drawing, "")).succeeded());
    // With nothing in the buffer the extra line break is all that gets stored, so this differs
    // from a place that holds nothing.
    expectStored(drawing, "\r\n");
}

TEST_F(PageDataOverHttp, NothingStoredAnswersAnEmptyBody)
{
    expectStored(drawing, "");
}

TEST_F(PageDataOverHttp, OrdinaryUploadLoadsBackIdenticalMovesAndLoadsFromItsNewPlace)
{
    const Place from{"resources", TestSite::BOOK_ISBN, "p1", "picture.png"};
    const Place to{"resources", TestSite::BOOK_ISBN, "p2", "picture.png"};
    // The added 100000 bytes make the upload large, and the binary page in front would show any
    // treatment of the data as text.
    const std::string bytes = TestSite::binaryPage() + std::string(100000, '\x7f');

    EXPECT_TRUE(resultOf(pages->uploadFile(from, bytes)).succeeded());
    expectStored(from, bytes);

    EXPECT_TRUE(resultOf(pages->move(from, to)).succeeded());
    expectStored(to, bytes);
    // A move must leave nothing behind at the old place.
    expectStored(from, "");
}

TEST_F(PageDataOverHttp, DataIdWithBlankUmlautAndPlusSurvivesEveryEncoding)
{
    // The blank, the plus and the two UTF-8 bytes of the umlaut are the characters that go wrong
    // if a name is decoded once too often, or with the wrong rule for "+".
    const std::string name = "my note \xc3\xa4+1 (2).txt";
    const Place uploaded{"resources", TestSite::BOOK_ISBN, "p1", name};
    const Place filed{"resources", TestSite::BOOK_ISBN, "p1", "plain " + name};
    const Place moved{"resources", TestSite::BOOK_ISBN, "p4", name};

    EXPECT_TRUE(resultOf(pages->uploadByteArray(uploaded, "by array")).succeeded());
    expectStored(uploaded, "by array\r\n");

    EXPECT_TRUE(resultOf(pages->uploadFile(filed, "by file")).succeeded());
    expectStored(filed, "by file");

    EXPECT_TRUE(resultOf(pages->move(uploaded, moved)).succeeded());
    expectStored(moved, "by array\r\n");
    expectStored(uploaded, "");
}

TEST_F(PageDataOverHttp, MovesFromMissingOrOntoTakenNamesFailAndChangeNothing)
{
    const Place a{"resources", "1", "p1", "a.png"};
    const Place b{"resources", "1", "p2", "a.png"};
    const Place missing{"resources", "1", "p1", "missing.png"};
    ASSERT_TRUE(resultOf(pages->uploadFile(a, "A")).succeeded());
    ASSERT_TRUE(resultOf(pages->uploadFile(b, "B")).succeeded());

    expectRefused(pages->move(missing, Place{"resources", "1", "p3", "x.png"}), 20006);
    expectRefused(pages->move(a, b), 20007);
    // Moving a place onto itself is refused like any taken name, so a caller cannot treat it as a
    // harmless no-op.
    expectRefused(pages->move(a, a), 20007);
    expectStored(a, "A");
    expectStored(b, "B");
    // The failed move from a missing place must not have created its target either.
    expectStored(Place{"resources", "1", "p3", "x.png"}, "");
}

TEST_F(PageDataOverHttp, EmptyIsbnPageAndPageSessionAreValidKeys)
{
    const Place recording{"", "", "", "record.mp3"};
    EXPECT_TRUE(resultOf(pages->uploadByteArray(recording, "ID3")).succeeded());
    expectStored(recording, "ID3\r\n");
    // Same data id, different page session: an empty part is a value of its own and does not match
    // just any other.
    expectStored(Place{"resources", "", "", "record.mp3"}, "");
}

TEST_F(PageDataOverHttp, DataIdAndTheFilePartAreRequired)
{
    // The data id is the one part of a key that may not be empty, and a move needs it on both
    // sides.
    expectRefused(pages->saveAdv(Place{"s", "1", "p", ""}, "x"), 20002);
    expectRefused(pages->loadGet(Place{"s", "1", "p", ""}), 20002);
    expectRefused(pages->move(Place{"s", "1", "p", ""}, drawing), 20002);
    expectRefused(pages->move(drawing, Place{"s", "1", "p", ""}), 20002);

    // A well-formed multipart body with both fields but no file part, so it gets 20002 and not the
    // 20008 of a malformed body.
    const httplib::MultipartFormDataItems noFile = {{"dataID", "x", "", ""}, {"sessionID", session, "", ""}};
    expectRefused(api.http().Post("/api/savePageBinaryData.php", noFile), 20002);
}

TEST_F(PageDataOverHttp, MalformedUploadsAreRefused)
{
    std::string body = ReaderMultipartBody::build("x", "d", {{"dataID", "d"}, {"sessionID", session}});
    // Dropping the last 40 bytes damages the close delimiter, as happens when an upload breaks
    // off.
    expectRefused(api.postBody("savePageBinaryData.php", body.substr(0, body.size() - 40),
                               ReaderMultipartBody::contentType()),
                  20008);
    // The body is whole here, but the header names no boundary to split it by. The two requests
    // after it do not claim to be multipart/form-data at all.
    expectRefused(api.postBody("savePageBinaryData.php", body, "multipart/form-data"), 20008);
    expectRefused(api.postBody("savePageBinaryData.php", body, "application/octet-stream"), 20008);
    expectRefused(api.post("savePageBinaryData.php", {{"dataID", "d"}, {"sessionID", session}}), 20008);
    // None of the refused uploads may have stored anything under the id they named.
    expectStored(Place{"", "", "", "d"}, "");
}

TEST_F(PageDataOverHttp, KeysThatLookLikePathsAreOnlyKeys)
{
    const std::vector<Place> places = {
        {"../../..", "../..", "../../etc", "passwd"},
        {"resources", "/etc", "passwd", "../../../../etc/passwd"},
        {"resources", TestSite::BOOK_ISBN, "p1", "..\\..\\content.sqlite"},
        {"resources", TestSite::BOOK_ISBN, "p1", "../content.sqlite"},
    };
    // Asked before anything is saved: a key that spells a path to a system file must find nothing.
    expectStored(places[1], "");
    for (const Place& at : places)
        ASSERT_TRUE(resultOf(pages->uploadFile(at, "data of " + at.dataId)).succeeded());
    // Loads start only after all the uploads are done, so two keys that fell together would show
    // as one overwriting the other.
    for (const Place& at : places)
        expectStored(at, "data of " + at.dataId);

    // Nothing was written beside the database.
    for (const auto& entry : std::filesystem::directory_iterator(site.data()))
        EXPECT_EQ(entry.path().filename().string().rfind("content.sqlite", 0), 0u) << entry.path();
    // Looks above the data directory too, where a key with ".." could have led.
    EXPECT_FALSE(std::filesystem::exists(site.root() / "etc"));
}

TEST_F(PageDataOverHttp, EachUserSeesOnlyTheirOwnData)
{
    const Place note{"resources", TestSite::BOOK_ISBN, "p1", "note.txt"};
    ASSERT_TRUE(resultOf(pages->uploadFile(note, "alice's")).succeeded());

    ApiClient bobApi(server);
    // A client and session of his own, so the two users differ in nothing but the sign-in while
    // they name the same place.
    PageDataClient bob(bobApi, bobApi.signIn("bob", "bob-pw"));
    EXPECT_EQ(bodyOf(bob.loadGet(note)), "");
    EXPECT_EQ(bodyOf(bob.loadPost(note)), "");
    // For bob the place is simply missing, so he gets 20006 and learns nothing about alice's data.
    expectRefused(bob.move(note, Place{"resources", TestSite::BOOK_ISBN, "p2", "note.txt"}), 20006);
    ASSERT_TRUE(resultOf(bob.uploadFile(note, "bob's")).succeeded());

    // Checked after bob's upload to the same place, which must not have replaced hers.
    expectStored(note, "alice's");
    EXPECT_EQ(bodyOf(bob.loadGet(note)), "bob's");
}

TEST_F(PageDataOverHttp, WrongMethodsAreRefused)
{
    // Saving and moving refuse GET, while loading accepts GET and POST but not PUT or DELETE.
    expectRefused(api.get("savePageBinaryData.php", {{"sessionID", session}, {"dataID", "d"}}), 20004);
    expectRefused(api.get("changePageBinaryDataInfo.php", {{"sessionID", session}}), 20004);
    expectRefused(api.http().Put("/api/loadPageBinaryData.php", "x", "text/plain"), 20004);
    expectRefused(api.http().Delete("/api/loadPageBinaryData.php"), 20004);
}

TEST(PageDataLimit, UploadsPastTheLimitAreRefusedAndTheConnectionLivesOn)
{
    TestSite site;
    // The second argument sets the upload limit to 1000 bytes for this server.
    RunningServer server(site, 1000);
    ApiClient api(server);
    PageDataClient pages(api, api.signIn("alice", "alice-pw"));
    const Place at{"resources", "1", "p1", "big.bin"};

    // Exactly 1000 bytes must pass although the multipart body around them is longer, so the limit
    // applies to the file data and not to the whole request. One byte more gives 20005.
    EXPECT_TRUE(ResultDocument::of(pages.uploadFile(at, std::string(1000, 'x'))->body).succeeded());
    const auto justOver = ResultDocument::of(pages.uploadFile(at, std::string(1001, 'y'))->body);
    EXPECT_EQ(justOver.code(), 20005);
    // Far past the limit: the body is dropped unread, and the answer still comes.
    const auto farOver = pages.uploadFile(at, std::string(300000, 'z'));
    // A reply has to exist before its status is read. Losing the connection here would mean that
    // the client gets no reason for the refusal.
    ASSERT_TRUE(farOver);
    EXPECT_EQ(farOver->status, 200);
    EXPECT_EQ(ResultDocument::of(farOver->body).code(), 20005);
    // The first upload is still there, so neither refused one replaced or shortened it.
    EXPECT_EQ(pages.loadGet(at)->body, std::string(1000, 'x'));
}
