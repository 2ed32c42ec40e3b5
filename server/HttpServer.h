#pragma once

#include <httplib.h>

#include <sys/socket.h>

// The library listens with a backlog of 5, fixed when it was built. Bursts of
// connections (a reader loading a shelf, tests on a busy machine) overflow that
// and lose requests, so the queue is widened once the port is bound.
class HttpServer : public httplib::Server {
public:
    bool widenBacklog() { return ::listen(svr_sock_, SOMAXCONN) == 0; }
};
