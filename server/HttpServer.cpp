#include "HttpServer.h"

#include "ConnectionStream.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Set while a pool thread answers a request whose connection must close after
// the reply; a request is answered on the thread that reads its connection.
thread_local bool closeRequested = false;

} // namespace

HttpServer::HttpServer(const ConnectionLimits& limits) : _limits(limits)
{
    _wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (_wakeFd < 0)
        throw std::runtime_error("cannot make an eventfd");
    const std::size_t threads = limits.threads;
    new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // The reply's Keep-Alive header tells clients the same limits.
    set_keep_alive_timeout(limits.idle.count());
    set_keep_alive_max_count(limits.requestsPerConnection);
    // The library would read a PRI request's body whole into memory, inflated
    // and without a limit, before answering it 400; answer it unread instead.
    set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (request.method != "PRI")
            return HandlerResponse::Unhandled;
        response.status = 400;
        response.set_header("Connection", "close");
        closeAfterReply();
        return HandlerResponse::Handled;
    });
    // A request the library could not parse leaves the connection out of step,
    // and would let a client hold it one bad line at a time.
    set_logger([](const httplib::Request&, const httplib::Response& response) {
        if (response.status == 400)
            closeAfterReply();
    });
}

HttpServer::~HttpServer()
{
    ::close(_wakeFd);
}

bool HttpServer::widenBacklog()
{
    return ::listen(svr_sock_, SOMAXCONN) == 0;
}

void HttpServer::shutdown()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(_wakeFd, &one, sizeof one);
    stop();
}

void HttpServer::closeAfterReply()
{
    closeRequested = true;
}

bool HttpServer::process_and_close_socket(socket_t sock)
{
    using Clock = ConnectionStream::Clock;
    // The library writes a reply's header and body apart; on a kept-alive
    // connection Nagle's algorithm would hold the body back until the client's
    // delayed acknowledgement, some 40 ms per request.
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    using namespace std::chrono;
    const auto writeTimeout =
        duration_cast<milliseconds>(seconds(write_timeout_sec_) + microseconds(write_timeout_usec_));
    ConnectionStream stream(sock, _wakeFd, writeTimeout);
    bool ok = true;
    for (std::size_t served = 0; served < _limits.requestsPerConnection; ++served) {
        if (!stream.awaitRequest(_limits.idle))
            break;
        stream.beginRequest(Clock::now() + _limits.requestDeadline, _limits.headerBytes);
        closeRequested = false;
        bool closedByClient = false;
        const bool last = served + 1 == _limits.requestsPerConnection;
        ok = process_request(stream, last, closedByClient, nullptr);
        if (!ok || closedByClient || closeRequested || stream.cutOff())
            break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}
