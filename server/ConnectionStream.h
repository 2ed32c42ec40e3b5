#pragma once

#include <httplib.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <string>

// One accepted connection as the library's request parser reads it. Reads
// share one deadline per request, so a client that sends its header or body a
// few bytes at a time still loses the connection once the request's time is
// up; a per-read timeout alone would let it hold a thread for ever. Every wait
// also ends when the server stops (`wakeFd` turns readable).
class ConnectionStream final : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    ConnectionStream(int socket, int wakeFd, std::chrono::milliseconds writeTimeout);

    // Waits up to `idle` for the next request's first byte; false when none
    // came, or the server stops.
    bool awaitRequest(std::chrono::milliseconds idle);
    // The request now read must have arrived, header and body, by `deadline`,
    // and its header must end within `headerBytes`.
    void beginRequest(Clock::time_point deadline, std::size_t headerBytes);
    // True once a read missed the deadline, the header ran too long or the
    // server stopped: the request is lost, and nothing more is written or read.
    bool cutOff() const { return _cutOff; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return _socket; }

private:
    // True when the socket is ready for `events` within `timeout`.
    bool wait(short events, Clock::duration timeout) const;
    Clock::duration remaining() const;
    // Follows the header through the bytes handed out; false once it is too long.
    bool passHeader(const char* data, std::size_t size);
    ssize_t deliver(char* ptr, ssize_t size);

    int _socket;
    int _wakeFd;
    std::chrono::milliseconds _writeTimeout;
    Clock::time_point _deadline = Clock::time_point::max();
    bool _cutOff = false;
    bool _inHeader = false;
    std::size_t _headerLeft = 0;
    char _last[2] = {}; // the header ends with "\n\r\n"
    std::array<char, 4096> _buffer{};
    std::size_t _start = 0;
    std::size_t _end = 0;
};
