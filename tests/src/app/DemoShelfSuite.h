#pragma once

// Shared by the end-to-end suites that start on the bookshelf: the demo
// account signed in on the suite's demo server (directly or through a relay),
// the start-up run to its first screen, frames driven until something
// holds (page loads and downloads step on them), and the server as another
// device of the same user sees it.

#include "CoreTestSite.h"
#include "DemoServerProcess.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <string>

namespace reader_test {

inline const std::string DEMO_USER = "demo";
inline const std::string DEMO_PASSWORD = "demo-reader";
// The start-up steps' time limit in these suites.
constexpr std::int64_t LIMIT_MS = 5000;

// The server as another device of the same user sees it: signed in on its
// own, it reads and writes profiles and files straight from the server.
class Device {
public:
    explicit Device(const std::string& siteRoot) : client_(siteRoot.substr(0, siteRoot.size() - 1)) {
        client_.set_connection_timeout(2, 0);
        client_.set_read_timeout(2, 0);
        auto reply = client_.Get("/api/init.php?userID=" + DEMO_USER + "&password=" + DEMO_PASSWORD);
        const std::string body = reply && reply->status == 200 ? reply->body : "";
        const size_t from = body.find("<sessionID>");
        if (from != std::string::npos)
            sessionID_ = body.substr(from + 11, body.find("</sessionID>") - from - 11);
    }
    bool signedIn() const { return !sessionID_.empty(); }
    bool saveProfile(const std::string& isbn, const std::string& profile) {
        auto reply = client_.Post("/api/saveBookMetadata.php", httplib::Params{{"isbn", isbn},
                                                                             {"dataID", ".metadata"},
                                                                             {"profile", profile},
                                                                             {"sessionID", sessionID_}});
        return reply && reply->body.find("<success>1</success>") != std::string::npos;
    }
    std::string profile(const std::string& isbn) {
        auto reply = client_.Post("/api/loadBookMetadata.php",
                                  httplib::Params{{"isbn", isbn}, {"dataID", ".metadata"}, {"sessionID", sessionID_}});
        return reply ? reply->body : "<no reply>";
    }
    std::string file(const std::string& path) {
        auto reply = client_.Get("/" + path);
        return reply && reply->status == 200 ? reply->body : "<no file>";
    }

private:
    httplib::Client client_;
    std::string sessionID_;
};

template <class Suite>
class DemoShelfSuite : public DemoServerSuite<Suite> {
protected:
    void SetUp() override { DemoServerSuite<Suite>::requireServer(); }

    // Signs in and runs the start-up to its first screen.
    static void startUp(core_test::StartUp& s) {
        s.signIn(DEMO_USER, DEMO_PASSWORD);
        ASSERT_TRUE(s.waitFor([&] { return s.chainLoaded(); }, 30000)) << ::testing::PrintToString(s.logLines());
        ASSERT_TRUE(s.runToReader());
        s.driver.runFrames(3);
    }
    // Frames go on, 17 ms each, until done holds.
    static bool runUntil(core_test::StartUp& s, const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            s.driver.advance(17);
            s.waitFor(done, 10);
        }
        return done();
    }
};

} // namespace reader_test
