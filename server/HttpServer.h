#pragma once

#include "ConnectionLimits.h"

#include <httplib.h>

// The library's server with our own connection loop. The library reads and
// answers requests through any Stream handed to process_request(), and runs
// process_and_close_socket() for each accepted connection on its pool; that
// one override is where the keep-alive wait, the cap on requests per
// connection and the whole-request deadline live (ConnectionStream), with no
// change to how requests are parsed or routed.
class HttpServer : public httplib::Server {
public:
    explicit HttpServer(const ConnectionLimits& limits);
    ~HttpServer() override;

    // The library listens with a backlog of 5, fixed when it was built. Bursts of
    // connections (a reader loading a shelf, tests on a busy machine) overflow that
    // and lose requests, so the queue is widened once the port is bound.
    bool widenBacklog();
    // Ends listening and every connection's wait; safe from any thread.
    void shutdown();
    // The connection of the request this thread answers closes after its reply:
    // for requests whose body is left unread.
    static void closeAfterReply();

private:
    bool process_and_close_socket(socket_t sock) override;

    ConnectionLimits _limits;
    int _wakeFd = -1;
};
