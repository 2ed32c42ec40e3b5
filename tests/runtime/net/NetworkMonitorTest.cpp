/*
 * Exercises the network monitor and the system browser through replaceable hooks, so that no real
 * browser opens. The monitor takes an override for its connected state, and the browser takes an
 * opener function that receives the addresses it lets through. Both hooks are shared state that
 * outlives a test, so the tests that set them put them back at the end.
 */
#include "runtime/net/NetworkMonitor.h"
#include "runtime/net/SystemBrowser.h"

#include <gtest/gtest.h>

using rt::NetworkMonitor;
using rt::SystemBrowser;

namespace {

TEST(NetworkMonitorTest, ReportsAConnectionUnlessTheSystemSaysOtherwise) {
    auto& monitor = NetworkMonitor::instance();
    monitor.setConnectedOverride(std::nullopt);
    // Without a backend nothing can tell, and the network counts as there.
    if (!monitor.hasBackend()) {
        EXPECT_TRUE(monitor.isConnected());
    }
    monitor.setConnectedOverride(false);
    EXPECT_FALSE(monitor.isConnected());
    monitor.setConnectedOverride(true);
    EXPECT_TRUE(monitor.isConnected());
    // An empty override hands the question back to the monitor, so the forced answer does not leak
    // into later tests.
    monitor.setConnectedOverride(std::nullopt);
}

TEST(NetworkMonitorTest, ChangesReachListeners) {
    auto monitor = NetworkMonitor::shared();
    int notices = 0;
    int owner = 0;
    monitor->addEventListener(NetworkMonitor::NETWORK_CHANGE, rt::ListenerId{&owner, "n"},
                              [&](rt::Event&) { ++notices; });
    monitor->announceChange();
    monitor->announceChange();
    EXPECT_EQ(notices, 2);
    // The callback captures the local counter by reference, so it has to go before this test
    // returns; the owner's address is the key that finds it.
    monitor->removeListenersOf(&owner);
}

TEST(SystemBrowserTest, OpensOnlyWebAndMailAddresses) {
    std::vector<std::string> opened;
    SystemBrowser::setOpener([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    using Res = SystemBrowser::Result;
    struct Case {
        const char* address;
        Res result;
    } cases[] = {
        {"http://example.test/help", Res::Opened},
        {"HTTPS://example.test/", Res::Opened},
        {"mailto:someone@example.test", Res::Opened},
        {"file:///etc/passwd", Res::Refused},
        {"javascript:alert(1)", Res::Refused},
        {"/usr/bin/xterm", Res::Refused},
        {"config/config.xml", Res::Refused},
        {"ftp://example.test/", Res::Refused},
        {"http://", Res::Refused},
        {"mailto:", Res::Refused},
        {" http://example.test/", Res::Refused},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemBrowser::openURL(c.address), c.result) << c.address;
    // Refused addresses do not reach the opener, and accepted ones arrive unchanged and in order,
    // capital scheme included.
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.test/help", "HTTPS://example.test/",
                                                "mailto:someone@example.test"}));

    // Failed means the address was allowed but the opener returned false, unlike Refused, where
    // the opener is not asked.
    SystemBrowser::setOpener([](const std::string&) { return false; });
    EXPECT_EQ(SystemBrowser::openURL("http://example.test/"), Res::Failed);
    SystemBrowser::setOpener({});
}

} // namespace
