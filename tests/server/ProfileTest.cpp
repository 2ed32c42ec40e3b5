/*
 * Checks saveBookMetadata.php and loadBookMetadata.php, which keep one document per user, ISBN and
 * data id. The static save and load helpers take the client and session as arguments, so that a
 * second user or a thread can use them as well. Documents must come back byte for byte, and a
 * later save replaces the earlier one whole. The last test lets many clients save under one key at
 * the same time.
 */
#include "ServerTest.h"

#include <set>
#include <thread>

namespace {

class Profile : public ServerTest {
protected:
    void SetUp() override
    {
        session = api.signIn("alice", "alice-pw");
        ASSERT_FALSE(session.empty());
    }

    // Gives back the raw reply without checking it, since the writer threads below judge it
    // themselves.
    static httplib::Result save(ApiClient& client, const std::string& session, const std::string& isbn,
                                const std::string& profile, const std::string& dataId = ".metadata")
    {
        return client.post("saveBookMetadata.php",
                           {{"isbn", isbn}, {"dataID", dataId}, {"profile", profile}, {"sessionID", session}});
    }

    static httplib::Result load(ApiClient& client, const std::string& session, const std::string& isbn,
                                const std::string& dataId = ".metadata")
    {
        return client.post("loadBookMetadata.php",
                           {{"isbn", isbn}, {"dataID", dataId}, {"sessionID", session}});
    }

    // A profile larger than small form bodies, with markup and other letters.
    static std::string document(const std::string& isbn, const std::string& mark)
    {
        // Each of the 300 bookmarks takes at least 36 bytes besides its number and mark, so the
        // text passes 300 * 36 = 10800 bytes even with an empty mark. The bare "&" is not valid
        // XML, so a round trip works only while the server stores the text without parsing it.
        std::string doc = "<book isbn=\"" + isbn + "\"><pages/><bookmarks>";
        for (int i = 0; i < 300; ++i)
            doc += "<bookmark page=\"" + std::to_string(i) + "\" label=\"M\xc3\xa4rk & " + mark + "\"/>";
        return doc + "</bookmarks></book>";
    }

    std::string session;
};

} // namespace

TEST_F(Profile, NothingSavedAnswersAnEmptyBody)
{
    EXPECT_EQ(bodyOf(load(api, session, TestSite::BOOK_ISBN)), "");
}

TEST_F(Profile, SavedDocumentLoadsBackByteForByte)
{
    // The mark holds "+", "=" and "&", which all have a meaning in a form body and would break the
    // text if they were not encoded and decoded properly.
    const std::string doc = document(TestSite::BOOK_ISBN, "a+b=c&d");
    // Guards the purpose of the test: if document() shrank, the large body would no longer be
    // tried.
    ASSERT_GT(doc.size(), 8192u);
    EXPECT_TRUE(resultOf(save(api, session, TestSite::BOOK_ISBN, doc)).succeeded());
    EXPECT_EQ(bodyOf(load(api, session, TestSite::BOOK_ISBN)), doc);

    // Saving again under the same key must replace the text, not fail or append to it.
    const std::string second = document(TestSite::BOOK_ISBN, "second");
    EXPECT_TRUE(resultOf(save(api, session, TestSite::BOOK_ISBN, second)).succeeded());
    EXPECT_EQ(bodyOf(load(api, session, TestSite::BOOK_ISBN)), second);
}

TEST_F(Profile, KeysAreIsbnAndDataIdAndAnEmptyIsbnIsOneOfThem)
{
    // Three pairs share the data id and two the ISBN, so both parts must count. The last pair
    // looks like a path but is a key like the others.
    const std::vector<std::pair<std::string, std::string>> keys = {
        {TestSite::BOOK_ISBN, ".metadata"}, {TestSite::OTHER_ISBN, ".metadata"},
        {TestSite::BOOK_ISBN, "other"},     {"", ".metadata"},
        {"../../data", "../content.sqlite"}};
    // All the documents are saved before the first is loaded. Each names its own key, so a mix-up
    // shows in the text.
    for (const auto& [isbn, dataId] : keys)
        ASSERT_TRUE(resultOf(save(api, session, isbn, "<book isbn=\"" + isbn + dataId + "\"/>", dataId))
                        .succeeded());
    for (const auto& [isbn, dataId] : keys)
        EXPECT_EQ(bodyOf(load(api, session, isbn, dataId)), "<book isbn=\"" + isbn + dataId + "\"/>");
}

