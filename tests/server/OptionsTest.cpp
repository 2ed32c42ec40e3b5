/*
 * Covers the command line parser and the loopback test for host names. Options::parse gets the
 * arguments without the program name and gives either a filled set of options or nothing plus an
 * error text. The accepted cases check both explicit values and defaults, and the refused ones sit
 * mostly just outside a limit.
 */
#include "ContentServer.h"
#include "Options.h"

#include <gtest/gtest.h>

TEST(Options, ParsesEachCommand)
{
    std::string error;
    auto serve = Options::parse({"serve", "--site", "s", "--data", "d", "--host", "::1", "--port", "0",
                                 "--session-idle", "60", "--upload-limit", "1024", "--static-rate", "64"},
                                error);
    ASSERT_TRUE(serve) << error;
    EXPECT_EQ(serve->command, Options::Command::Serve);
    EXPECT_EQ(serve->site, "s");
    EXPECT_EQ(serve->data, "d");
    EXPECT_EQ(serve->host, "::1");
    EXPECT_EQ(serve->port, 0);
    EXPECT_EQ(serve->sessionIdleSeconds, 60);
    EXPECT_EQ(serve->uploadLimit, 1024u);
    EXPECT_EQ(serve->staticRateKiB, 64u);

    // Only --site and --data are given, so the values below are the defaults. The upload limit
    // comes to 32 * 1024 * 1024 = 33554432 bytes, and the static rate is 0.
    auto defaults = Options::parse({"serve", "--site", "s", "--data", "d"}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->host, "127.0.0.1");
    EXPECT_EQ(defaults->port, 8750);
    EXPECT_EQ(defaults->sessionIdleSeconds, 1800);
    EXPECT_EQ(defaults->uploadLimit, 32u * 1024u * 1024u);
    EXPECT_EQ(defaults->staticRateKiB, 0u);

    // The user name is a bare argument right after the command, not an option.
    auto add = Options::parse({"adduser", "demo", "--data", "d"}, error);
    ASSERT_TRUE(add);
    EXPECT_EQ(add->command, Options::Command::AddUser);
    EXPECT_EQ(add->userName, "demo");

    auto expire = Options::parse({"expire-sessions", "--data", "d"}, error);
    ASSERT_TRUE(expire);
    EXPECT_EQ(expire->command, Options::Command::ExpireSessions);
}

TEST(Options, RefusesBadCommandLines)
{
    // 65536 is one past the highest port and 1048577 is 1024 * 1024 + 1. A static rate of 0 is the
    // default when the option is left out, but is refused when written. Options that belong to
    // another command are refused too, such as --site for adduser.
    const std::vector<std::vector<std::string>> cases = {
        {"serve", "--site", "s"},
        {"serve", "--data", "d"},
        {"serve", "--site", "s", "--data", "d", "--port", "65536"},
        {"serve", "--site", "s", "--data", "d", "--port", "80x"},
        {"serve", "--site", "s", "--data", "d", "--session-idle", "0"},
        {"serve", "--site", "s", "--data", "d", "--upload-limit", "-1"},
        {"serve", "--site", "s", "--data", "d", "--port"},
        {"serve", "--site", "s", "--data", "d", "--static-rate", "0"},
        {"serve", "--site", "s", "--data", "d", "--static-rate", "1048577"},
        {"serve", "--site", "s", "--data", "d", "--static-rate", "fast"},
        {"expire-sessions", "--data", "d", "--static-rate", "64"},
        {"adduser", "--data", "d"},
        {"adduser", "demo"},
        {"adduser", "demo", "--data", "d", "--site", "s"},
        {"expire-sessions"},
        {"frobnicate"},
    };
    for (const auto& args : cases) {
        // A fresh string for each case, so a message left over from an earlier one cannot satisfy
        // the check below.
        std::string error;
        EXPECT_FALSE(Options::parse(args, error)) << args[0] << " " << args.size();
        EXPECT_FALSE(error.empty());
    }
}

TEST(ContentServer, KnowsLoopbackAddresses)
{
    // The whole 127 block counts as loopback, not just 127.0.0.1.
    for (const char* host : {"127.0.0.1", "127.1.2.3", "::1", "localhost"})
        EXPECT_TRUE(ContentServer::isLoopback(host)) << host;
    for (const char* host : {"0.0.0.0", "192.168.1.5", "::", "example.org", "128.0.0.1"})
        EXPECT_FALSE(ContentServer::isLoopback(host)) << host;
}
