/*
 * Runs a small web server that answers metadata requests from a table keyed by ISBN, and reads
 * saves back from a fake transport. The test and the server's handler share four maps under one
 * mutex: the test sets, holds and releases, while the handler counts, waits and replies. An ISBN
 * has to be held before its request arrives, or the request goes straight through. A request
 * counted by requests() but not yet by answered() is still waiting.
 */
#pragma once

// A loopback web API answering "loadBookMetadata.php" per ISBN (a reply, a
// status, or held until released) for the profile tests, and the tablet
// platform in `local` pointing at it in an open login session, whose uploads
// go to a transport that keeps them unanswered.

#include "../app/FakeTransport.h"
#include "../content/ContentTestSupport.h"

#include "../LoopbackSite.h"

#include <map>
#include <vector>

namespace profile_test {

using loopback::waitFor;

class ProfileSite : public loopback::LoopbackSite {
public:
    ProfileSite() {
        server().set_keep_alive_max_count(1);
        server().Post("/api/loadBookMetadata.php", [this](const httplib::Request& req, httplib::Response& res) {
            httplib::Params form;
            httplib::detail::parse_query_text(req.body, form);
            auto isbn = form.find("isbn");
            answer(isbn == form.end() ? "" : isbn->second, res);
        });
        start();
        installPlatform([this](TabletLocal::Options& options) { options.transport = transport; });
    }
    // Stopping has to happen in this body, because the handler uses the maps and they are
    // destroyed right after it.
    ~ProfileSite() { stop(); }

    // The handler looks the reply up after its wait, so a reply set while a request is held is the
    // one that goes out.
    void set(const std::string& isbn, std::string reply, int status = 200) {
        std::lock_guard lock(mutex_);
        replies_[isbn] = {std::move(reply), status};
    }
    void hold(const std::string& isbn) {
        std::lock_guard lock(mutex_);
        held_[isbn] = true;
    }
    // The lock is dropped before the wake-up, so a woken handler can take the mutex without
    // waiting for this call.
    void release(const std::string& isbn) {
        {
            std::lock_guard lock(mutex_);
            held_[isbn] = false;
        }
        wakeWaiting();
    }
    void releaseAll() {
        {
            std::lock_guard lock(mutex_);
            held_.clear();
        }
        wakeWaiting();
    }
    int requests(const std::string& isbn) const {
        std::lock_guard lock(mutex_);
        auto it = count_.find(isbn);
        return it == count_.end() ? 0 : it->second;
    }
    // Rises when the response has been filled in, which is just before the server sends it.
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

private:
    void answer(const std::string& isbn, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        ++count_[isbn];
        // held_[isbn] adds a false entry for an ISBN nobody held, so that request passes at once.
        // A wait that ends without a release gives 503, and an ISBN with no reply set gives 200
        // with an empty body.
        const bool released = waitForRelease(lock, [&] { return !held_[isbn]; });
        auto it = replies_.find(isbn);
        res.status = !released ? 503 : it == replies_.end() ? 200 : it->second.second;
        res.set_content(it == replies_.end() ? "" : it->second.first, "text/xml");
        ++answered_[isbn];
    }

    std::map<std::string, std::pair<std::string, int>> replies_;
    std::map<std::string, bool> held_;
    std::map<std::string, int> count_;
    std::map<std::string, int> answered_;
};

} // namespace profile_test
