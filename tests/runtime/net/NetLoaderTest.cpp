/*
 * Drives NetLoader against real HTTP servers on this machine and compares what was announced with
 * what the servers saw. The test thread runs Qt's events through waitFor(), while handlers run on
 * server threads and can be held at a Gate, which makes "in flight" a state a test can rely on.
 * Requests are found again by taking seenCount() before a load and using it as an index
 * afterwards. The second server exists to prove that refused redirects never reach it.
 */
#include "HttpTestServer.h"
#include "LoadRecorder.h"

#include "runtime/core/Scheduler.h"
#include "runtime/net/ErrorEvent.h"
#include "runtime/net/HTTPStatusEvent.h"
#include "runtime/net/NetLoader.h"
#include "runtime/net/NetworkAccess.h"
#include "runtime/net/ProgressEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>

using rt::NetLoader;
using rt::Request;

namespace {

// Each repeat adds the 256 byte values in order, so allBytes(64) has 16384 bytes. Zeros and line
// ends are among them, which would expose any treatment as text.
std::string allBytes(int repeat) {
    std::string out;
    for (int r = 0; r < repeat; ++r)
        for (int b = 0; b < 256; ++b) out += static_cast<char>(b);
    return out;
}

// A door the server's handlers wait at until the test opens it.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    // Only ever counts up, also after handlers have left, so a test that reuses the gate compares
    // with an earlier count.
    int arrived = 0;

    void arriveAndWait() {
        std::unique_lock lock(mutex);
        ++arrived;
        cv.notify_all();
        // Waiting releases the mutex, so further handlers can arrive meanwhile. An open door lets
        // a handler through at once, and the five seconds keep a failed test from holding the
        // server forever.
        cv.wait_for(lock, std::chrono::seconds(5), [&] { return open; });
    }
    // Waits until n handlers stand at the door.
    void waitForArrivals(int n) {
        std::unique_lock lock(mutex);
        cv.wait_for(lock, std::chrono::seconds(5), [&] { return arrived >= n; });
    }
    int arrivals() {
        std::lock_guard lock(mutex);
        return arrived;
    }
    // The door stays open for later arrivals until a test sets open back to false.
    void openDoor() {
        std::lock_guard lock(mutex);
        open = true;
        cv.notify_all();
    }
};

class NetLoaderTest : public ::testing::Test {
protected:
    // Routes are added before each server starts. The addresses of both servers are already known,
    // since their ports were bound when they were constructed.
    void SetUp() override {
        rt::Scheduler::instance().resetManual();
        http.get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("h\xC3\xA9llo w\xC3\xB6rld", "text/plain; charset=utf-8");
        });
        http.get("/bom", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("\xEF\xBB\xBF<a/>", "text/xml");
        });
        http.get("/binary", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(allBytes(64), "application/octet-stream");
        });
        http.get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
        // The pattern takes any path that begins with "/echo". The reply hardly matters here;
        // tests look at the request the server recorded.
        http.get(R"(/echo.*)",
                 [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
        http.post(R"(/echo.*)",
                  [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
        // The digits in the path choose the status, so "/status/404" answers 404. The body is
        // there to show that it does not get through.
        http.get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("server's own error page", "text/plain");
        });
        http.get("/redirect-same", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        http.get("/redirect-other", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://localhost:" + std::to_string(http.port()) + "/text");
        });
        // The same host, another port: another server, which the password must not reach.
        http.get("/init.php", [this](const httplib::Request& req, httplib::Response& res) {
            // The password is copied into the target, so following this redirect would hand it to
            // the other server.
            res.set_redirect(elsewhere.url("/init.php?userID=u&password=" + req.get_param_value("password")));
        });
        http.get("/redirect-ftp",
                 [](const httplib::Request&, httplib::Response& res) { res.set_redirect("ftp://127.0.0.1/text"); });
        http.get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            gate.arriveAndWait();
            res.set_content("late", "text/plain");
        });
        http.get("/together", [this](const httplib::Request& req, httplib::Response& res) {
            // Holds each request until the door opens. The number in the reply then shows whether
            // each loader received its own answer.
            gate.arriveAndWait();
            res.set_content("reply " + req.get_param_value("n"), "text/plain");
        });
        http.start();
        // Answers any GET, so a redirect followed by mistake would succeed and be counted instead
        // of failing for some other reason.
        elsewhere.get(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
        elsewhere.start();
    }
    // Lets handlers that still wait return at once. Otherwise stopping the server could take until
    // their five seconds are over.
    void TearDown() override { gate.openDoor(); }

    // Declared before the servers and so destroyed after them: their threads are joined while the
    // gate they use still exists.
    Gate gate;
    HttpTestServer http;
    HttpTestServer elsewhere;
};

