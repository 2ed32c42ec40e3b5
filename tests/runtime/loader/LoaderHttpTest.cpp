/*
 * Drives Loader against real HTTP servers on the loopback address and checks which events it
 * sends, in which order and with what error text. Each PictureServer answers on its own thread,
 * while the loader's events are collected by an Outcome as the TestDriver waits for a condition.
 * An Outcome has to be attached before load is called so that no event is missed. The routes cover
 * pictures, redirects, slow and silent replies, and a query check.
 */
#include "runtime/app/Application.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/loader/Loader.h"
#include "runtime/loader/LoaderInfo.h"
#include "runtime/net/ErrorEvent.h"
#include "runtime/net/ProgressEvent.h"
#include "runtime/net/NetworkAccess.h"
#include "runtime/net/Request.h"
#include "runtime/net/TransferLimits.h"
#include "runtime/testing/TestDriver.h"

#include <QBuffer>
#include <QImage>

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace rt;

namespace {

// Solid blue, so any pixel can be checked against 0x0000FF, and PNG keeps that colour exactly.
std::string pngBytes(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A picture server on 127.0.0.1 and a free port, for the length of a test.
class PictureServer {
public:
    // The routes are registered before the listening thread starts, so no request can arrive ahead
    // of its handler. Handlers read port and otherPort when they are asked, which is why both may
    // be set later.
    PictureServer() : picture(pngBytes(64, 48)) {
        server.Get("/pic.png", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // Handlers run on the server's threads and may overlap, so the lock guards the
                // shared field.
                std::lock_guard lock(mutex);
                userAgent = req.get_header_value("User-Agent");
            }
            res.set_content(picture, "image/png");
        });
        // Takes the request and keeps quiet until the server goes.
        server.Get("/quiet.png", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            ++quietAsked;
            // wait_for gives up the lock while it waits, so quietRequests can read the counter and
            // the destructor can set closing. The ten seconds cap the wait in case nobody ever
            // signals.
            quiet.wait_for(lock, std::chrono::seconds(10), [this] { return closing; });
            res.set_content(picture, "image/png");
        });
        server.Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content(picture, "image/png");
        });
        server.Get("/same-site", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/pic.png"); });
        server.Get("/other-site", [this](const httplib::Request&, httplib::Response& res) {
            // Leads back to this same server, only under the name localhost instead of 127.0.0.1.
            // The refusal therefore rests on the host name and not on the port.
            res.set_redirect("http://localhost:" + std::to_string(port) + "/pic.png");
        });
        server.Get("/other-port", [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(otherPort); });
        server.Get("/other-scheme",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("ftp://127.0.0.1/pic.png"); });
        server.Get("/asked.png", [this](const httplib::Request& req, httplib::Response& res) {
            // The parameter is compared after decoding, so the space must have survived the trip
            // through the URL. Anything else gets status 400, which the test would see as a failed
            // load.
            if (req.get_param_value("page") == "p 1") res.set_content(picture, "image/png");
            else res.status = 400;
        });
        server.Get("/text", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        // One request per connection, so stopping never waits for idle ones.
        server.set_keep_alive_max_count(1);
        // Binding here and not on the thread means the port is known when the constructor returns,
        // so url() works at once.
        port = server.bind_to_any_port("127.0.0.1");
        // Bound already: connections wait in the backlog until the loop runs.
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~PictureServer() {
        {
            // Set under the lock so that a /quiet.png handler cannot check closing, miss the
            // notification and then sleep on. The handlers are released before the server stops,
            // which could otherwise wait up to ten seconds for them.
            std::lock_guard lock(mutex);
            closing = true;
        }
        quiet.notify_all();
        server.stop();
        // The thread uses the server member and has to end before the members are destroyed.
        // Destroying a std::thread that is still joinable would also terminate the program.
        thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    int quietRequests() {
        std::lock_guard lock(mutex);
        return quietAsked;
    }

    std::string picture;
    std::mutex mutex;
    std::condition_variable quiet;
    bool closing = false;
    int quietAsked = 0;
    std::string userAgent;
    // Where /other-port sends its requests: the same host on another port.
    std::string otherPort;
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

// Records what a loader announces. The listeners capture this, so an Outcome must not be moved and
// has to outlive every event sent to it.
struct Outcome {
    explicit Outcome(Loader& loader) {
        auto& info = *loader.contentLoaderInfo();
        for (const char* t : {LoaderInfo::INIT, LoaderInfo::COMPLETE, ErrorEvent::IO_ERROR,
                              ErrorEvent::SECURITY_ERROR})
            info.addEventListener(t, ListenerId{this, t}, [this](Event& e) {
                events.push_back(e.type());
                if (auto* err = e.as<ErrorEvent>()) text = err->text;
            });
        info.addEventListener(ProgressEvent::PROGRESS, ListenerId{this, "p"}, [this](Event& e) {
            auto* p = e.as<ProgressEvent>();
            lastLoaded = p->bytesLoaded;
            lastTotal = p->bytesTotal;
            ++progress;
        });
    }
    // "init" is followed by a further event, so it does not count as an end: {"init"} is still
    // running, {"init", "complete"} is done, and so is a lone error.
    bool ended() const { return !events.empty() && events.back() != "init"; }
    std::vector<std::string> events;
    std::string text;
    int progress = 0;
    std::int64_t lastLoaded = 0, lastTotal = 0;
};

} // namespace

TEST(LoaderHttp, LoadsAPictureWithProgressAndStatusErrors) {
    PictureServer server;
    PictureServer elsewhere;
    server.otherPort = elsewhere.url("/pic.png");
    TestDriver driver;
    // A redirect is followed only while scheme, host and port stay the same. Changing any one of
    // them ends in securityError, while a missing page or a reply that is no picture ends in
    // ioError.
    struct Case {
        std::string path;
        std::vector<std::string> expected;
    } cases[] = {
        {"/pic.png", {"init", "complete"}},
        {"/same-site", {"init", "complete"}},
        {"/missing.png", {"ioError"}},
        {"/text", {"ioError"}},
        {"/other-site", {"securityError"}},
        {"/other-port", {"securityError"}},
        {"/other-scheme", {"securityError"}},
    };
    for (const auto& c : cases) {
        auto loader = std::make_shared<Loader>();
        Outcome outcome(*loader);
        loader->load(server.url(c.path));
        ASSERT_TRUE(driver.waitUntil([&] { return outcome.ended(); })) << c.path;
        EXPECT_EQ(outcome.events, c.expected) << c.path << ": " << outcome.text;
        if (c.expected.back() == "complete") {
            EXPECT_GE(outcome.progress, 1);
            // The last progress event must report the whole picture, both as loaded and as total.
            EXPECT_EQ(outcome.lastLoaded, static_cast<std::int64_t>(server.picture.size()));
            EXPECT_EQ(outcome.lastTotal, static_cast<std::int64_t>(server.picture.size()));
            EXPECT_EQ(loader->contentLoaderInfo()->width(), 64);
            auto bitmap = std::dynamic_pointer_cast<Bitmap>(loader->content());
            ASSERT_NE(bitmap, nullptr);
            EXPECT_EQ(bitmap->bitmapData()->getPixel(1, 1), 0x0000FFu);
        } else {
            // Error texts must not give away the address that was asked.
            EXPECT_EQ(outcome.text.find("127.0.0.1"), std::string::npos) << outcome.text;
            EXPECT_EQ(loader->content(), nullptr);
        }
    }
    EXPECT_EQ(server.userAgent, NetworkAccess::userAgent());
    // Only the /pic.png handler fills userAgent, and that is where the redirect pointed. An empty
    // string shows that the refused redirect never sent a request.
    EXPECT_EQ(elsewhere.userAgent, "") << "the other port must not be asked";
}

TEST(LoaderHttp, APictureLoadIsBoundedInTimeAndSize) {
    PictureServer server;
    TestDriver driver;
    const auto size = static_cast<std::int64_t>(server.picture.size());
    struct Case {
        const char* path;
        std::optional<std::int64_t> sizeLimit;
        std::optional<std::int64_t> timeLimitMs;
        std::vector<std::string> expected;
        const char* text;
    } cases[] = {
        {"/pic.png", size, std::nullopt, {"init", "complete"}, ""},
        {"/pic.png", size - 1, std::nullopt, {"ioError"}, "I/O error: reply too large"},
        {"/quiet.png", std::nullopt, std::nullopt, {"ioError"}, "I/O error: timed out"},
        {"/quiet.png", std::nullopt, 3'000, {"ioError"}, "I/O error: timed out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto loader = std::make_shared<Loader>();
        Outcome outcome(*loader);
        Request request(server.url(c.path));
        request.sizeLimit = c.sizeLimit;
        request.timeLimitMs = c.timeLimitMs;
        // The server and its counter serve all cases, so the second quiet case starts at 1 and has
        // to wait for 2. Waiting for a non-zero count would pass before its request arrived.
        const int quietBefore = server.quietRequests();
        loader->load(request);
        if (std::string(c.path) == "/quiet.png") {
            // The clock is moved only once the server holds the request, so the timeout hits a
            // transfer in flight and not one still connecting.
            ASSERT_TRUE(driver.waitUntil([&] { return server.quietRequests() > quietBefore; }));
            const std::int64_t limit = c.timeLimitMs.value_or(TransferLimits::defaults().timeLimitMs);
            // Tests the edge from both sides: with a limit of 3000, nothing may happen at 2999 and
            // the load must fail at 3000. Without a limit in the request the default one applies.
            driver.advance(limit - 1);
            EXPECT_TRUE(outcome.events.empty());
            driver.advance(1);
        }
        ASSERT_TRUE(driver.waitUntil([&] { return outcome.ended(); }));
        EXPECT_EQ(outcome.events, c.expected) << outcome.text;
        if (*c.text) {
            EXPECT_EQ(outcome.text, c.text);
        }
    }
}

TEST(LoaderHttp, ARequestIsFetchedWithItsVariablesAsTheQuery) {
    PictureServer server;
    TestDriver driver;
    auto loader = std::make_shared<Loader>();
    Outcome outcome(*loader);
    // The server has only a GET handler for this path and looks at the query. The load can
    // complete only if the Post request goes out as a GET with its data in the URL.
    Request request(server.url("/asked.png"), Request::Method::Post);
    request.data.set("page", "p 1");
    loader->load(request);
    ASSERT_TRUE(driver.waitUntil([&] { return outcome.ended(); }));
    EXPECT_EQ(outcome.events, (std::vector<std::string>{"init", "complete"})) << outcome.text;
}

TEST(LoaderHttp, QuittingWaitsForAPictureInFlight) {
    PictureServer server;
    TestDriver driver;
    auto loader = std::make_shared<Loader>();
    Outcome outcome(*loader);
    loader->load(server.url("/slow.png"));
    // Called while the server still holds its reply back for 300 ms. The quit must be put off, not
    // dropped: it is not requested yet on the next line, but has to be within the 3000 ms after
    // it.
    Application::instance().quit();
    EXPECT_FALSE(driver.quitRequested());
    ASSERT_TRUE(driver.waitUntil([&] { return driver.quitRequested(); }, 3000));
    EXPECT_FALSE(outcome.events.empty()); // the reply came in before leaving
}

TEST(LoaderHttp, StatusIsInTheErrorText) {
    PictureServer server;
    TestDriver driver;
    auto loader = std::make_shared<Loader>();
    Outcome outcome(*loader);
    // No route matches this path, so the server answers 404 by itself.
    loader->load(server.url("/missing.png"));
    ASSERT_TRUE(driver.waitUntil([&] { return outcome.ended(); }));
    EXPECT_NE(outcome.text.find("404"), std::string::npos) << outcome.text;
}

TEST(LoaderHttp, ClosingOrReleasingALoadInFlightAnnouncesNothing) {
    PictureServer server;
    TestDriver driver;
    auto closed = std::make_shared<Loader>();
    Outcome closedOutcome(*closed);
    closed->load(server.url("/slow.png"));
    auto released = std::make_shared<Loader>();
    // Keeps the LoaderInfo and its listeners alive after the loader is gone. Without it a late
    // event would have nowhere to go, and the silence would prove nothing.
    auto releasedInfo = released->contentLoaderInfo();
    Outcome releasedOutcome(*released);
    released->load(server.url("/slow.png"));
    // Started last on the same slow path. Once it has ended, replies to the other two have had
    // their chance to arrive, which gives their silence a meaning.
    auto control = std::make_shared<Loader>();
    Outcome controlOutcome(*control);
    control->load(server.url("/slow.png"));

    // The condition never holds, so this just keeps the driver running for 50 ms. That lets the
    // requests get under way, well before the server's 300 ms are over.
    driver.waitUntil([] { return false; }, 50);
    closed->close();
    released.reset();
    ASSERT_TRUE(driver.waitUntil([&] { return controlOutcome.ended(); }));
    // A little more time for stragglers, in case an answer to the closed or released load comes in
    // after the control's.
    driver.waitUntil([] { return false; }, 100);
    EXPECT_EQ(controlOutcome.events, (std::vector<std::string>{"init", "complete"}));
    EXPECT_TRUE(closedOutcome.events.empty());
    EXPECT_TRUE(releasedOutcome.events.empty());
    EXPECT_EQ(closed->content(), nullptr);
}
