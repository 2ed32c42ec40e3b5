/*
 * Checks adding users, signing in and seeding from a users file against a real database. Each test
 * creates a site, opens a store on its data folder and builds the accounts on that store; the
 * order matters because each object uses the one before it. Results are judged through sign-in
 * and, for the stored form of passwords, by searching the raw database bytes.
 */
#include "Accounts.h"
#include "Store.h"
#include "TestSite.h"

#include <gtest/gtest.h>

namespace {

// Every byte the database keeps, the write-ahead log included.
std::string databaseBytes(const std::filesystem::path& data)
{
    std::string all;
    // Fresh writes may so far be only in the log, so searching the main file alone could miss
    // them.
    for (const auto& entry : std::filesystem::directory_iterator(data))
        all += TestSite::read(entry.path());
    return all;
}

} // namespace

TEST(Accounts, SignsInOnlyWithTheRightPassword)
{
    TestSite site;
    Store store(site.data());
    Accounts accounts(store);
    ASSERT_EQ(accounts.addUser("carol", "carol-secret-1"), Accounts::AddResult::Added);

    const auto carol = accounts.signIn("carol", "carol-secret-1");
    ASSERT_TRUE(carol);
    EXPECT_FALSE(accounts.signIn("carol", "carol-secret-2"));
    EXPECT_FALSE(accounts.signIn("carol", ""));
    EXPECT_FALSE(accounts.signIn("Carol", "carol-secret-1"));
    EXPECT_FALSE(accounts.signIn("nobody", "carol-secret-1"));

    EXPECT_EQ(accounts.addUser("carol", "other"), Accounts::AddResult::Exists);
    // The refused second add must leave the old password and the identity it signs in to
    // unchanged.
    EXPECT_EQ(accounts.signIn("carol", "carol-secret-1"), carol);
}

TEST(Accounts, RefusesNamesThatDoNotFitTheUsersFile)
{
    TestSite site;
    Store store(site.data());
    Accounts accounts(store);
    // A colon ends the name in the users file and a line break ends the entry, so such names could
    // not be read back.
    for (const char* name : {"", "a:b", "a\nb", "a\rb"})
        EXPECT_EQ(accounts.addUser(name, "pw"), Accounts::AddResult::BadName) << name;
    EXPECT_EQ(accounts.addUser("dave", ""), Accounts::AddResult::BadPassword);
}

TEST(Accounts, KeepsOnlyASaltedHash)
{
    TestSite site;
    Store store(site.data());
    Accounts accounts(store);
    ASSERT_EQ(accounts.addUser("erin", "plain-secret-123"), Accounts::AddResult::Added);
    ASSERT_EQ(accounts.addUser("frank", "plain-secret-123"), Accounts::AddResult::Added);

    const std::string bytes = databaseBytes(site.data());
    EXPECT_EQ(bytes.find("plain-secret-123"), std::string::npos);
    // Finding the hash marker also proves that the search above looked at real account data.
    EXPECT_NE(bytes.find("$argon2id$"), std::string::npos);

    // Same password, different salt: different hashes.
    const std::string first = Accounts::hashPassword("same");
    EXPECT_NE(first, Accounts::hashPassword("same"));
}

TEST(Accounts, SeedsFromTheUsersFile)
{
    TestSite site;
    // The file mixes both kinds of line ending with a line without a colon and an empty one; just
    // two lines are accounts.
    site.write("private/users", "alice:" + Accounts::hashPassword("alice-pw") +
                                    "\r\nbroken line\n\nbob:" + Accounts::hashPassword("bob-pw") + "\n");
    Store store(site.data());
    Accounts accounts(store);
    EXPECT_EQ(accounts.seedFromUsersFile(site.site() / "private/users"), 2);
    EXPECT_TRUE(accounts.signIn("alice", "alice-pw"));
    EXPECT_TRUE(accounts.signIn("bob", "bob-pw"));
    // Both names exist by now, so a second seeding adds nobody.
    EXPECT_EQ(accounts.seedFromUsersFile(site.site() / "private/users"), 0);
}

TEST(Accounts, TheSampleSiteHoldsTheDemoAccountAsAHashOnly)
{
    const std::string users = TestSite::read(SAMPLE_USERS_FILE);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(users.rfind("demo:$argon2id$", 0), 0u) << users;
    EXPECT_EQ(users.find("demo-reader"), std::string::npos);

    TestSite site;
    Store store(site.data());
    Accounts accounts(store);
    EXPECT_EQ(accounts.seedFromUsersFile(SAMPLE_USERS_FILE), 1);
    EXPECT_TRUE(accounts.signIn("demo", "demo-reader"));
    EXPECT_FALSE(accounts.signIn("demo", "demo"));
}
