/*
 * Runs an httplib server on a thread of its own and notes each request before its handler answers.
 * The port is bound on construction, so addresses can be built before start(); handlers go in
 * between the two. The server thread writes the list of requests while the test reads it, so a
 * mutex guards it.
 */
#include "HttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

HttpTestServer::HttpTestServer() {
    // One request per connection: a kept-alive connection holds stop() for seconds.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
}

HttpTestServer::~HttpTestServer() {
    // stop() makes the listening call return, which lets join() finish. A server that was never
    // started has no thread to join.
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

httplib::Server::Handler HttpTestServer::recorded(httplib::Server::Handler handler) {
    return [this, handler](const httplib::Request& req, httplib::Response& res) {
        {
            // The lock ends before the handler runs, so a handler that waits does not block seen()
            // or other requests.
            std::lock_guard lock(mutex_);
            seen_.push_back({req.method, req.target, req.body, req.headers, req.params, req.files});
        }
        handler(req, res);
    };
}

void HttpTestServer::get(const std::string& pattern, httplib::Server::Handler handler) {
    server_.Get(pattern, recorded(std::move(handler)));
}

void HttpTestServer::post(const std::string& pattern, httplib::Server::Handler handler) {
    server_.Post(pattern, recorded(std::move(handler)));
}

void HttpTestServer::start() {
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits until the server accepts requests, for about a second at most: 500 rounds of 2 ms.
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

std::string HttpTestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<HttpTestServer::Seen> HttpTestServer::seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

std::size_t HttpTestServer::seenCount() const {
    std::lock_guard lock(mutex_);
    return seen_.size();
}

int HttpTestServer::closedPort() {
    // Bound, never listened on, and closed again.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, and getsockname() then tells which one. If either
    // call fails, the result is 0.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}
