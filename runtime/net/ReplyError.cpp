/*
 * Sorts a finished reply by three tests in order: a refused redirect, then the HTTP status, then
 * the transport error.
 */
#include "runtime/net/ReplyError.h"

namespace rt {

NetError replyError(QNetworkReply::NetworkError code, int status) {
    using E = QNetworkReply::NetworkError;
    using K = NetError::Kind;
    // Qt itself turns down a redirect to a scheme it cannot load.
    if (status >= 300 && status <= 399 &&
        (code == E::ProtocolUnknownError || code == E::InsecureRedirectError || code == E::TooManyRedirectsError))
        return {K::RedirectRefused, status};
    // Must come after the redirect test, or a 302 that Qt turned down would be reported as
    // HttpStatus. A 404 ends here, while 0 and 2xx go on to the transport error.
    if (status > 0 && (status < 200 || status > 299)) return {K::HttpStatus, status};
    switch (code) {
        case E::NoError: return {};
        case E::ConnectionRefusedError: return {K::ConnectionRefused, status};
        case E::HostNotFoundError: return {K::HostNotFound, status};
        case E::TimeoutError:
        // Qt reports an aborted reply with this code, so it counts as a timeout.
        case E::OperationCanceledError: return {K::Timeout, status};
        case E::RemoteHostClosedError: return {K::ConnectionClosed, status};
        case E::SslHandshakeFailedError: return {K::Tls, status};
        case E::InsecureRedirectError:
        case E::TooManyRedirectsError: return {K::RedirectRefused, status};
        default: return {K::Network, status};
    }
}

} // namespace rt
