#pragma once

// A loopback web API answering "loadBookMetadata.php" per ISBN (a reply, a
// status, or held until released) for the profile tests, and the tablet
// platform in `local` pointing at it in an open login session, whose uploads
// go to a transport that keeps them unanswered.

#include "../app/FakeTransport.h"
#include "../content/ContentTestSupport.h"

#include "app/ApiSettings.h"
#include "app/TabletLocal.h"
#include "runtime/core/Scheduler.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QTimer>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace profile_test {

class ProfileSite {
public:
    ProfileSite() {
        server_.set_keep_alive_max_count(1);
        server_.Post("/api/loadBookMetadata.php", [this](const httplib::Request& req, httplib::Response& res) {
            httplib::Params form;
            httplib::detail::parse_query_text(req.body, form);
            auto isbn = form.find("isbn");
            answer(isbn == form.end() ? "" : isbn->second, res);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        TabletLocal::Options options;
        options.settings = ApiSettings::fromSiteRoot("http://127.0.0.1:" + std::to_string(port_) + "/");
        options.appFolder = options.storageFolder = options.documentsFolder = storage_;
        options.transport = transport;
        auto platform = std::make_shared<TabletLocal>(options);
        platform->context()->logger = [] { return ::logger; };
        platform->context()->messageManager = [] { return ::messageManager; };
        platform->session().open("0123456789abcdef0123456789abcdef");
        ::local = platform;
    }
    ~ProfileSite() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
        ::local.reset();
        rt::Files::removeFolder(storage_);
    }
    ProfileSite(const ProfileSite&) = delete;
    ProfileSite& operator=(const ProfileSite&) = delete;

    void set(const std::string& isbn, std::string reply, int status = 200) {
        std::lock_guard lock(mutex_);
        replies_[isbn] = {std::move(reply), status};
    }
    void hold(const std::string& isbn) {
        std::lock_guard lock(mutex_);
        held_[isbn] = true;
    }
    void release(const std::string& isbn) {
        {
            std::lock_guard lock(mutex_);
            held_[isbn] = false;
        }
        released_.notify_all();
    }
    void releaseAll() {
        {
            std::lock_guard lock(mutex_);
            held_.clear();
        }
        released_.notify_all();
    }
    int requests(const std::string& isbn) const {
        std::lock_guard lock(mutex_);
        auto it = count_.find(isbn);
        return it == count_.end() ? 0 : it->second;
    }
    int answered(const std::string& isbn) const {
        std::lock_guard lock(mutex_);
        auto it = answered_.find(isbn);
        return it == answered_.end() ? 0 : it->second;
    }

    // The profile saves sent so far, as (isbn, profile).
    std::vector<std::pair<std::string, std::string>> saves() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& sent : transport->sent) {
            if (sent.request.url.find("saveBookMetadata.php") == std::string::npos) continue;
            const std::string* isbn = sent.request.data.get("isbn");
            const std::string* profile = sent.request.data.get("profile");
            out.emplace_back(isbn ? *isbn : "", profile ? *profile : "");
        }
        return out;
    }

    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::string storage_ = rt::Files::createTempFolder().value_or("");

private:
    void answer(const std::string& isbn, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        ++count_[isbn];
        released_.wait(lock, [&] { return stopping_ || !held_[isbn]; });
        auto it = replies_.find(isbn);
        res.status = stopping_ ? 503 : it == replies_.end() ? 200 : it->second.second;
        res.set_content(it == replies_.end() ? "" : it->second.first, "text/xml");
        ++answered_[isbn];
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::map<std::string, std::pair<std::string, int>> replies_;
    std::map<std::string, bool> held_;
    std::map<std::string, int> count_;
    std::map<std::string, int> answered_;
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

} // namespace profile_test
