#pragma once

#include "ContentServer.h"
#include "Log.h"

#include <httplib.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

class TestSite;

// The content server on a free loopback port, in a thread of the test process.
class RunningServer {
public:
    explicit RunningServer(const TestSite& site, std::size_t uploadLimit = 32u * 1024u * 1024u);
    // With settings of its own: limits, the sign-in clock.
    RunningServer(const TestSite& site, const std::function<void(ServerSettings&)>& configure);
    ~RunningServer();

    int port() const { return _port; }
    ContentServer& server() { return *_server; }
    // A client that sends request targets exactly as written.
    std::unique_ptr<httplib::Client> client() const;
    std::string logText() const;

private:
    std::ostringstream _logText;
    Log _log;
    std::unique_ptr<ContentServer> _server;
    int _port = -1;
    std::thread _thread;
};
