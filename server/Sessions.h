#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class Store;

// Login sessions. An id is 32 lower-case hex digits from libsodium's random
// source; the database keeps only a hash of it, so a copy of the data folder
// opens no session. A session ends after `idleSeconds` without a request.
class Sessions {
public:
    using Clock = std::function<std::int64_t()>; // seconds

    Sessions(Store& store, std::int64_t idleSeconds, Clock clock = systemClock());

    std::string open(std::int64_t userId);
    // The session's user, or none when the id is unknown, malformed or idle too
    // long; a found session counts as used now.
    std::optional<std::int64_t> find(std::string_view sessionId);
    // Ends every open session; returns how many there were.
    int expireAll();

    static bool wellFormed(std::string_view sessionId);
    static Clock systemClock();

private:
    static std::string tokenHash(std::string_view sessionId);

    Store& _store;
    std::int64_t _idleSeconds;
    Clock _clock;
};
