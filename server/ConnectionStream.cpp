/*
 * Wraps a connected socket as a stream on which every wait is bounded by time and can be ended
 * early through a wake descriptor. awaitRequest() covers the idle time between requests;
 * beginRequest() then sets the deadline and header allowance that the following reads obey. Small
 * reads go through a buffer, and deliver() checks all bytes handed out. Once _cutOff is set,
 * read() and write() fail, and beginRequest() does not clear it.
 */
#include "ConnectionStream.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

using Clock = ConnectionStream::Clock;

int millisecondsOf(Clock::duration duration)
{
    using namespace std::chrono;
    // poll() takes a negative timeout as endless, so a moment already past must become 0.
    if (duration <= Clock::duration::zero())
        return 0;
    // Rounded up, so that a wait never spins on a zero timeout before its end.
    const auto ms = duration_cast<milliseconds>(duration + milliseconds(1) - nanoseconds(1)).count();
    // 1.2 ms becomes 2. The cap matters for the huge duration that remaining() returns when there
    // is no deadline.
    return static_cast<int>(std::min<long long>(ms, INT_MAX));
}

void addressOf(const sockaddr_storage& address, socklen_t length, std::string& ip, int& port)
{
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return;
    ip = host;
    port = std::atoi(service);
}

} // namespace

ConnectionStream::ConnectionStream(int socket, int wakeFd, std::chrono::milliseconds writeTimeout)
    : _socket(socket), _wakeFd(wakeFd), _writeTimeout(writeTimeout)
{
}

bool ConnectionStream::wait(short events, Clock::duration timeout) const
{
    // Fixed before the loop, so that a wait interrupted by a signal resumes with only the time
    // left.
    const auto end = Clock::now() + timeout;
    for (;;) {
        pollfd fds[2] = {{_socket, events, 0}, {_wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, millisecondsOf(end - Clock::now()));
        if (ready < 0 && errno == EINTR)
            continue;
        // The wake descriptor wins even when the socket is ready as well.
        if (ready <= 0 || fds[1].revents != 0)
            return false;
        // A hang-up or error counts as ready: the read or write then reports it.
        return fds[0].revents != 0;
    }
}

Clock::duration ConnectionStream::remaining() const
{
    // Half the maximum, because wait() adds it to the current time and the full value would
    // overflow.
    if (_deadline == Clock::time_point::max())
        return Clock::duration::max() / 2;
    return _deadline - Clock::now();
}

void ConnectionStream::beginRequest(Clock::time_point deadline, std::size_t headerBytes)
{
    _deadline = deadline;
    _inHeader = true;
    _headerLeft = headerBytes;
    _last[0] = _last[1] = 0;
}

// The header ends at "\n\r\n", which _last recognises even when it is split across reads. Bytes
// behind it are body and not counted. With _headerLeft at 3, a fourth header byte fails.
bool ConnectionStream::passHeader(const char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size && _inHeader; ++i) {
        if (_headerLeft-- == 0)
            return false;
        _inHeader = !(_last[0] == '\n' && _last[1] == '\r' && data[i] == '\n');
        _last[0] = _last[1];
        _last[1] = data[i];
    }
    return true;
}

ssize_t ConnectionStream::deliver(char* ptr, ssize_t size)
{
    if (size > 0 && _inHeader && !passHeader(ptr, static_cast<std::size_t>(size))) {
        _cutOff = true;
        return -1;
    }
    return size;
}

bool ConnectionStream::awaitRequest(std::chrono::milliseconds idle)
{
    return _start < _end || wait(POLLIN, idle);
}

bool ConnectionStream::is_readable() const
{
    if (_start < _end)
        return true;
    const auto left = remaining();
    // Without the test for time left, a zero timeout would still succeed whenever data is waiting,
    // and a slow sender could outlast the deadline.
    return left > Clock::duration::zero() && wait(POLLIN, left);
}

bool ConnectionStream::is_writable() const
{
    return wait(POLLOUT, _writeTimeout);
}

ssize_t ConnectionStream::read(char* ptr, size_t size)
{
    if (_cutOff)
        return -1;
    if (_start < _end) {
        const std::size_t n = std::min(size, _end - _start);
        std::memcpy(ptr, _buffer.data() + _start, n);
        _start += n;
        // Header bytes are counted on delivery, not on receipt, so buffered bytes of a following
        // request fall under that request's own allowance.
        return deliver(ptr, static_cast<ssize_t>(n));
    }
    if (!is_readable()) {
        _cutOff = true;
        return -1;
    }
    // The buffer is empty here, so a large read can go straight to the caller without changing the
    // byte order.
    const bool direct = size >= _buffer.size();
    ssize_t n;
    do {
        n = ::recv(_socket, direct ? ptr : _buffer.data(), direct ? size : _buffer.size(), 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return n;
    if (direct)
        return deliver(ptr, n);
    _start = 0;
    _end = static_cast<std::size_t>(n);
    // Recurses once at most, as the buffer now holds data.
    return read(ptr, size);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size)
{
    if (_cutOff || !is_writable())
        return -1;
    ssize_t n;
    do {
        // May send less than size, so the count is returned. MSG_NOSIGNAL turns a closed peer into
        // an error instead of a SIGPIPE.
        n = ::send(_socket, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        addressOf(address, length, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    // Holds the capacity going in and the real address size coming out, which getnameinfo() needs.
    socklen_t length = sizeof address;
    if (::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        addressOf(address, length, ip, port);
}
