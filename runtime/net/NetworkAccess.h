#pragma once

#include <cstdint>
#include <functional>

class QNetworkAccessManager;

namespace rt {

// The one HTTP client of the process and the count of loads in flight, which
// quitting waits for.
class NetworkAccess {
public:
    static QNetworkAccessManager& manager();

    static int inFlight();
    using IdleId = std::uint64_t;
    // Called each time the count drops to 0.
    static IdleId addIdleCallback(std::function<void()> callback);
    static void removeIdleCallback(IdleId id);

    // Each begin() is matched by exactly one end().
    static void begin();
    static void end();
};

} // namespace rt
