#pragma once

// A content site on a free loopback port for the book loading tests: the
// web API's "getBookDefinition.php" (by ISBN) and the site's files, each
// replaceable, answerable with another status or held until released.

#include "ContentTestSupport.h"

#include "../LoopbackSite.h"

#include <map>

namespace content_test {

using loopback::waitFor;

class BookSite : public loopback::LoopbackSite {
public:
    BookSite() {
        server().set_keep_alive_max_count(1);
        server().Get("/(.*)", [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
        start();
        installPlatform();
    }
    ~BookSite() { stop(); }

    std::string workingFolder() const { return storage() + "/" + TabletLocal::WORKING_FOLDER; }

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
        wakeWaiting();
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
    void answer(const httplib::Request& req, httplib::Response& res) {
        const std::string path = req.matches[1];
        const std::string key = path == "api/getBookDefinition.php" ? "def:" + req.get_param_value("isbn") : path;
        std::unique_lock lock(mutex_);
        ++count_[key];
        const bool released = waitForRelease(lock, [&] { return !held_[key]; });
        auto it = files_.find(key);
        if (!released || it == files_.end()) {
            res.status = 404;
            return;
        }
        res.status = it->second.second;
        res.set_content(it->second.first, "text/xml");
    }

    std::map<std::string, std::pair<std::string, int>> files_;
    std::map<std::string, bool> held_;
    std::map<std::string, int> count_;
};

} // namespace content_test