TEST_F(Profile, DataIdAndProfileAreRequired)
{
    // In turn: the data id left out, the data id empty, and the profile left out. A missing and an
    // empty data id are treated alike.
    const std::vector<ApiClient::Fields> saves = {
        {{"isbn", "1"}, {"profile", "<book/>"}, {"sessionID", session}},
        {{"isbn", "1"}, {"dataID", ""}, {"profile", "<book/>"}, {"sessionID", session}},
        {{"isbn", "1"}, {"dataID", ".metadata"}, {"sessionID", session}},
    };
    for (const auto& fields : saves) {
        const auto result = resultOf(api.post("saveBookMetadata.php", fields));
        EXPECT_EQ(result.success, "0");
        EXPECT_NE(result.code(), 10009);
    }
    const auto result = resultOf(api.post("loadBookMetadata.php", {{"isbn", "1"}, {"sessionID", session}}));
    EXPECT_EQ(result.success, "0");
    EXPECT_NE(result.code(), 10009);
}

TEST_F(Profile, ParametersTravelInTheBodyOnly)
{
    const std::string query = "isbn=1&dataID=.metadata&sessionID=" + session;
    // The query is complete and the session valid, so the method is the reason for the refusal.
    const auto get = resultOf(api.getRaw("loadBookMetadata.php", query));
    EXPECT_EQ(get.success, "0");
    EXPECT_NE(get.code(), 10009);
    // The session in the query does not count for a script that takes its body.
    EXPECT_EQ(resultOf(api.post("loadBookMetadata.php", {{"isbn", "1"}, {"dataID", ".metadata"}}, query)).code(),
              10009);
}

TEST_F(Profile, EachUserSeesOnlyTheirOwnDocuments)
{
    ASSERT_TRUE(resultOf(save(api, session, TestSite::BOOK_ISBN, "<book>alice</book>")).succeeded());
    ApiClient bobClient(server);
    const std::string bob = bobClient.signIn("bob", "bob-pw");
    // Bob asks for the ISBN alice has just saved and must get the same empty body as for a book
    // without a profile.
    EXPECT_EQ(bodyOf(load(bobClient, bob, TestSite::BOOK_ISBN)), "");
    ASSERT_TRUE(resultOf(save(bobClient, bob, TestSite::BOOK_ISBN, "<book>bob</book>")).succeeded());
    // Read after bob's save, to show that the two documents stand side by side under the same ISBN
    // and data id.
    EXPECT_EQ(bodyOf(load(api, session, TestSite::BOOK_ISBN)), "<book>alice</book>");
    EXPECT_EQ(bodyOf(load(bobClient, bob, TestSite::BOOK_ISBN)), "<book>bob</book>");
}

TEST_F(Profile, FiftyConcurrentSavesLeaveOneWholeDocument)
{
    constexpr int SAVES = 50;
    std::vector<std::string> documents;
    // The number in the mark makes every document different, so the one that remains can be told
    // from the rest.
    for (int i = 0; i < SAVES; ++i)
        documents.push_back(document(TestSite::BOOK_ISBN, "writer " + std::to_string(i)));

    std::vector<std::thread> writers;
    // Sized before the threads start, and each thread writes only to its own slot, so no lock is
    // needed.
    std::vector<std::string> failures(SAVES);
    for (int i = 0; i < SAVES; ++i) {
        // i is captured by value because the loop goes on changing it. The rest is captured by
        // reference and stays alive until the threads are joined.
        writers.emplace_back([&, i] {
            // A client for each thread, so the saves travel over separate connections and can
            // really overlap.
            ApiClient client(server);
            const auto reply = save(client, session, TestSite::BOOK_ISBN, documents[i]);
            if (!reply)
                failures[i] = httplib::to_string(reply.error());
            else if (!ResultDocument::of(reply->body).succeeded())
                failures[i] = reply->body;
        });
    }
    // The failures may be read only after every writer has finished.
    for (auto& writer : writers)
        writer.join();
    for (int i = 0; i < SAVES; ++i)
        EXPECT_EQ(failures[i], "") << "save " << i;

    const std::string stored = bodyOf(load(api, session, TestSite::BOOK_ISBN));
    // Which save wins is left open. The stored text must equal one of the documents in full, so a
    // mixture of two or a cut-off one is not found and gives a count of 0.
    const std::set<std::string> all(documents.begin(), documents.end());
    EXPECT_EQ(all.count(stored), 1u) << "stored " << stored.size() << " bytes";
}
