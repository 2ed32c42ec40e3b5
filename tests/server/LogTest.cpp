/*
 * Sends a mix of good and bad requests and then reads the server's log as text. The first test
 * wants scripts and outcomes to be named while passwords, session ids and queries stay out. The
 * second wants control characters in a request path to lose their effect before they reach the
 * log.
 */
#include "ReaderMultipartBody.h"
#include "ServerTest.h"

using ServerLog = ServerTest;

TEST_F(ServerLog, NamesScriptsAndOutcomesButNoSecretsNorQueries)
{
    const std::string session = api.signIn("alice", "alice-pw");
    ASSERT_FALSE(session.empty());
    api.signIn("alice", "wrong-secret-pw");
    api.getRaw("getConfig.php", "sessionID=" + session + "&type=publish");
    api.post("saveBookMetadata.php", {{"isbn", "1"}, {"dataID", ".metadata"}, {"profile", "<book/>"},
                                      {"sessionID", session}});
    api.postBody("savePageBinaryData.php",
                 ReaderMultipartBody::build("x", "d", {{"dataID", "d"}, {"sessionID", session}}),
                 ReaderMultipartBody::contentType());
    // The session id is sent in both body and query here, so a log that copied either one would be
    // caught below.
    api.post("loadPageBinaryData.php", {{"sessionID", session}}, "sessionID=" + session + "&dataID=d");
    api.http().Get(("/content/book1/menu-cover.jpg?sessionID=" + session).c_str());

    const std::string log = server.logText();
    EXPECT_NE(log.find("init.php GET: signed in"), std::string::npos) << log;
    EXPECT_NE(log.find("init.php GET: error 20001"), std::string::npos) << log;
    EXPECT_NE(log.find("getConfig.php GET: document"), std::string::npos) << log;
    EXPECT_NE(log.find("savePageBinaryData.php POST: success"), std::string::npos) << log;
    EXPECT_NE(log.find("/content/book1/menu-cover.jpg 200"), std::string::npos) << log;
    // "sessionID" and "?" stand for any logged query: if one were written out, its field name or
    // its question mark would show.
    for (const std::string& secret : {std::string("alice-pw"), std::string("wrong-secret-pw"), session,
                                      std::string("sessionID"), std::string("?")})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
}

TEST_F(ServerLog, RequestPathsCannotForgeLines)
{
    // "%0A" decodes to a line feed, which would start a line that looks like a log entry of its
    // own.
    api.http().Get("/content/x%0A2030-01-01%2000:00:00.000%20|%20forged");
    api.http().Get("/content/y%01%1B[2Jforged");
    const std::string log = server.logText();
    EXPECT_EQ(log.find("\n2030-01-01"), std::string::npos) << log;
    EXPECT_EQ(log.find('\r'), std::string::npos) << log;
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << log;
    // The bytes 0x01 and 0x1B each come out as one "?", while the printable "[2J" stays.
    EXPECT_NE(log.find("/content/y??[2Jforged 404"), std::string::npos) << log;
}
