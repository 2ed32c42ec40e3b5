#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// A TCP connection to the server on loopback that sends exactly what a test
// writes, when it writes it: for slow, idle and hand-made clients.
class RawConnection {
public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return _socket >= 0; }
    bool send(std::string_view bytes);
    // One whole reply (status line, headers and a Content-Length body), or none
    // when the server closed the connection or `timeout` passed first.
    std::optional<std::string> readReply(std::chrono::milliseconds timeout);
    // True when the server closes the connection within `timeout`; whatever it
    // sends before is read and dropped.
    bool closedWithin(std::chrono::milliseconds timeout);

private:
    enum class Received { More, Closed, TimedOut };
    // Reads more into _received: More, or Closed on an orderly close or a
    // reset, or TimedOut when nothing came by `end`.
    Received receive(std::chrono::steady_clock::time_point end);

    int _socket = -1;
    std::string _received;
};
