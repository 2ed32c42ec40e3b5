/*
 * Makes sure that the scripts which need a session answer an id that does not count with 10009 and
 * nothing else, and that other errors do not use this code. scripts() lists the requests as
 * functions of the session id, and expectSessionEnded sends them all with one bad id. The fields
 * are otherwise complete enough that the id decides the answer. A script that needs a session
 * should be added to scripts() to be covered.
 */
#include "ReaderMultipartBody.h"
#include "ServerTest.h"

#include <functional>

namespace {

class SessionEnd : public ServerTest {
protected:
    // One request per script that needs a session, each in the form the reader
    // sends it, with the given session id.
    std::vector<std::pair<std::string, std::function<httplib::Result(const std::string&)>>> scripts()
    {
        // The functions capture this and send through the fixture's api, so they may be called
        // only while the test object lives. loadPageBinaryData.php appears twice, once for each
        // method.
        return {
            {"getConfig.php",
             [this](const std::string& id) { return api.getRaw("getConfig.php", "sessionID=" + id + "&type=publish"); }},
            {"getStyle.php",
             [this](const std::string& id) { return api.get("getStyle.php", {{"sessionID", id}, {"style", "blue"}}); }},
            {"getBookDefinition.php",
             [this](const std::string& id) {
                 return api.get("getBookDefinition.php", {{"sessionID", id}, {"isbn", TestSite::BOOK_ISBN}});
             }},
            {"loadBookMetadata.php",
             [this](const std::string& id) {
                 return api.post("loadBookMetadata.php", {{"isbn", "1"}, {"dataID", ".metadata"}, {"sessionID", id}});
             }},
            {"saveBookMetadata.php",
             [this](const std::string& id) {
                 return api.post("saveBookMetadata.php",
                                 {{"isbn", "1"}, {"dataID", ".metadata"}, {"profile", "<book/>"}, {"sessionID", id}});
             }},
            {"loadPageBinaryData.php GET",
             [this](const std::string& id) {
                 return api.get("loadPageBinaryData.php", {{"pageSessionID", "s"}, {"isbn", "1"}, {"pageID", "p"},
                                                           {"dataID", "d"}, {"sessionID", id}});
             }},
            {"loadPageBinaryData.php POST",
             [this](const std::string& id) {
                 // The id is sent in the body and in the query alike, so this request does not
                 // show which of the two the script reads.
                 return api.post("loadPageBinaryData.php", {{"sessionID", id}, {"dataID", "d"}},
                                 "sessionID=" + id + "&isbn=1&pageID=p&pageSessionID=s&dataID=d");
             }},
            {"savePageBinaryData.php",
             [this](const std::string& id) {
                 return api.postBody("savePageBinaryData.php",
                                     ReaderMultipartBody::build("x", "d", {{"dataID", "d"}, {"sessionID", id}}),
                                     ReaderMultipartBody::contentType());
             }},
            {"changePageBinaryDataInfo.php",
             [this](const std::string& id) {
                 return api.post("changePageBinaryDataInfo.php",
                                 {{"sessionID", id}, {"dataIDOri", "d"}, {"dataIDNew", "e"}});
             }},
        };
    }

    void expectSessionEnded(const std::string& id, const std::string& what)
    {
        for (const auto& [script, send] : scripts()) {
            const auto result = resultOf(send(id));
            EXPECT_EQ(result.success, "0") << script << " with " << what;
            // Compares the whole list, so a second code beside 10009 fails as well.
            EXPECT_EQ(result.codes, std::vector<int>{10009}) << script << " with " << what;
        }
    }
};

} // namespace

TEST_F(SessionEnd, MissingUnknownAndMalformedIdsAnswer10009)
{
    const std::string real = api.signIn("alice", "alice-pw");
    // The upper-case copy shows that ids are compared exactly, letter case included.
    std::string upper = real;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // An empty id, 32 letters that were not handed out, plain words, the real id in upper case,
    // and the real id without its first character. The last two show that a near match is not
    // enough.
    for (const std::string& id : {std::string(), std::string(32, 'a'), std::string("not-a-session"), upper,
                                  real.substr(1)})
        expectSessionEnded(id, "\"" + id + "\"");
}

TEST_F(SessionEnd, EndedSessionsAnswer10009AndANewSignInWorks)
{
    const std::string id = api.signIn("alice", "alice-pw");
    // First the live id must be accepted everywhere. Without this, the 10009 answers below would
    // not prove that ending the session caused them.
    for (const auto& [script, send] : scripts())
        EXPECT_NE(resultOf(send(id)).code(), 10009) << script;

    // Ends the sessions directly in the running server, so the test need not wait for the idle
    // time to pass.
    server.server().sessions().expireAll();
    expectSessionEnded(id, "an expired session");

    const std::string again = api.signIn("alice", "alice-pw");
    ASSERT_FALSE(again.empty());
    // A new sign-in must hand out a new id and not bring the ended one back to life.
    EXPECT_NE(again, id);
    // The first entry is getConfig.php, and one script is enough to show that the new session
    // works.
    EXPECT_TRUE(resultOf(scripts().front().second(again)).wellFormed);
    EXPECT_NE(resultOf(scripts().front().second(again)).code(), 10009);
}

TEST_F(SessionEnd, UnknownScriptsAndWrongMethodsNeverSay10009)
{
    // These names are sent without any session. The error must still be about the script, or the
    // reader would take it for an ended session.
    for (const char* script : {"nothing.php", "init", "", "..%2Fusers"}) {
        const auto result = resultOf(api.getRaw(script, ""));
        EXPECT_EQ(result.success, "0") << script;
        EXPECT_NE(result.code(), 10009) << script;
    }
    // Both the method and the session id are wrong here. 20004 shows that the method is judged
    // first.
    const auto wrong = resultOf(api.get("loadBookMetadata.php", {{"sessionID", "nope"}}));
    EXPECT_EQ(wrong.code(), 20004);
}
