/*
 * Checks how session ids are made, found and ended, using a real store in the fixture site's data
 * folder. Time is a plain number that the tests move by hand, so idle limits are checked to the
 * second without waiting. Each test starts with one account already signed in.
 */
#include "Accounts.h"
#include "Sessions.h"
#include "Store.h"
#include "TestSite.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct SessionsFixture : ::testing::Test {
    TestSite site;
    Store store{site.data()};
    std::int64_t now = 1'000'000;
    // The lambda reads now at each call, so changing the field moves the sessions' time.
    Sessions sessions{store, 1800, [this] { return now; }};
    std::int64_t user = 0;

    void SetUp() override
    {
        Accounts accounts(store);
        ASSERT_EQ(accounts.addUser("alice", "pw"), Accounts::AddResult::Added);
        user = accounts.signIn("alice", "pw").value_or(0);
        ASSERT_NE(user, 0);
    }
};

} // namespace

TEST_F(SessionsFixture, IdsAre32LowerCaseHexDigitsAndNeverRepeat)
{
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string id = sessions.open(user);
        EXPECT_TRUE(Sessions::wellFormed(id)) << id;
        EXPECT_TRUE(seen.insert(id).second);
        EXPECT_EQ(sessions.find(id), user);
    }
}

TEST_F(SessionsFixture, EndsAfterTheIdleTimeCountedFromTheLastUse)
{
    const std::string id = sessions.open(user);
    // At 1,001,800 the lookup succeeds and restarts the count, so 1,003,600 is in time as well.
    now += 1800;
    EXPECT_EQ(sessions.find(id), user); // exactly the idle time: still open, and used again
    now += 1800;
    EXPECT_EQ(sessions.find(id), user);
    now += 1801;
    EXPECT_FALSE(sessions.find(id));
    // Back at 1,003,600 the id would pass the idle check again, so the failed lookup must have
    // ended it.
    now -= 1801;
    EXPECT_FALSE(sessions.find(id)); // ended for good
}

TEST_F(SessionsFixture, ExpireAllEndsEveryOpenSession)
{
    const std::string a = sessions.open(user);
    const std::string b = sessions.open(user);
    EXPECT_EQ(sessions.expireAll(), 2);
    EXPECT_FALSE(sessions.find(a));
    EXPECT_FALSE(sessions.find(b));
    EXPECT_TRUE(sessions.find(sessions.open(user)));
}

TEST_F(SessionsFixture, UnknownAndMalformedIdsFindNothing)
{
    const std::string id = sessions.open(user);
    std::string upper = id;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& bad :
         {std::string(), std::string(32, '0'), id.substr(0, 31), id + "0", upper, std::string(32, 'g')})
        EXPECT_FALSE(sessions.find(bad)) << bad;
}

TEST_F(SessionsFixture, TheDatabaseHoldsNoSessionId)
{
    const std::string id = sessions.open(user);
    std::string all;
    // Searches the raw bytes of every file in the folder, not just the main database.
    for (const auto& entry : std::filesystem::directory_iterator(site.data()))
        all += TestSite::read(entry.path());
    EXPECT_EQ(all.find(id), std::string::npos);
}
