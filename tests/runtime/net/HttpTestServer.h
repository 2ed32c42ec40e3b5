#pragma once

#include <httplib.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A real HTTP server on 127.0.0.1 and a free port, in its own thread, that
// remembers every request it saw.
class HttpTestServer {
public:
    struct Seen {
        std::string method;
        std::string target;
        std::string body;
        httplib::Headers headers;
        httplib::Params params;
        httplib::MultipartFormDataMap files;
    };

    HttpTestServer();
    ~HttpTestServer();

    // Handlers whose requests are remembered, body included.
    void get(const std::string& pattern, httplib::Server::Handler handler);
    void post(const std::string& pattern, httplib::Server::Handler handler);
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string url(const std::string& path) const;

    // Starts listening; add the handlers first.
    void start();
    std::vector<Seen> seen() const;
    std::size_t seenCount() const;

    // A port on which nothing listens.
    static int closedPort();

private:
    httplib::Server::Handler recorded(httplib::Server::Handler handler);

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
};
