/*
 * Signs in through init.php over HTTP and checks both the reply and what the new session can do. A
 * success carries a well-formed id that getConfig.php accepts. Failures must not tell a caller
 * which part was wrong, so whole bodies are compared.
 */
#include "ServerTest.h"

#include "Sessions.h"

using SignIn = ServerTest;

TEST_F(SignIn, RightCredentialsOpenASession)
{
    const auto result = resultOf(api.get("init.php", {{"userID", "alice"}, {"password", "alice-pw"}}));
    EXPECT_TRUE(result.succeeded());
    EXPECT_TRUE(Sessions::wellFormed(result.sessionId)) << result.sessionId;

    const std::string second = api.signIn("alice", "alice-pw");
    EXPECT_NE(second, result.sessionId);
    // The first id is tried after the second sign-in, so a new session must not end an earlier
    // one.
    for (const std::string& id : {result.sessionId, second})
        EXPECT_TRUE(resultOf(api.get("getConfig.php", {{"sessionID", id}, {"type", "publish"}}))
                        .wellFormed);
    EXPECT_EQ(api.get("getConfig.php", {{"sessionID", second}, {"type", "publish"}})->body,
              TestSite::configDocument("publish"));
}

TEST_F(SignIn, WrongCredentialsAnswerOneErrorThatDoesNotSayWhichWasWrong)
{
    const std::vector<ApiClient::Fields> attempts = {
        {{"userID", "alice"}, {"password", "bob-pw"}},
        {{"userID", "mallory"}, {"password", "alice-pw"}},
        {{"userID", "alice"}, {"password", ""}},
        {{"userID", "alice"}},
        {},
        {{"userID", "alice "}, {"password", "alice-pw"}},
    };
    // The first body becomes the reference for the other attempts, whether the name, the password
    // or both are wrong or absent.
    std::string firstBody;
    for (const auto& query : attempts) {
        const std::string body = bodyOf(api.get("init.php", query));
        const auto result = ResultDocument::of(body);
        EXPECT_TRUE(result.wellFormed);
        EXPECT_EQ(result.success, "0");
        ASSERT_EQ(result.codes.size(), 1u);
        EXPECT_NE(result.code(), 10009);
        EXPECT_TRUE(result.sessionId.empty());
        if (firstBody.empty())
            firstBody = body;
        EXPECT_EQ(body, firstBody); // the same answer, byte for byte
    }
}

TEST_F(SignIn, OnlyGetSignsIn)
{
    const auto result = resultOf(api.post("init.php", {{"userID", "alice"}, {"password", "alice-pw"}}));
    EXPECT_EQ(result.success, "0");
    EXPECT_NE(result.code(), 0);
    EXPECT_NE(result.code(), 10009);
    EXPECT_TRUE(result.sessionId.empty());
}

TEST_F(SignIn, BlanksAndOtherLettersInThePasswordTravelFormEncoded)
{
    // The account is added directly on the running server, so only the sign-in passes through URL
    // encoding.
    ASSERT_EQ(server.server().accounts().addUser("greta", "p\xc3\xa4ss w+rd&=%"),
              Accounts::AddResult::Added);
    EXPECT_FALSE(api.signIn("greta", "p\xc3\xa4ss w+rd&=%").empty());
    // Here a blank replaces the plus sign. Form encoding writes a blank as a plus, so the two must
    // stay apart after decoding.
    EXPECT_TRUE(api.signIn("greta", "p\xc3\xa4ss w rd&=%").empty());
}
