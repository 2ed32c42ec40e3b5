#pragma once

#include <chrono>
#include <cstddef>

// How the server shares its threads among connections. A connection holds a
// thread while it waits or talks, so there are many threads (they cost little
// next to the work of a request) and every way of holding one is bounded.
struct ConnectionLimits {
    std::size_t threads = 256;
    // How long a connection may wait for its next request.
    std::chrono::seconds idle{2};
    std::size_t requestsPerConnection = 100;
    // From a request's first byte to the last byte of its body.
    std::chrono::milliseconds requestDeadline{30000};
    // The request line and headers; the library would keep any length in memory.
    std::size_t headerBytes = 64 * 1024;
};
