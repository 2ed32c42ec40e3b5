#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>

// Slows password guessing down. After a few failed sign-ins for one user ID,
// or from one client address, further attempts for it are refused without a
// password check for a delay that doubles with each further failure; after the
// delay one attempt at a time is checked again. Known and unknown IDs are kept
// alike, so the throttle tells nobody which IDs exist.
class SignInThrottle {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Limits {
        int failuresPerId = 5;
        int failuresPerAddress = 20;
        std::chrono::milliseconds firstDelay{1000};
        std::chrono::milliseconds longestDelay{15 * 60 * 1000};
        // Failures this long ago, with no delay running, are forgotten.
        std::chrono::milliseconds forgetAfter{60 * 60 * 1000};
        // Per table; when both are full of live records, attempts are refused.
        std::size_t records = 100000;
    };

    enum class Outcome { Failed, Succeeded, Unchecked };

    explicit SignInThrottle(const Limits& limits, Clock clock = steadyClock());

    // True when the password may be checked now; every admitted attempt is
    // settled once, with its outcome.
    bool admit(std::string_view userId, std::string_view address);
    void settle(std::string_view userId, std::string_view address, Outcome outcome);

    static Clock steadyClock();

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    struct Record {
        int failures = 0;
        int pending = 0; // admitted, not settled yet
        TimePoint blockedUntil{};
        TimePoint lastFailure{};
    };
    // Keys are keyed hashes, so that a record costs the same whatever the
    // client sent and nobody can make two keys collide on purpose.
    using Table = std::unordered_map<std::uint64_t, Record>;

    std::uint64_t keyOf(char kind, std::string_view value) const;
    bool allowed(const Table& table, std::uint64_t key, int limit, TimePoint now) const;
    bool forgotten(const Record& record, TimePoint now) const;
    bool makeRoom(Table& table, TimePoint now);
    void record(Table& table, std::uint64_t key, int limit, Outcome outcome, TimePoint now);

    Limits _limits;
    Clock _clock;
    unsigned char _hashKey[16];
    std::mutex _mutex;
    Table _ids;
    Table _addresses;
};
