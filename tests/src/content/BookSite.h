#pragma once

// A content site on a free loopback port for the book loading tests: the
// web API's "getBookDefinition.php" (by ISBN) and the site's files, each
// replaceable, answerable with another status or held until released; and
// the tablet platform in `local` pointing at it, in an open login session.

#include "ContentTestSupport.h"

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

namespace content_test {

class BookSite {
public:
    BookSite() {
        server_.set_keep_alive_max_count(1);
        server_.Get("/(.*)", [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        install();
    }
    ~BookSite() {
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
    BookSite(const BookSite&) = delete;
    BookSite& operator=(const BookSite&) = delete;

    std::string siteRoot() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::string workingFolder() const { return storage_ + "/" + TabletLocal::WORKING_FOLDER; }

    // A file by its path below the site root, or a book definition as "def:" + ISBN.
    void set(const std::string& key, std::string text, int status = 200) {
        std::lock_guard lock(mutex_);
        files_[key] = {std::move(text), status};
    }
    void hold(const std::string& key) {
        std::lock_guard lock(mutex_);
        held_[key] = true;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            held_.clear();
        }
        released_.notify_all();
    }
    int requests(const std::string& key) const {
        std::lock_guard lock(mutex_);
        auto it = count_.find(key);
        return it == count_.end() ? 0 : it->second;
    }
    // The sample book of that folder and ISBN, as the site holds it.
    void addSample(const std::string& folder, const std::string& isbn) {
        set("def:" + isbn, readBuildFile("site/private/books/" + isbn + ".xml"));
        for (const char* file : {"package.xml", "toc.xml"})
            set("content/" + folder + "OEBPS/" + file, readBuildFile("site/public/content/" + folder + "OEBPS/" + file));
    }

private:
    void install() {
        TabletLocal::Options options;
        options.settings = ApiSettings::fromSiteRoot(siteRoot());
        options.appFolder = storage_;
        options.storageFolder = storage_;
        options.documentsFolder = storage_;
        auto platform = std::make_shared<TabletLocal>(options);
        platform->context()->logger = [] { return ::logger; };
        platform->context()->messageManager = [] { return ::messageManager; };
        platform->session().open("0123456789abcdef0123456789abcdef");
        ::local = platform;
    }

    void answer(const httplib::Request& req, httplib::Response& res) {
        const std::string path = req.matches[1];
        const std::string key = path == "api/getBookDefinition.php" ? "def:" + req.get_param_value("isbn") : path;
        std::unique_lock lock(mutex_);
        ++count_[key];
        released_.wait(lock, [&] { return stopping_ || !held_[key]; });
        auto it = files_.find(key);
        if (stopping_ || it == files_.end()) {
            res.status = 404;
            return;
        }
        res.status = it->second.second;
        res.set_content(it->second.first, "text/xml");
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::string storage_ = rt::Files::createTempFolder().value_or("");
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::map<std::string, std::pair<std::string, int>> files_;
    std::map<std::string, bool> held_;
    std::map<std::string, int> count_;
};

// Processes replies (the scheduler's clock stays) until done holds, 5 s at most.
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

} // namespace content_test
