/*
 * Feeds pairs of Qt network error and HTTP status to replyError and checks the kind and status of
 * the resulting NetError. Precedence is what matters: a refused redirect wins over its 3xx status,
 * a status outside 2xx wins over the transport error, and the transport error decides the rest.
 */
#include "runtime/net/ReplyError.h"

#include <gtest/gtest.h>

#include <string>

using rt::NetError;

namespace {

TEST(ReplyErrorTest, StatusAndTransportErrorsMapToKinds) {
    using E = QNetworkReply::NetworkError;
    using K = NetError::Kind;
    // The same code can give different kinds: RemoteHostClosedError with 502 is HttpStatus, with
    // 200 it is ConnectionClosed. Status 0 does not count as a status outside 2xx, so the code
    // decides there. A cancelled operation is reported as a timeout.
    struct Case {
        E code;
        int status;
        K kind;
        int errorStatus;
    } cases[] = {
        {E::NoError, 0, K::None, 0},
        {E::NoError, 200, K::None, 0},
        {E::NoError, 204, K::None, 0},
        // A status outside 2xx fails whatever the transport says.
        {E::NoError, 304, K::HttpStatus, 304},
        {E::ContentNotFoundError, 404, K::HttpStatus, 404},
        {E::InternalServerError, 500, K::HttpStatus, 500},
        {E::RemoteHostClosedError, 502, K::HttpStatus, 502},
        // Qt turning a redirect down is a refused redirect, not a status.
        {E::ProtocolUnknownError, 302, K::RedirectRefused, 302},
        {E::InsecureRedirectError, 301, K::RedirectRefused, 301},
        {E::TooManyRedirectsError, 302, K::RedirectRefused, 302},
        {E::TooManyRedirectsError, 0, K::RedirectRefused, 0},
        {E::ConnectionRefusedError, 0, K::ConnectionRefused, 0},
        {E::HostNotFoundError, 0, K::HostNotFound, 0},
        {E::TimeoutError, 0, K::Timeout, 0},
        {E::OperationCanceledError, 0, K::Timeout, 0},
        {E::RemoteHostClosedError, 200, K::ConnectionClosed, 200},
        {E::SslHandshakeFailedError, 0, K::Tls, 0},
        {E::UnknownNetworkError, 0, K::Network, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.code)) + " / " + std::to_string(c.status));
        const NetError error = rt::replyError(c.code, c.status);
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_EQ(error.status, c.errorStatus);
    }
}

} // namespace
