/*
 * Speaks to the server over a bare loopback socket, so that a test controls the bytes and their
 * timing. Incoming bytes gather in one buffer, from which readReply cuts whole replies and which
 * closedWithin merely fills until the peer hangs up. Both fix a deadline once and pass it to each
 * receive, so a peer that trickles bytes cannot stretch the wait.
 */
#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

std::optional<std::size_t> contentLength(std::string_view head)
{
    // Header names are case-insensitive, so the search runs on a lowered copy.
    std::string lower(head);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The leading CR LF ties the match to the start of a line, so a longer name that ends in
    // "content-length" does not count. The pattern is 17 characters long, hence the offset below.
    const auto at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return std::nullopt;
    return std::stoul(lower.substr(at + 17));
}

} // namespace

RawConnection::RawConnection(int port)
{
    _socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (_socket >= 0 && ::connect(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(_socket);
        // Marks the object as unconnected, and keeps the destructor from closing the descriptor a
        // second time.
        _socket = -1;
    }
}

RawConnection::~RawConnection()
{
    if (_socket >= 0)
        ::close(_socket);
}

bool RawConnection::send(std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would end the test process.
        const ssize_t n = ::send(_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // The kernel may take only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

RawConnection::Received RawConnection::receive(std::chrono::steady_clock::time_point end)
{
    using namespace std::chrono;
    const auto left = duration_cast<milliseconds>(end - steady_clock::now()).count();
    pollfd fd{_socket, POLLIN, 0};
    if (left <= 0 || ::poll(&fd, 1, static_cast<int>(left)) <= 0)
        return Received::TimedOut;
    char buffer[16384];
    const ssize_t n = ::recv(_socket, buffer, sizeof buffer, 0);
    if (n <= 0)
        return Received::Closed;
    _received.append(buffer, static_cast<std::size_t>(n));
    return Received::More;
}

std::optional<std::string> RawConnection::readReply(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto headEnd = _received.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            // The head is cut at headEnd + 2 to keep the CR LF of its last line. With headEnd 60
            // and a Content-Length of 5, the reply is 60 + 4 + 5 = 69 bytes; without the header
            // the body counts as empty.
            const std::size_t total = headEnd + 4 + contentLength(_received.substr(0, headEnd + 2)).value_or(0);
            if (_received.size() >= total) {
                std::string reply = _received.substr(0, total);
                // Bytes beyond this reply stay buffered and begin the next one.
                _received.erase(0, total);
                return reply;
            }
        }
        if (receive(end) != Received::More)
            return std::nullopt;
    }
}

bool RawConnection::closedWithin(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        switch (receive(end)) {
        // Continues the for loop, not the switch, with the same deadline.
        case Received::More: continue;
        case Received::Closed: return true;
        case Received::TimedOut: return false;
        }
    }
}
