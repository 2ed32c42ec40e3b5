/*
 * Runs the built server executable as a separate process and checks its command line, its exit
 * codes and its behaviour on signals. ServerProcess starts it on a free port and learns the
 * address from its first output line, after which requests go over HTTP. runTool runs one of the
 * short commands to its end, next to a running server if need be, with both sharing a data folder.
 */
#include "ApiClient.h"
#include "ChildProcess.h"
#include "TestSite.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <csignal>
#include <regex>

namespace {

using namespace std::chrono_literals;

// The real executable, serving the fixture site on a free port.
class ServerProcess {
public:
    explicit ServerProcess(const TestSite& site)
        : _process(CONTENT_SERVER_EXECUTABLE, {"serve", "--site", site.site().string(), "--data",
                                               site.data().string(), "--port", "0"})
    {
        // Port 0 lets the system choose, so the real number is known only from this line. If the
        // line is late or reads differently, port stays 0 and the tests stop with the line in
        // their message.
        firstLine = _process.readLine(20s).value_or("");
        std::smatch match;
        if (std::regex_match(firstLine, match, std::regex(R"(listening on http://127\.0\.0\.1:(\d+)/)")))
            port = std::stoi(match[1]);
    }

    // The values go into the URL as they are, so use only names and passwords that need no
    // encoding. No reply gives an empty id, the same as a refused sign-in.
    std::string signIn(const std::string& user, const std::string& password) const
    {
        httplib::Client client("127.0.0.1", port);
        const auto reply = client.Get(("/api/init.php?userID=" + user + "&password=" + password).c_str());
        return reply ? ResultDocument::of(reply->body).sessionId : "";
    }

    int configCode(const std::string& session) const
    {
        httplib::Client client("127.0.0.1", port);
        const auto reply = client.Get(("/api/getConfig.php?sessionID=" + session + "&type=publish").c_str());
        // -1 marks a missing reply, so it cannot be taken for the 10009 expected of an ended
        // session.
        return reply ? ResultDocument::of(reply->body).code() : -1;
    }

    ChildProcess& process() { return _process; }

    std::string firstLine;
    int port = 0;

private:
    ChildProcess _process;
};

int runTool(const std::vector<std::string>& args, const std::string& input, std::string* output = nullptr)
{
    ChildProcess tool(CONTENT_SERVER_EXECUTABLE, args);
    tool.writeInput(input);
    // Closing the input lets a tool that reads to the end carry on.
    tool.closeInput();
    std::string lines;
    // The output is read to its end before waiting; a tool blocked on a full pipe would never
    // exit.
    while (auto line = tool.readLine(20s))
        lines += *line + "\n";
    if (output)
        *output = lines;
    // -1 covers both a tool that had to be killed and one that ended by a signal.
    return tool.wait(20s).value_or(-1);
}

} // namespace

TEST(ContentServerProcess, AnnouncesItsAddressServesAndStopsCleanlyOnSigterm)
{
    TestSite site;
    ServerProcess server(site);
    ASSERT_GT(server.port, 0) << "first line: " << server.firstLine;
    // A new data folder takes its accounts from the site's users file.
    EXPECT_FALSE(server.signIn("alice", "alice-pw").empty());

    server.process().signal(SIGTERM);
    // An exit status of 0 shows that the server handled the signal itself; a process killed by it
    // would give none.
    EXPECT_EQ(server.process().wait(10s), 0);
    const std::string errors = server.process().errors();
    EXPECT_EQ(errors.find("alice-pw"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("WARNING"), std::string::npos) << errors;
}

TEST(ContentServerProcess, StopsCleanlyOnSigint)
{
    TestSite site;
    ServerProcess server(site);
    ASSERT_GT(server.port, 0) << server.firstLine;
    server.process().signal(SIGINT);
    EXPECT_EQ(server.process().wait(10s), 0);
}

TEST(ContentServerProcess, AddUserAndExpireSessionsWorkBesideARunningServer)
{
    TestSite site;
    ServerProcess server(site);
    ASSERT_GT(server.port, 0) << server.firstLine;

    EXPECT_EQ(runTool({"adduser", "carol", "--data", site.data().string()}, "carol-pw\n"), 0);
    // Adding the same name again fails, and the sign-in below shows that the first password still
    // holds.
    EXPECT_EQ(runTool({"adduser", "carol", "--data", site.data().string()}, "other\n"), 1);
    const std::string carol = server.signIn("carol", "carol-pw");
    ASSERT_FALSE(carol.empty());
    const std::string alice = server.signIn("alice", "alice-pw");
    EXPECT_NE(server.configCode(carol), 10009);

    std::string output;
    EXPECT_EQ(runTool({"expire-sessions", "--data", site.data().string()}, "", &output), 0);
    // One session each for carol and alice, both opened through the running server.
    EXPECT_EQ(output, "ended 2 session(s)\n");
    // The server must notice at once, without a restart, that another process ended its sessions.
    EXPECT_EQ(server.configCode(carol), 10009);
    EXPECT_EQ(server.configCode(alice), 10009);
    // Only the sessions are gone; the account still works.
    EXPECT_FALSE(server.signIn("carol", "carol-pw").empty());

    server.process().signal(SIGTERM);
    EXPECT_EQ(server.process().wait(10s), 0);
}

TEST(ContentServerProcess, RefusesBadCommandLinesWithUsage)
{
    ChildProcess tool(CONTENT_SERVER_EXECUTABLE, {"serve", "--site", "/nonexistent"});
    tool.closeInput();
    // Status 2 comes with the usage text, while the refused data folders below exit with 1.
    EXPECT_EQ(tool.wait(10s), 2);
    EXPECT_NE(tool.errors().find("usage:"), std::string::npos);
}

TEST(ContentServerProcess, RefusesADataFolderInsideTheSite)
{
    TestSite site;
    ChildProcess tool(CONTENT_SERVER_EXECUTABLE, {"serve", "--site", site.site().string(), "--data",
                                                  (site.site() / "public" / "data").string(), "--port", "0"});
    tool.closeInput();
    EXPECT_EQ(tool.wait(10s), 1);
    // The refusal must come before the folder is created, since anything under public could be
    // served.
    EXPECT_FALSE(std::filesystem::exists(site.site() / "public" / "data"));
}

TEST(ContentServerProcess, RefusesADataFolderWithALinkInIt)
{
    TestSite site;
    // An empty file as the link's target makes any write through the link visible: its size must
    // still be 0 at the end.
    site.write("public/content.sqlite", "");
    std::filesystem::create_directories(site.data());
    std::filesystem::create_symlink(site.site() / "public" / "content.sqlite", site.data() / "content.sqlite");
    ChildProcess tool(CONTENT_SERVER_EXECUTABLE, {"serve", "--site", site.site().string(), "--data",
                                                  site.data().string(), "--port", "0"});
    tool.closeInput();
    EXPECT_EQ(tool.wait(10s), 1);
    EXPECT_NE(tool.errors().find("symbolic link"), std::string::npos) << tool.errors();
    EXPECT_EQ(std::filesystem::file_size(site.site() / "public" / "content.sqlite"), 0u);
}