TEST_F(NetLoaderTest, TextReplyIsAnnouncedLaterWithStatusThenCompletion) {
    NetLoader loader;
    LoadRecorder rec(loader);
    loader.load(Request(http.url("/text")));
    EXPECT_TRUE(rec.events.empty()) << "nothing may be announced inside load()";
    EXPECT_TRUE(loader.isLoading());

    ASSERT_TRUE(waitFor([&] { return rec.finished(); }));
    EXPECT_EQ(rec.outcome(), (std::vector<std::string>{"httpStatus", "complete"}));
    EXPECT_EQ(rec.last("httpStatus")->as<rt::HTTPStatusEvent>()->status, 200);
    EXPECT_EQ(loader.data(), "h\xC3\xA9llo w\xC3\xB6rld");
    EXPECT_EQ(loader.httpStatus(), 200);
    // Counts bytes, not characters: the text has 11 characters, but two of them take two bytes in
    // UTF-8, which makes 13.
    EXPECT_EQ(loader.bytesLoaded(), static_cast<std::int64_t>(loader.data().size()));
    EXPECT_FALSE(loader.isLoading());
}

TEST_F(NetLoaderTest, BinaryRepliesKeepEveryByteAndTextDropsOnlyTheByteOrderMark) {
    struct Case {
        // The same "/bom" reply is read both ways. Binary keeps all 7 bytes, while Text drops the
        // 3 bytes of the mark and leaves the 4 of "<a/>".
        const char* path;
        NetLoader::DataFormat format;
        std::string expected;
    } cases[] = {
        {"/binary", NetLoader::DataFormat::Binary, allBytes(64)},
        {"/bom", NetLoader::DataFormat::Binary, "\xEF\xBB\xBF<a/>"},
        {"/bom", NetLoader::DataFormat::Text, "<a/>"},
        {"/empty", NetLoader::DataFormat::Binary, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        NetLoader loader(c.format);
        LoadRecorder rec(loader);
        loader.load(Request(http.url(c.path)));
        ASSERT_TRUE(waitFor([&] { return rec.finished(); }));
        // Fatal, because the data checked below means nothing unless the load completed.
        ASSERT_EQ(rec.count("complete"), 1);
        EXPECT_EQ(loader.data(), c.expected);
        EXPECT_EQ(loader.bytes().length(), c.expected.size());
    }
}

TEST_F(NetLoaderTest, ProgressReportsBytesOfTheReply) {
    NetLoader loader(NetLoader::DataFormat::Binary);
    LoadRecorder rec(loader);
    loader.load(Request(http.url("/binary")));
    ASSERT_TRUE(waitFor([&] { return rec.finished(); }));
    // How many notices a reply brings is left open. Only the last one is fixed: all 16384 bytes
    // loaded, out of the same total.
    ASSERT_GE(rec.count("progress"), 1);
    auto* last = rec.last("progress")->as<rt::ProgressEvent>();
    EXPECT_EQ(last->bytesLoaded, 256 * 64);
    EXPECT_EQ(last->bytesTotal, 256 * 64);
}

TEST_F(NetLoaderTest, FormVariablesArriveAsTypedInQueryAndBody) {
    // The values contain the characters that separate or escape form data. Sent without escaping,
    // "a+b&c=d" would be split at "&" and its "+" read as a space.
    const std::vector<std::pair<std::string, std::string>> values = {{"password", "a+b&c=d"},
                                                                     {"userID", "first last"},
                                                                     {"name", "J\xC3\xBCrgen \xE6\x97\xA5\xE6\x9C\xAC"},
                                                                     {"empty", ""},
                                                                     {"odd name", "100%"}};
    for (auto method : {Request::Method::Get, Request::Method::Post}) {
        SCOPED_TRACE(method == Request::Method::Get ? "GET" : "POST");
        Request r(http.url("/echo"), method);
        for (const auto& [k, v] : values) r.data.set(k, v);
        NetLoader loader;
        LoadRecorder rec(loader);
        const auto before = http.seenCount();
        loader.load(r);
        ASSERT_TRUE(waitFor([&] { return rec.finished(); }));
        ASSERT_EQ(rec.count("complete"), 1);
        // The count taken before the load is the index of this request in the server's list.
        const auto seen = http.seen().at(before);
        EXPECT_EQ(seen.method, method == Request::Method::Get ? "GET" : "POST");
        // The server has already decoded these values, so equality shows that escaping and
        // decoding cancel out, for the query and for the body.
        for (const auto& [k, v] : values) {
            auto it = seen.params.find(k);
            ASSERT_NE(it, seen.params.end()) << k;
            EXPECT_EQ(it->second, v) << k;
        }
        // With POST the variables travel in the body alone, so the target has to stay without a
        // query.
        if (method == Request::Method::Post) {
            EXPECT_EQ(seen.target, "/echo");
            auto type = seen.headers.find("Content-Type");
            ASSERT_NE(type, seen.headers.end());
            EXPECT_EQ(type->second, "application/x-www-form-urlencoded");
        }
    }
}

TEST_F(NetLoaderTest, BuiltQueryIsSentUnchanged) {
    // Escapes, "+" and the characters that URI encoding keeps, in their order
    // (all but "?", which the test server refuses inside a query).
    const std::string query = "sessionID=a+b%20c&type=publish&dataID=x%C3%A9%20y;/:@&=+$,!~*'()&isbn=978-4";
    NetLoader loader;
    LoadRecorder rec(loader);
    const auto before = http.seenCount();
    loader.load(Request(http.url("/echo/loadPageBinaryData.php?" + query)));
    ASSERT_TRUE(waitFor([&] { return rec.finished(); }));
    ASSERT_EQ(rec.count("complete"), 1) << loader.error().text();
    // The target is compared as it was sent, before any decoding. Escaping it a second time would
    // turn "%20" into "%2520" and show here.
    EXPECT_EQ(http.seen().at(before).target, "/echo/loadPageBinaryData.php?" + query);
}

TEST_F(NetLoaderTest, GetVariablesJoinAnExistingQueryAndPostCarriesQueryAndBodyAtOnce) {
    Request get(http.url("/echo?sessionID=s1&type=themes"));
    // Joined to the existing query with "&", and the space is sent as "%20" rather than "+".
    get.data.set("style", "a b");
    Request post(http.url("/echo?sessionID=s1&dataID=x%20y"), Request::Method::Post);
    post.data.set("sessionID", "s1");
    // The value is the literal text "x%20y", so its percent sign is escaped and the body carries
    // "x%2520y". The same characters in the address are already escaped and stay as they are.
    post.data.set("dataID", "x%20y");

    const auto before = http.seenCount();
    NetLoader a, b;
    LoadRecorder ra(a), rb(b);
    a.load(get);
    // The first load ends before the second begins, which fixes their order in the server's list
    // as before and before + 1.
    ASSERT_TRUE(waitFor([&] { return ra.finished(); }));
    b.load(post);
    ASSERT_TRUE(waitFor([&] { return rb.finished(); }));
    const auto seen = http.seen();
    EXPECT_EQ(seen.at(before).target, "/echo?sessionID=s1&type=themes&style=a%20b");
    EXPECT_EQ(seen.at(before + 1).target, "/echo?sessionID=s1&dataID=x%20y");
    EXPECT_EQ(seen.at(before + 1).body, "sessionID=s1&dataID=x%2520y");
}

TEST_F(NetLoaderTest, RawPostBodyArrivesByteForByteWithUploadProgress) {
    Request r(http.url("/echo/raw"), Request::Method::Post);
    // 300 times 256 bytes and a line end, 76802 in all. The line end at the close would reveal any
    // trimming.
    r.body = allBytes(300) + "\r\n";
    NetLoader loader;
    LoadRecorder rec(loader);
    const auto before = http.seenCount();
    loader.load(r);
    ASSERT_TRUE(waitFor([&] { return rec.finished(); }));
    ASSERT_EQ(rec.count("complete"), 1) << loader.error().text();
    const auto seen = http.seen().at(before);
    EXPECT_EQ(seen.body, *r.body);
    // The request sets no content type of its own, so the default for a raw body is expected.
    EXPECT_EQ(seen.headers.find("Content-Type")->second, "application/octet-stream");

    ASSERT_GE(rec.count("uploadProgress"), 1);
    // The last notice must cover the body alone: the counts equal its size, with no header bytes
    // added.
    auto* up = rec.last("uploadProgress")->as<rt::ProgressEvent>();
    EXPECT_EQ(up->bytesLoaded, static_cast<std::int64_t>(r.body->size()));
    EXPECT_EQ(up->bytesTotal, static_cast<std::int64_t>(r.body->size()));
}

TEST_F(NetLoaderTest, MultipartBodyKeepsItsContentTypeAndHeaders) {
    Request r(http.url("/echo/savePageBinaryData.php"), Request::Method::Post);
    // Two parts, a short field and a file of 1024 bytes. The file holds each byte value, line ends
    // included, so only the boundary may end it.
    r.body =
        "--b\r\nContent-Disposition: form-data; name=\"isbn\"\r\n\r\n978\r\n"
        "--b\r\nContent-Disposition: form-data; name=\"dataFile\"; filename=\"drawing\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n" +
        allBytes(4) + "\r\n\r\n--b--\r\n"; // the test server's parser wants the last line end
    // Replaces the default type. The server needs this boundary to split the body, so a changed
    // header would also lose the parts.
    r.contentType = "multipart/form-data; boundary=b";
    r.headers = {{"Cache-Control", "no-cache"}};
    NetLoader loader;
    LoadRecorder rec(loader);
    const auto before = http.seenCount();
    loader.load(r);
    ASSERT_TRUE(waitFor([&] { return rec.finished(); }));
    ASSERT_EQ(rec.count("complete"), 1) << loader.error().text();
    const auto seen = http.seen().at(before);
    EXPECT_EQ(seen.headers.find("Content-Type")->second, "multipart/form-data; boundary=b");
    ASSERT_NE(seen.headers.find("Cache-Control"), seen.headers.end());
    EXPECT_EQ(seen.headers.find("Cache-Control")->second, "no-cache");
    ASSERT_EQ(seen.files.count("dataFile"), 1u);
    // Two line ends stand before the closing boundary. The second belongs to the boundary, so the
    // first remains part of the file's content.
    EXPECT_EQ(seen.files.find("dataFile")->second.content, allBytes(4) + "\r\n");
    EXPECT_EQ(seen.files.find("isbn")->second.content, "978");
}

TEST_F(NetLoaderTest, StatusOutside2xxIsAnIoErrorWithoutTheBody) {
    // 204 is the counterexample: it has no content but lies within 2xx, so it completes.
    for (int status : {404, 500, 403, 204}) {
        SCOPED_TRACE(status);
        NetLoader loader;
        LoadRecorder rec(loader);
        // The query carries a value that must not appear in the error. The exact comparison of the
        // text below makes sure of that.
        loader.load(Request(http.url("/status/" + std::to_string(status) + "?sessionID=secret")));
        ASSERT_TRUE(waitFor([&] { return rec.finished(); }));
        if (status == 204) {
            EXPECT_EQ(rec.outcome(), (std::vector<std::string>{"httpStatus", "complete"}));
            continue;
        }
        // The status is announced even when it is a failure, and the error follows it.
        EXPECT_EQ(rec.outcome(), (std::vector<std::string>{"httpStatus", "ioError"}));
        EXPECT_EQ(rec.count("progress"), 0) << "a failed status's body must not show as progress";
        auto* e = rec.last("ioError")->as<rt::ErrorEvent>();
        EXPECT_EQ(e->text, "I/O error: HTTP status " + std::to_string(status));
        EXPECT_EQ(e->status, status);
        // errorID tells the kind of failure, the same for 404 and 500, while status holds the
        // number itself.
        EXPECT_EQ(e->errorID, static_cast<int>(rt::NetError::Kind::HttpStatus));
        EXPECT_TRUE(loader.data().empty());
    }
}

TEST_F(NetLoaderTest, RefusedConnectionIsAnIoErrorThatNamesNoAddress) {
    NetLoader loader;
    LoadRecorder rec(loader);
    const int port = HttpTestServer::closedPort();
    loader.load(Request("http://127.0.0.1:" + std::to_string(port) + "/init.php?userID=u&password=pw"));
    ASSERT_TRUE(waitFor([&] { return rec.finished(); }));
    // No "httpStatus" comes first, because without a connection there is no reply to take a status
    // from.
    EXPECT_EQ(rec.outcome(), (std::vector<std::string>{"ioError"}));
    auto* e = rec.last("ioError")->as<rt::ErrorEvent>();
    EXPECT_EQ(e->text, "I/O error: connection refused");
    EXPECT_EQ(loader.error().kind, rt::NetError::Kind::ConnectionRefused);
}

TEST_F(NetLoaderTest, RefusedSchemesAreSecurityErrorsAnnouncedLater) {
    for (const char* address : {"ftp://127.0.0.1/x", "javascript:alert(1)", "data:text/plain,hi", "C:\\config\\x.xml",
                                "mailto:a@b.c", "http://"}) {
        SCOPED_TRACE(address);
        NetLoader loader;
        LoadRecorder rec(loader);
        loader.load(Request(address));
        EXPECT_TRUE(rec.events.empty());
        // A refused request counts as in flight until its error has been announced, and is gone
        // from the count afterwards.
        EXPECT_EQ(NetLoader::inFlight(), 1);
        ASSERT_TRUE(waitFor([&] { return rec.finished(); }));
        EXPECT_EQ(rec.outcome(), (std::vector<std::string>{"securityError"}));
        EXPECT_TRUE(rec.last("securityError")->as<rt::ErrorEvent>()->text.starts_with("Security error: "));
        EXPECT_EQ(NetLoader::inFlight(), 0);
    }
}

TEST_F(NetLoaderTest, RedirectsAreFollowedOnTheSameOriginOnly) {
    struct Case {
        const char* path;
        const char* outcome;
    } cases[] = {{"/redirect-same", "complete"},
                 {"/redirect-other", "securityError"},
                 {"/init.php?userID=u&password=secret", "securityError"},
                 {"/redirect-ftp", "securityError"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        NetLoader loader;
        LoadRecorder rec(loader);
        const auto before = http.seenCount();
        loader.load(Request(http.url(c.path)));
        ASSERT_TRUE(waitFor([&] { return rec.finished(); }));
        ASSERT_FALSE(rec.outcome().empty());
        // Only the last event is fixed here, so a status announced before the end is allowed.
        EXPECT_EQ(rec.outcome().back(), c.outcome);
        EXPECT_EQ(rec.count(c.outcome), 1);
        if (std::string(c.outcome) == "complete") {
            EXPECT_EQ(loader.data(), "h\xC3\xA9llo w\xC3\xB6rld");
        } else {
            EXPECT_EQ(loader.error().kind, rt::NetError::Kind::RedirectRefused);
            // Catches "/redirect-other" in particular, since its target is this same server and a
            // followed redirect would add a second request.
            EXPECT_EQ(http.seenCount(), before + 1) << "the refused target must not be asked";
            EXPECT_EQ(elsewhere.seenCount(), 0u) << "another port of the host must not be asked";
        }
    }
}

TEST_F(NetLoaderTest, AReplyAfterCloseOrDestructionAnnouncesNothing) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "closed");
        auto loader = std::make_shared<NetLoader>();
        LoadRecorder rec(*loader);
        // The gate keeps counting across both passes, so the second pass needs its own starting
        // point.
        const int arrivedBefore = gate.arrivals();
        loader->load(Request(http.url("/slow")));
        // Goes on only when the server is holding the request, so the loader is ended while a
        // reply is really due.
        ASSERT_TRUE(waitFor([&] { return gate.arrivals() > arrivedBefore; }));
        EXPECT_EQ(NetLoader::inFlight(), 1);
        if (destroy)
            loader.reset();
        else
            loader->close();
        EXPECT_EQ(NetLoader::inFlight(), 0);
        // Opened only after the loader was closed or destroyed, so the reply arrives with no one
        // waiting for it.
        gate.openDoor();
        settle(150);
        EXPECT_TRUE(rec.events.empty());
        if (!destroy) {
            EXPECT_FALSE(loader->isLoading());
        }
        std::lock_guard lock(gate.mutex);
        // Closes the door for the next pass, which would otherwise be answered at once. The time
        // spent settling lets the first handler through before that.
        gate.open = false;
    }
}

