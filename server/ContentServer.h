#pragma once

#include "Accounts.h"
#include "Api.h"
#include "ConnectionLimits.h"
#include "PageData.h"
#include "Profiles.h"
#include "Sessions.h"
#include "SignInThrottle.h"
#include "Site.h"
#include "StaticFiles.h"
#include "Store.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

class HttpServer;
class Log;

struct ServerSettings {
    std::filesystem::path site;
    std::filesystem::path data;
    std::string host = "127.0.0.1";
    int port = 0; // 0 picks a free port
    long sessionIdleSeconds = 1800;
    std::size_t uploadLimit = 32u * 1024u * 1024u;
    std::size_t staticBytesPerSecond = 0; // 0: static files at full speed
    ConnectionLimits connections;
    SignInThrottle::Limits signInLimits;
    SignInThrottle::Clock signInClock; // none: the steady clock
};

// The whole server: the site, the database in the data folder and the HTTP
// listener. The demo account comes from the site's users file when the data
// folder is new.
class ContentServer {
public:
    // Throws StoreError when the data folder cannot be used.
    ContentServer(const ServerSettings& settings, Log& log);
    ~ContentServer();

    // The port now bound, or -1.
    int bind();
    // Serves until stop(); false when listening failed.
    bool run();
    // Safe from any thread, before or during run().
    void stop();

    std::string url() const;
    Accounts& accounts() { return _accounts; }
    Sessions& sessions() { return _sessions; }

    static bool isLoopback(const std::string& host);

private:
    void seedAccounts();
    void installStaticFiles();

    ServerSettings _settings;
    Log& _log;
    Store _store;
    Accounts _accounts;
    Sessions _sessions;
    SignInThrottle _throttle;
    Profiles _profiles;
    PageData _pageData;
    Site _site;
    StaticFiles _files;
    Api _api;
    std::unique_ptr<HttpServer> _http;
    int _port = -1;

    std::mutex _stateMutex;
    bool _stopRequested = false;
    bool _running = false;
    bool _finished = false;
};
