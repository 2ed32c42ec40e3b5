#pragma once

#include "runtime/core/EventDispatcher.h"

#include <memory>
#include <optional>

namespace rt {

// Network-change notices ("networkChange") and the connectivity test, from
// the system's network information where it has one. Without it (or while
// it cannot tell) the network counts as connected.
class NetworkMonitor : public EventDispatcher {
public:
    static constexpr const char* NETWORK_CHANGE = "networkChange";

    static NetworkMonitor& instance();
    static std::shared_ptr<NetworkMonitor> shared();

    bool isConnected() const;
    // Whether a system backend answers the connectivity test.
    bool hasBackend() const { return backend_; }

    // Tests decide the answer of isConnected(); none gives it back to the system.
    void setConnectedOverride(std::optional<bool> connected) { override_ = connected; }
    // Sends the notice, as a change of the system's network does.
    void announceChange();

private:
    NetworkMonitor() = default;
    void attach();

    bool backend_ = false;
    std::optional<bool> override_;
};

} // namespace rt