TEST_F(NetLoaderTest, SeveralRequestsAreInFlightAtOnce) {
    constexpr int kCount = 4;
    int idleCalls = 0;
    // Counts how often the network falls idle. Four overlapping requests should give one call at
    // the end, not one for each.
    const auto idle = rt::NetworkAccess::addIdleCallback([&] { ++idleCalls; });
    std::vector<std::unique_ptr<NetLoader>> loaders;
    std::vector<std::unique_ptr<LoadRecorder>> recs;
    for (int i = 0; i < kCount; ++i) {
        loaders.push_back(std::make_unique<NetLoader>());
        recs.push_back(std::make_unique<LoadRecorder>(*loaders.back()));
        loaders.back()->load(Request(http.url("/together?n=" + std::to_string(i))));
    }
    EXPECT_EQ(NetLoader::inFlight(), kCount);
    // Every request reaches the server before any is answered.
    ASSERT_TRUE(waitFor([&] { return gate.arrivals() == kCount; }));
    EXPECT_EQ(NetLoader::inFlight(), kCount);
    gate.openDoor();
    ASSERT_TRUE(waitFor([&] { return std::all_of(recs.begin(), recs.end(), [](auto& r) { return r->finished(); }); }));
    // The replies may finish in any order. Each loader must still hold the one with its own
    // number.
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(loaders[i]->data(), "reply " + std::to_string(i));
    EXPECT_EQ(NetLoader::inFlight(), 0);
    EXPECT_EQ(idleCalls, 1);
    // The callback refers to a local counter, so it has to go before this function returns.
    rt::NetworkAccess::removeIdleCallback(idle);
}

