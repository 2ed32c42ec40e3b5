#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QNetworkAccessManager;
class QNetworkRequest;
class QUrl;

namespace rt {

// The one HTTP client of the process and the count of loads in flight, which
// quitting waits for.
class NetworkAccess {
public:
    static QNetworkAccessManager& manager();
    // An HTTP request as every loader sends it: our own user agent, and each
    // redirect left to the loader to check.
    static QNetworkRequest request(const QUrl& url);
    // "VelmoraReader/" and the version of the build.
    static std::string userAgent();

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
