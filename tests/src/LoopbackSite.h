#pragma once

// Shared by the tests' and benchmarks' web sites: a cpp-httplib server on a
// free port of 127.0.0.1 in a thread of its own, replies that wait until the
// test releases them (or the site stops), and the tablet platform in `local`
// pointing at it in an open login session, its storage in a temporary folder.
// A site installs its handlers on server(), then calls start(); one whose
// handlers read its own members calls stop() first in its destructor, so no
// handler outlives them.

#include "app/ApiSettings.h"
#include "app/ServiceRegistry.h"
#include "app/TabletLocal.h"
#include "runtime/core/Scheduler.h"
#include "runtime/io/Files.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace loopback {

class LoopbackSite {
public:
    LoopbackSite(const LoopbackSite&) = delete;
    LoopbackSite& operator=(const LoopbackSite&) = delete;

    std::string siteRoot() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::string storage() const { return storage_; }

protected:
    LoopbackSite() = default;
    ~LoopbackSite() {
        stop();
        if (platform_) ::local.reset();
        if (!storage_.empty()) rt::Files::removeFolder(storage_);
    }

    httplib::Server& server() { return server_; }

    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Ends every waiting reply, then the server; once is enough.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }

    // With mutex_ held by `lock`: waits until `released` holds or the site
    // stops; false when it stops.
    bool waitForRelease(std::unique_lock<std::mutex>& lock, const std::function<bool()>& released) {
        released_.wait(lock, [&] { return stopping_ || released(); });
        return !stopping_;
    }
    // After a change that may release waiting replies (mutex_ not held).
    void wakeWaiting() { released_.notify_all(); }
    // With mutex_ held.
    bool stopping() const { return stopping_; }

    // The platform in `local`, pointing at this site; `configure` may change
    // the options (a transport of its own) before it is made.
    std::shared_ptr<TabletLocal> installPlatform(const std::function<void(TabletLocal::Options&)>& configure = {}) {
        TabletLocal::Options options;
        options.settings = ApiSettings::fromSiteRoot(siteRoot());
        options.appFolder = options.storageFolder = options.documentsFolder = storage_;
        if (configure) configure(options);
        platform_ = std::make_shared<TabletLocal>(options);
        platform_->context()->logger = [] { return ::logger; };
        platform_->context()->messageManager = [] { return ::messageManager; };
        platform_->session().open("0123456789abcdef0123456789abcdef");
        ::local = platform_;
        return platform_;
    }
    const std::shared_ptr<TabletLocal>& platform() const { return platform_; }

    // Guards what the handlers read; the release waits use it too.
    mutable std::mutex mutex_;

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::string storage_ = rt::Files::createTempFolder().value_or("");
    std::shared_ptr<TabletLocal> platform_;
};

// Processes replies (the scheduler's clock stays) until done holds.
inline bool waitFor(const std::function<bool()>& done, int limitMs = 5000) {
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer wake;  // wakes the wait even when no event comes
    wake.start(5);
    while (!done() && elapsed.elapsed() < limitMs) {
        rt::Scheduler::instance().processQtEvents();
        if (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return done();
}

} // namespace loopback