TEST_F(NetLoaderTest, ListenersMayLoadAgainOrReleaseTheLoaderWhileItAnnounces) {
    // A new load from the completion handler runs to its own end.
    NetLoader again(NetLoader::DataFormat::Binary);
    int completions = 0;
    again.addEventListener("complete", rt::ListenerId{this, "again"}, [&](rt::Event&) {
        // Only the first completion starts another load; without the condition this would go on
        // without end. The second load uses the same loader from inside its own announcement.
        if (++completions == 1) again.load(Request(http.url("/binary")));
    });
    again.load(Request(http.url("/text")));
    ASSERT_TRUE(waitFor([&] { return completions == 2; }));
    EXPECT_EQ(again.data(), allBytes(64));

    // Closing at "httpStatus" ends it quietly.
    NetLoader closing;
    // The recorder is attached before the closing listener is added, and it must still note the
    // "httpStatus" during which the loader closes.
    LoadRecorder closingRec(closing);
    closing.addEventListener("httpStatus", rt::ListenerId{this, "close"}, [&](rt::Event&) { closing.close(); });
    closing.load(Request(http.url("/text")));
    ASSERT_TRUE(waitFor([&] { return closingRec.count("httpStatus") == 1; }));
    // Leaves time for the body to arrive, so that a "complete" sent in spite of the closing would
    // be recorded.
    settle(50);
    EXPECT_EQ(closingRec.outcome(), std::vector<std::string>{"httpStatus"});
    EXPECT_TRUE(closing.data().empty());

    // Releasing the last owner at "httpStatus" ends it quietly.
    auto owned = std::make_shared<NetLoader>();
    // Tells when the loader is really gone without keeping it alive.
    std::weak_ptr<NetLoader> weak = owned;
    int after = 0;
    // Clears the only owning pointer while the loader is still announcing, so the loader must get
    // through the rest of that announcement without relying on its owner.
    owned->addEventListener("httpStatus", rt::ListenerId{this, "release"}, [&](rt::Event&) { owned.reset(); });
    owned->addEventListener("complete", rt::ListenerId{this, "after"}, [&](rt::Event&) { ++after; });
    owned->load(Request(http.url("/text")));
    ASSERT_TRUE(waitFor([&] { return weak.expired(); }));
    settle(50);
    EXPECT_EQ(after, 0);
    // A loader released in the middle of its reply must also leave the count of requests in
    // flight.
    EXPECT_EQ(NetLoader::inFlight(), 0);
}

} // namespace
