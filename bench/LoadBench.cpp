// Load on the demo content server: requests per second of getConfig.php with
// kept-alive connections against a new connection per request, at 50 and 200
// concurrent clients, in one run. The server runs in this process on a free
// loopback port with a site and data folder of its own; each client is a
// thread with the library's client. Every phase is bounded in requests and
// time. Exits 1 when 200 kept-alive clients see a failure or fall below 80% of
// the rate without keep-alive.
#include "ContentServer.h"
#include "Log.h"

#include <httplib.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Shared by all clients of a phase; the phase ends at this count or at PHASE_TIME, whichever comes
// first.
constexpr long REQUESTS_PER_PHASE = 50000;
constexpr auto PHASE_TIME = std::chrono::seconds(10);

class TemporarySite {
public:
    TemporarySite()
    {
        // mkdtemp overwrites the X's in place, so it needs a writable string, which then holds the
        // real path.
        std::string pattern = (fs::temp_directory_path() / "content-server-load-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        _root = pattern;
        write("private/config/publish.xml", "<publish><title>load</title></publish>");
        write("private/config/language.xml", "<language/>");
        write("private/config/extension.xml", "<extension/>");
        write("private/config/themes.xml", "<themes default=\"blue\"/>");
        write("private/config/bookshelf.xml", "<bookshelf><books/></bookshelf>");
    }
    ~TemporarySite()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(_root, ec);
    }
    fs::path site() const { return _root / "site"; }
    fs::path data() const { return _root / "data"; }

private:
    void write(const fs::path& relative, const std::string& content) const
    {
        const auto file = site() / relative;
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the content is on file
        // before write returns.
        std::ofstream(file) << content;
    }

    fs::path _root;
};

// The first two fields describe the load; run() fills in the rest.
struct Phase {
    int clients;
    bool keepAlive;
    long done = 0;
    long failed = 0;
    double seconds = 0;
    double rate() const { return seconds > 0 ? static_cast<double>(done) / seconds : 0; }
};

// Starts one thread per client, lets them draw from a common request budget, and stores the totals
// in phase once all have finished. The threads capture the locals by reference, which holds
// because they are joined before the function returns.
void run(Phase& phase, int port, const std::string& target)
{
    std::atomic<long> issued = 0;
    std::atomic<long> done = 0;
    std::atomic<long> failed = 0;
    const auto start = Clock::now();
    const auto end = start + PHASE_TIME;
    std::vector<std::thread> clients;
    for (int i = 0; i < phase.clients; ++i) {
        clients.emplace_back([&] {
            // Each thread has its own client, so the number of clients is also the number of
            // concurrent connections.
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(phase.keepAlive);
            client.set_read_timeout(10, 0);
            // Each pass takes a ticket: tickets 0 to 49999 send a request and later ones end the
            // loop, so issued may pass the limit but the requests sent do not. The time is checked
            // only before sending, so a request under way at the end is still completed and
            // counted.
            while (issued++ < REQUESTS_PER_PHASE && Clock::now() < end) {
                const auto reply = client.Get(target.c_str());
                // No reply, another status or a body that does not begin with <publish> all count
                // as failed.
                if (reply && reply->status == 200 && reply->body.starts_with("<publish>"))
                    ++done;
                else
                    ++failed;
            }
        });
    }
    for (auto& client : clients)
        client.join();
    // Taken after the joins, so the time includes the last replies.
    phase.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    phase.done = done;
    phase.failed = failed;
}

} // namespace

int main()
{
    TemporarySite site;
    std::ostream nowhere(nullptr); // the log's line per request is not wanted here
    Log log(nowhere);
    ServerSettings settings;
    settings.site = site.site();
    settings.data = site.data();
    // Port 0 lets the system pick a free port, which bind() returns.
    settings.port = 0;
    ContentServer server(settings, log);
    server.accounts().addUser("load", "load-password");
    const int port = server.bind();
    if (port <= 0) {
        std::fprintf(stderr, "bench_load: cannot listen on loopback\n");
        return 1;
    }
    // run() has a thread of its own so that main can act as the client.
    std::thread serving([&] { server.run(); });

    httplib::Client signIn("127.0.0.1", port);
    const auto reply = signIn.Get("/api/init.php?userID=load&password=load-password");
    // npos covers both a missing reply and a reply without the tag; status then stays 1.
    const auto from = reply ? reply->body.find("<sessionID>") : std::string::npos;
    int status = 1;
    if (from != std::string::npos) {
        // The tag is 11 characters long, so the session is the 32 characters right after it.
        const std::string session = reply->body.substr(from + 11, 32);
        const std::string target = "/api/getConfig.php?sessionID=" + session + "&type=publish";
        // The order matters: the verdict below takes entries 2 and 3 as the 200-client pair. The
        // 50-client phases are only printed.
        std::vector<Phase> phases = {{50, true}, {50, false}, {200, true}, {200, false}};
        std::printf("%-8s %-11s %9s %8s %8s\n", "clients", "keep-alive", "requests", "failed", "req/s");
        for (auto& phase : phases) {
            run(phase, port, target);
            std::printf("%-8d %-11s %9ld %8ld %8.0f\n", phase.clients, phase.keepAlive ? "yes" : "no",
                        phase.done, phase.failed, phase.rate());
        }
        const Phase& kept = phases[2];
        const Phase& fresh = phases[3];
        // If new connections reach 5000 requests per second, kept-alive ones need at least 4000,
        // and a single failure is enough to miss the mark.
        const bool ok = kept.failed == 0 && kept.rate() >= 0.8 * fresh.rate();
        std::printf("200 clients: keep-alive at %.0f%% of the rate without it, %ld failed: %s\n",
                    100.0 * kept.rate() / fresh.rate(), kept.failed, ok ? "ok" : "below the mark");
        status = ok ? 0 : 1;
    } else {
        std::fprintf(stderr, "bench_load: the sign-in failed\n");
    }
    // Reached after a failed sign-in too: the serving thread must be told to stop before the join,
    // and joined before its std::thread is destroyed.
    server.stop();
    serving.join();
    return status;
}
