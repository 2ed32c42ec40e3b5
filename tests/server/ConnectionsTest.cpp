/*
 * Checks how the server treats many, slow, idle and oversized connections, and how it reuses and
 * closes them. Raw sockets send requests whole, in pieces or several at once, then look for a
 * reply, silence or a close. Background clients that never finish a request keep connections
 * occupied while ordinary requests or a shutdown are timed. Tests that need short deadlines or
 * small caps start their own server with changed settings, since the limits must be reached within
 * seconds.
 */
#include "RawConnection.h"
#include "ServerTest.h"

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string configRequest(const std::string& session, const std::string& connection = "keep-alive")
{
    return "GET /api/getConfig.php?sessionID=" + session +
           "&type=publish HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: " + connection + "\r\n\r\n";
}

// Compares the end of the reply with the full document, so a 200 with a cut or different body does
// not count.
bool answered(const std::optional<std::string>& reply)
{
    return reply && reply->starts_with("HTTP/1.1 200") &&
           reply->ends_with(TestSite::configDocument("publish"));
}

// Clients that each send a header line now and then and never finish, for at
// most `lifetime`.
class SlowClients {
public:
    SlowClients(int port, int count, std::chrono::milliseconds interval, std::chrono::seconds lifetime)
    {
        for (int i = 0; i < count; ++i) {
            _connections.push_back(std::make_unique<RawConnection>(port));
            // The blank line that would end the headers is never sent, so the server keeps waiting
            // for the rest.
            _connections.back()->send("GET /api/getConfig.php?type=publish HTTP/1.1\r\n");
        }
        // The thread starts once all connections exist, since it walks the vector without a lock
        // and the vector must not grow meanwhile.
        _thread = std::thread([this, interval, lifetime] {
            const auto end = Clock::now() + lifetime;
            while (!_stop && Clock::now() < end) {
                for (auto& connection : _connections)
                    connection->send("X-Slow: 1\r\n");
                std::this_thread::sleep_for(interval);
            }
        });
    }
    ~SlowClients()
    {
        // The flag must be set before the join, or the join would last until the lifetime is over.
        // Even so it can take one interval, as a sleeping thread is not woken. The connections are
        // destroyed only after the thread has ended.
        _stop = true;
        _thread.join();
    }

private:
    std::vector<std::unique_ptr<RawConnection>> _connections;
    std::atomic<bool> _stop = false;
    std::thread _thread;
};

// The connections stay open as long as the returned vector lives, so the caller has to hold on to
// it.
std::vector<std::unique_ptr<RawConnection>> idleConnections(int port, int count)
{
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (int i = 0; i < count; ++i) {
        connections.push_back(std::make_unique<RawConnection>(port));
        EXPECT_TRUE(connections.back()->connected());
    }
    return connections;
}

} // namespace

using Connections = ServerTest;

TEST_F(Connections, SlowAndIdleClientsLeaveOthersServed)
{
    const std::string session = api.signIn("alice", "alice-pw");
    ASSERT_FALSE(session.empty());
    SlowClients slow(server.port(), 20, 500ms, 15s);
    const auto idle = idleConnections(server.port(), 200);
    std::this_thread::sleep_for(200ms); // all of them accepted and waiting

    const auto start = Clock::now();
    int served = 0;
    // The 5 s bound ends the loop early if requests stall, so the count fails instead of the test
    // dragging on.
    for (int i = 0; i < 20 && Clock::now() - start < 5s; ++i) {
        const auto reply = api.get("getConfig.php", {{"sessionID", session}, {"type", "publish"}});
        if (reply && reply->body == TestSite::configDocument("publish"))
            ++served;
    }
    EXPECT_EQ(served, 20);
    EXPECT_LT(Clock::now() - start, 2s);
}

