#pragma once

#include <string>

namespace rt {

// Why a load failed, and the text the runtime shows for it.
struct NetError {
    enum class Kind {
        None = 0,
        HttpStatus = 1,
        ConnectionRefused,
        HostNotFound,
        Timeout,
        ConnectionClosed,
        FileNotFound,
        FileUnreadable,
        Network,
        // Bytes that are not a picture the runtime shows.
        NotAPicture,
        // A reply larger than its load allows.
        TooLarge,
        // Refusals of the runtime (security errors):
        SchemeRefused = 100,
        OutsideRoot,
        BadAddress,
        RedirectRefused,
        Tls,
    };

    Kind kind = Kind::None;
    int status = 0;

    bool isSecurity() const { return static_cast<int>(kind) >= static_cast<int>(Kind::SchemeRefused); }
    // "I/O error: HTTP status 404", "Security error: address scheme not allowed"...
    std::string text() const;
    static const char* describe(Kind kind);
};

} // namespace rt
