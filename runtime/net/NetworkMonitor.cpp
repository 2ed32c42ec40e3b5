#include "runtime/net/NetworkMonitor.h"

#include <QNetworkInformation>

namespace rt {

std::shared_ptr<NetworkMonitor> NetworkMonitor::shared() {
    static std::shared_ptr<NetworkMonitor> monitor = [] {
        std::shared_ptr<NetworkMonitor> m(new NetworkMonitor);
        m->attach();
        return m;
    }();
    return monitor;
}

NetworkMonitor& NetworkMonitor::instance() { return *shared(); }

void NetworkMonitor::attach() {
    if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
    auto* info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability)) return;
    backend_ = true;
    // The monitor lives for the whole process, as the backend does.
    QObject::connect(info, &QNetworkInformation::reachabilityChanged, info, [this] { announceChange(); });
}

bool NetworkMonitor::isConnected() const {
    if (override_) return *override_;
    auto* info = QNetworkInformation::instance();
    if (!backend_ || !info) return true;
    // A local network may be all the server needs, so only "disconnected" counts.
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

void NetworkMonitor::announceChange() { dispatchEvent(Event(NETWORK_CHANGE)); }

} // namespace rt