TEST(ConnectionDeadline, ARequestMustArriveWholeInTime)
{
    TestSite site;
    RunningServer server(site, [](ServerSettings& settings) {
        // The deadline covers the request as a whole: pieces that each arrive promptly do not
        // extend it.
        settings.connections.requestDeadline = 800ms;
    });
    ApiClient api(server);
    const std::string session = api.signIn("alice", "alice-pw");
    const std::string save = "isbn=1&dataID=d&profile=%3Cbook%2F%3E&sessionID=" + session;
    const std::string saveHead = "POST /api/saveBookMetadata.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                 "Content-Type: application/x-www-form-urlencoded\r\n"
                                 "Content-Length: " + std::to_string(save.size()) + "\r\n\r\n";
    enum Expect { Answered, CutOff, Refused };
    struct Case {
        const char* name;
        std::vector<std::string> pieces; // sent 100 ms apart
        Expect expect;
    };
    const std::string requestLine = "GET /api/getConfig.php?sessionID=" + session + "&type=publish HTTP/1.1\r\n";
    const auto slowly = [](std::vector<std::string> pieces, const std::string& each, int count) {
        pieces.insert(pieces.end(), static_cast<std::size_t>(count), each);
        return pieces;
    };
    std::vector<std::string> body;
    for (char c : save)
        body.emplace_back(1, c);
    // With 100 ms between pieces, the first case sends its last one after about 300 ms, well
    // within 800 ms. The others would need about 3 s, so the deadline falls after some eight
    // pieces. The 30 body bytes are also fewer than the announced length, so that request can
    // never complete.
    const std::vector<Case> cases = {
        {"a slow header within the deadline", {requestLine, "Host: x\r\n", "X-Slow: 1\r\n", "\r\n"}, Answered},
        {"a header a line at a time past the deadline", slowly({requestLine}, "X-Slow: 1\r\n", 30), CutOff},
        {"a body a byte at a time past the deadline", slowly({saveHead}, "x", 30), CutOff},
        {"lines that are no request, one at a time", slowly({}, "nonsense\r\n", 30), Refused},
    };
    for (const auto& c : cases) {
        RawConnection connection(server.port());
        const auto start = Clock::now();
        bool sent = true;
        for (const auto& piece : c.pieces) {
            // Sending starts to fail once the server has closed the connection, and that is how
            // the cut-off is noticed.
            if (!(sent = connection.send(piece)))
                break;
            std::this_thread::sleep_for(100ms);
        }
        switch (c.expect) {
        case Answered:
            EXPECT_TRUE(sent) << c.name;
            EXPECT_TRUE(answered(connection.readReply(2s))) << c.name;
            break;
        case CutOff:
            // Cut off at the deadline, though no single read was slow, and unanswered.
            EXPECT_FALSE(sent) << c.name;
            EXPECT_FALSE(connection.readReply(100ms)) << c.name;
            EXPECT_TRUE(connection.closedWithin(100ms)) << c.name;
            break;
        case Refused: {
            EXPECT_FALSE(sent) << c.name;
            // Lines that are no request get one 400, and the second read shows that the remaining
            // lines bring no further replies.
            const auto reply = connection.readReply(100ms);
            EXPECT_TRUE(reply && reply->starts_with("HTTP/1.1 400")) << c.name;
            EXPECT_FALSE(connection.readReply(100ms)) << c.name;
            break;
        }
        }
        // Sending every piece would take about 3 s, so staying under 2 s proves an early end.
        EXPECT_LT(Clock::now() - start, 2s) << c.name;
    }
    // The profile whose body came too slowly was not saved.
    EXPECT_EQ(api.post("loadBookMetadata.php", {{"isbn", "1"}, {"dataID", "d"}, {"sessionID", session}})->body, "");
}

TEST_F(Connections, AHeaderMustEndWithin64KiB)
{
    const std::string session = api.signIn("alice", "alice-pw");
    const std::string requestLine = "GET /api/getConfig.php?sessionID=" + session + "&type=publish HTTP/1.1\r\n";
    // Each line is the length asked for plus a few bytes of name and line ending. Sixty lines of
    // 1000 come to 60470 bytes, below the limit of 65536, and seventy come to 70550, above it.
    const auto headers = [](std::size_t count, std::size_t length) {
        std::string lines;
        for (std::size_t i = 0; i < count; ++i)
            lines += "X-" + std::to_string(i) + ": " + std::string(length, 'a') + "\r\n";
        return lines;
    };
    struct Case {
        const char* name;
        std::string header;
        bool answered;
    };
    const std::vector<Case> cases = {
        {"many headers just within", requestLine + headers(60, 1000) + "\r\n", true},
        {"one header line past it", requestLine + headers(1, 70000) + "\r\n", false},
        {"many headers past it", requestLine + headers(70, 1000) + "\r\n", false},
        {"a line without end", requestLine + "X-Long: " + std::string(1 << 20, 'a'), false},
    };
    for (const auto& c : cases) {
        RawConnection connection(server.port());
        connection.send(c.header);
        if (c.answered) {
            EXPECT_TRUE(answered(connection.readReply(2s))) << c.name;
        } else {
            // Past the limit the server closes without sending any reply.
            EXPECT_FALSE(connection.readReply(2s)) << c.name;
            EXPECT_TRUE(connection.closedWithin(100ms)) << c.name;
        }
    }
}

