#pragma once

#include <cstdint>
#include <optional>

namespace rt {

struct Request;

// What bounds one transfer: how long it may go without moving a byte either
// way before it fails as an I/O error ("timed out"), and how large its reply
// may grow before it is stopped as an I/O error ("reply too large"). Every
// loader takes the defaults unless its request sets its own.
struct TransferLimits {
    static constexpr std::int64_t DEFAULT_TIME_LIMIT_MS = 60'000;
    static constexpr std::int64_t DEFAULT_SIZE_LIMIT = 64 * 1024 * 1024;

    std::int64_t timeLimitMs = DEFAULT_TIME_LIMIT_MS;
    std::int64_t sizeLimit = DEFAULT_SIZE_LIMIT;

    // The limits of this run (the settings' values, set at start).
    static TransferLimits defaults();
    static void setDefaults(TransferLimits limits);
    // The request's own limits where it has them, the defaults elsewhere.
    static TransferLimits of(const Request& request);
};

} // namespace rt
