/*
 * Turns a failure into the line shown for it: a prefix chosen by isSecurity, the fixed words from
 * describe, then the status where there is one.
 */
#include "runtime/net/NetError.h"

namespace rt {

const char* NetError::describe(Kind kind) {
    switch (kind) {
        case Kind::None: return "no error";
        case Kind::HttpStatus: return "HTTP status";
        case Kind::ConnectionRefused: return "connection refused";
        case Kind::HostNotFound: return "host not found";
        case Kind::Timeout: return "timed out";
        case Kind::ConnectionClosed: return "connection closed";
        case Kind::FileNotFound: return "file not found";
        case Kind::FileUnreadable: return "file not readable";
        case Kind::Network: return "network failure";
        case Kind::NotAPicture: return "not a JPEG, PNG or GIF picture";
        case Kind::TooLarge: return "reply too large";
        case Kind::SchemeRefused: return "address scheme not allowed";
        case Kind::OutsideRoot: return "local path outside the application folder";
        case Kind::BadAddress: return "malformed address";
        case Kind::RedirectRefused: return "redirect refused";
        case Kind::Tls: return "secure connection failed";
    }
    // Reached only by a value outside the listed kinds, such as one cast from a number.
    return "unknown failure";
}

std::string NetError::text() const {
    std::string out = isSecurity() ? "Security error: " : "I/O error: ";
    out += describe(kind);
    // For HttpStatus the number completes the phrase; for other kinds it is an aside, as in "I/O
    // error: reply too large (HTTP status 200)", and a status of 0 is left out.
    if (kind == Kind::HttpStatus)
        out += " " + std::to_string(status);
    else if (status > 0)
        out += " (HTTP status " + std::to_string(status) + ")";
    return out;
}

} // namespace rt