TEST(ConnectionKeepAlive, StaysOnUpToItsCapAndClosesWhenIdle)
{
    TestSite site;
    RunningServer server(site, [](ServerSettings& settings) {
        settings.connections.idle = 1s;
        settings.connections.requestsPerConnection = 3;
    });
    ApiClient api(server);
    const std::string session = api.signIn("alice", "alice-pw");

    RawConnection capped(server.port());
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(capped.send(configRequest(session)));
        const auto reply = capped.readReply(2s);
        ASSERT_TRUE(answered(reply)) << i;
        // The first two replies offer to keep the connection and name the cap of 3; the third uses
        // up the cap and announces the close.
        if (i < 3)
            EXPECT_NE(reply->find("Keep-Alive: timeout=1, max=3"), std::string::npos) << *reply;
        else
            EXPECT_NE(reply->find("Connection: close"), std::string::npos) << *reply;
    }
    EXPECT_TRUE(capped.closedWithin(1s));

    RawConnection idle(server.port());
    ASSERT_TRUE(idle.send(configRequest(session)));
    ASSERT_TRUE(answered(idle.readReply(2s)));
    // The clock starts after the reply, when the idle time of 1 s begins. The lower bound shows
    // that the connection really was kept for a while, with slack for timing.
    const auto start = Clock::now();
    EXPECT_TRUE(idle.closedWithin(3s));
    EXPECT_GT(Clock::now() - start, 700ms);

    // The client's own wish to close is followed at once, with neither the cap nor the idle time
    // reached.
    RawConnection closing(server.port());
    ASSERT_TRUE(closing.send(configRequest(session, "close")));
    EXPECT_TRUE(answered(closing.readReply(2s)));
    EXPECT_TRUE(closing.closedWithin(500ms));
}

TEST(ConnectionKeepAlive, AKeptAliveConnectionServesRequestsInARow)
{
    TestSite site;
    RunningServer server(site);
    ApiClient api(server);
    const std::string session = api.signIn("alice", "alice-pw");
    RawConnection connection(server.port());
    // Fifty replies held back 40 ms each would take 2 s, twice what is allowed below.
    const auto start = Clock::now();
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(connection.send(configRequest(session))) << i;
        ASSERT_TRUE(answered(connection.readReply(2s))) << i;
    }
    // A reply held back until the client's delayed acknowledgement would take
    // some 40 ms each.
    EXPECT_LT(Clock::now() - start, 1s);
    // Two requests sent at once are answered in turn.
    ASSERT_TRUE(connection.send(configRequest(session) + configRequest(session)));
    // Two reads that each give a whole document show that neither request was lost or mixed with
    // the other.
    EXPECT_TRUE(answered(connection.readReply(2s)));
    EXPECT_TRUE(answered(connection.readReply(2s)));
}

TEST(ConnectionStop, StopsAtOnceWithSlowAndIdleClientsConnected)
{
    TestSite site;
    // Held by pointer so that the server can be destroyed in mid-test, while the slow and idle
    // clients are still connected.
    auto server = std::make_unique<RunningServer>(site);
    SlowClients slow(server->port(), 20, 200ms, 10s);
    const auto idle = idleConnections(server->port(), 50);
    std::this_thread::sleep_for(200ms);
    const auto start = Clock::now();
    // Destroying the server has to end the connections itself, as these clients would go on for up
    // to 10 s.
    server.reset();
    EXPECT_LT(Clock::now() - start, 1s);
}
