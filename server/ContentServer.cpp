/*
 * Builds the server from its settings and runs its HTTP listener. The constructor checks the
 * folders, opens the store, seeds accounts when the store is new, then registers the API routes
 * and after them the catch-all handlers. The caller then binds, which fixes the port that url()
 * reports, and calls run(), which blocks until stop() is called from another thread. run() and
 * stop() agree through three flags under one mutex, so a stop is not lost whichever of the two
 * comes first.
 */
#include "ContentServer.h"

#include "HttpServer.h"
#include "Log.h"
#include "SqliteStatement.h"

#include <arpa/inet.h>

#include <algorithm>
#include <thread>

namespace {

// Symbolic links and ".." are resolved as far as the path exists, so two spellings of one folder
// compare equal. If that fails, the plain absolute path is used.
std::filesystem::path absoluteOf(const std::filesystem::path& path)
{
    std::error_code ec;
    auto result = std::filesystem::weakly_canonical(std::filesystem::absolute(path), ec);
    return ec ? std::filesystem::absolute(path) : result;
}

// Compares whole path components, not characters: /srv/site contains /srv/site/data but not
// /srv/site2. Equal paths count as within each other.
bool within(const std::filesystem::path& outer, const std::filesystem::path& inner)
{
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

// The data folder must not be reachable through the site, nor the site hide in it.
const std::filesystem::path& checkedDataFolder(const ServerSettings& settings)
{
    const auto data = absoluteOf(settings.data);
    const auto site = absoluteOf(settings.site);
    // Both directions are tested, and equal folders fail as well.
    if (within(site, data) || within(data, site))
        throw StoreError("the data folder must lie outside the site folder");
    return settings.data;
}

} // namespace

// The folder check runs while _store is being initialised, so a bad layout throws before the store
// is opened. Members are built in the order the class declares them, and later ones take
// references to earlier ones; keep that order when adding one.
ContentServer::ContentServer(const ServerSettings& settings, Log& log)
    : _settings(settings), _log(log), _store(checkedDataFolder(settings)), _accounts(_store),
      _sessions(_store, settings.sessionIdleSeconds),
      _throttle(settings.signInLimits, settings.signInClock), _profiles(_store), _pageData(_store),
      _site(settings.site, log), _files(_site.publicRoot(), settings.staticBytesPerSecond),
      _api(_site, _accounts, _sessions, _throttle, _profiles, _pageData, log, settings.uploadLimit),
      _http(std::make_unique<HttpServer>(settings.connections))
{
    // Accounts are seeded only with a new store, so a restart does not read the users file again.
    if (_store.created())
        seedAccounts();
    // The library takes the first handler whose pattern matches, so the API must be installed
    // before the catch-all patterns, or they would answer its GET and POST requests.
    _api.install(*_http);
    installStaticFiles();
}

ContentServer::~ContentServer() = default;

void ContentServer::seedAccounts()
{
    const auto users = _site.usersFile();
    if (!std::filesystem::exists(users)) {
        _log.write("warning: the site has no users file; nobody can sign in yet");
        return;
    }
    const int count = _accounts.seedFromUsersFile(users);
    _log.write("new data folder: " + std::to_string(count) + " account(s) from the users file");
}

void ContentServer::installStaticFiles()
{
    _http->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        const int status = _files.serve(req, res);
        _log.write(req.method + " " + req.path + " " + std::to_string(status));
    });
    // Nothing outside the API takes a body. Without a handler the library would
    // read one whole into memory, inflating it without a limit; this one reads
    // it unopened and drops it.
    auto refuse = [this](const httplib::Request& req, httplib::Response& res,
                         const httplib::ContentReader& reader) {
        RequestBody::read(req, reader, 0);
        res.status = 404;
        _log.write(req.method + " " + req.path + " 404");
    };
    _http->Post(R"(/.*)", refuse);
    _http->Put(R"(/.*)", refuse);
    _http->Patch(R"(/.*)", refuse);
    _http->Delete(R"(/.*)", refuse);
}

int ContentServer::bind()
{
    _port = _settings.port == 0 ? _http->bind_to_any_port(_settings.host)
                                : (_http->bind_to_port(_settings.host, _settings.port) ? _settings.port : -1);
    // The queue can only be widened on a socket that is already bound. Failure here is only
    // logged, as the server still works with the shorter queue.
    if (_port > 0 && !_http->widenBacklog())
        _log.write("warning: the connection queue stays at the library's 5");
    return _port;
}

bool ContentServer::run()
{
    {
        // The test and the setting of _running share one lock. Either this sees the stop request,
        // or stop() sees _running and goes on to end the listener. A stop that came first is a
        // normal end, hence true.
        std::lock_guard lock(_stateMutex);
        if (_stopRequested)
            return true;
        _running = true;
    }
    const bool listened = _http->listen_after_bind();
    std::lock_guard lock(_stateMutex);
    // Set even when listening failed; otherwise stop() could wait for ever for a loop that never
    // starts.
    _finished = true;
    return listened;
}

void ContentServer::stop()
{
    _files.stop();
    {
        std::lock_guard lock(_stateMutex);
        _stopRequested = true;
        if (!_running)
            return; // run() sees the request before it listens
    }
    // run() may not have reached the library's loop yet, and the library
    // ignores a stop that comes before it.
    for (;;) {
        if (_http->is_running()) {
            _http->shutdown();
            return;
        }
        {
            std::lock_guard lock(_stateMutex);
            if (_finished)
                return;
        }
        // Sleeps with the mutex released, so that run() can take it to set _finished.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string ContentServer::url() const
{
    const bool v6 = _settings.host.find(':') != std::string::npos;
    const std::string host = v6 ? "[" + _settings.host + "]" : _settings.host;
    return "http://" + host + ":" + std::to_string(_port) + "/";
}

bool ContentServer::isLoopback(const std::string& host)
{
    if (host == "localhost")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6);
    // Other host names are not resolved; they count as not loopback.
    return false;
}
