// Every load ends: a server that goes quiet or a reply without end is cut off
// by the loader's limits, on the scheduler's clock and at the size limit.
#include "HttpTestServer.h"
#include "LoadRecorder.h"

#include "runtime/core/Scheduler.h"
#include "runtime/net/ErrorEvent.h"
#include "runtime/net/NetLoader.h"
#include "runtime/net/TransferLimits.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>

using rt::NetError;
using rt::NetLoader;
using rt::Request;

namespace {

constexpr std::int64_t MiB = 1024 * 1024;

// Lets a server handler go on one step at a time; every wait is bounded.
struct Tap {
    std::mutex mutex;
    std::condition_variable cv;
    // Steps below this number may pass: allow(1) stores 2, which lets a handler at step 0 or 1 go
    // on.
    int allowed = 0;
    // The highest step a handler has stood at. It starts at 0, so it cannot tell a handler at step
    // 0 from no handler at all.
    int reached = 0;
    bool closed = false;

    // The handler stands at step `step` until the test allows it.
    bool waitAt(int step) {
        std::unique_lock lock(mutex);
        reached = std::max(reached, step);
        cv.notify_all();
        // False means that ten seconds passed or the tap was closed, and a handler that checks it
        // gives up its reply. The lock is released during the wait, so the test can call allow
        // meanwhile.
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return closed || allowed > step; }) && !closed;
    }
    void allow(int step) {
        std::lock_guard lock(mutex);
        // The maximum keeps a late call for a lower step from taking back a permission already
        // given.
        allowed = std::max(allowed, step + 1);
        cv.notify_all();
    }
    int reachedStep() {
        std::lock_guard lock(mutex);
        return reached;
    }
    // Every step waits again.
    void reset() {
        std::lock_guard lock(mutex);
        allowed = reached = 0;
    }
    void close() {
        std::lock_guard lock(mutex);
        // Closing is final, as reset leaves this flag alone. Waiting handlers wake at once and get
        // false.
        closed = true;
        cv.notify_all();
    }
};

// An endless reply as a hostile server sends it; it stops only when the
// client goes, or at a bound of its own so that the test ends either way.
struct Stream {
    // The counters are atomic because the provider runs on a server thread while the test reads
    // them on its own.
    std::atomic<std::int64_t> written{0};
    std::atomic<bool> clientLeft{false};
    std::atomic<bool> ended{false};
    static constexpr std::int64_t OWN_BOUND = 1024 * MiB;

    httplib::ContentProviderWithoutLength provider() {
        // The lambda keeps a pointer to this Stream, so the Stream has to outlive the reply it
        // feeds.
        return [this](std::size_t, httplib::DataSink& sink) {
            static const std::string chunk(64 * 1024, 'x');
            if (written >= OWN_BOUND) {
                ended = true;
                sink.done();
                return true;
            }
            // A failed write is how the server learns that the client is gone. The flag clientLeft
            // is set before ended, so a test that has seen ended can read clientLeft as settled.
            if (!sink.write(chunk.data(), chunk.size())) {
                clientLeft = true;
                ended = true;
                return false;
            }
            written += static_cast<std::int64_t>(chunk.size());
            return true;
        };
    }
};

class TransferLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::Scheduler::instance().resetManual();
        // The defaults are shared by later tests too, so they are kept here and put back in
        // TearDown.
        saved = rt::TransferLimits::defaults();
        http.get("/quiet", [this](const httplib::Request&, httplib::Response& res) {
            tap.waitAt(0);
            res.set_content("late", "text/plain");
        });
        http.post("/quiet", [this](const httplib::Request&, httplib::Response& res) {
            tap.waitAt(0);
            res.set_content("late", "text/plain");
        });
        // Three drops of data with a pause before each of the last two (not
        // a text type, which the server would compress and hold back).
        http.get("/drip", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](std::size_t, httplib::DataSink& sink) {
                const std::string drop(1000, 'd');
                for (int step = 0; step < 3; ++step) {
                    // The first drop goes out without waiting. The second and third wait at steps
                    // 1 and 2, and a false from the tap ends the reply early.
                    if (step > 0 && !tap.waitAt(step)) return false;
                    if (!sink.write(drop.data(), drop.size())) return false;
                }
                sink.done();
                return true;
            });
        });
        http.get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", stream.provider());
        });
        // Says how much will come, and it is more than any limit.
        http.get("/huge", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(64 * 1024 * MiB, "application/octet-stream",
                                     [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         // A new provider for each call is enough, since the
                                         // progress is counted in the Stream and not in the
                                         // lambda.
                                         return stream.provider()(offset, sink);
                                     });
        });
        // This route announces its length in Content-Length, while the chunked one below does not,
        // so the size limit is tried with and without a size known in advance.
        http.get("/bytes/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'b'), "application/octet-stream");
        });
        http.get("/chunked/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t size = std::stoul(req.matches[1]);
            res.set_chunked_content_provider("application/octet-stream",
                                             [size](std::size_t, httplib::DataSink& sink) {
                                                 const std::string all(size, 'c');
                                                 // In pieces, so the limit is crossed inside the stream.
                                                 for (std::size_t at = 0; at < size; at += 4096)
                                                     if (!sink.write(all.data() + at, std::min<std::size_t>(4096, size - at)))
                                                         return false;
                                                 sink.done();
                                                 return true;
                                             });
        });
        http.start();
    }
    void TearDown() override {
        // Handlers still standing at the tap are released first; otherwise they could hold up the
        // end of the server for as long as ten seconds.
        tap.close();
        rt::TransferLimits::setDefaults(saved);
    }

    static Request get(const std::string& url, std::optional<std::int64_t> sizeLimit = std::nullopt) {
        Request r(url);
        r.sizeLimit = sizeLimit;
        return r;
    }

    rt::TransferLimits saved;
    Tap tap;
    Stream stream;
    // Declared after the tap and the stream and so destroyed before them, because its handlers use
    // both through the fixture.
    HttpTestServer http;
};

TEST_F(TransferLimitsTest, AServerThatNeverAnswersEndsInAnIoErrorAtTheTimeLimit) {
    struct Case {
        const char* name;
        Request::Method method;
        std::optional<std::int64_t> own;  // the request's own limit
        std::int64_t defaultLimit;
        std::int64_t expected;
    } cases[] = {
        {"GET, the default of 60 s", Request::Method::Get, std::nullopt, 60'000, 60'000},
        {"POST, the default", Request::Method::Post, std::nullopt, 60'000, 60'000},
        {"GET, a default set by the settings", Request::Method::Get, std::nullopt, 2'500, 2'500},
        {"GET, the request's own", Request::Method::Get, 7'000, 60'000, 7'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::TransferLimits::setDefaults({c.defaultLimit, rt::TransferLimits::DEFAULT_SIZE_LIMIT});
        auto& clock = rt::Scheduler::instance();
        // From here the scheduler's time moves by advance(), so a limit of 60 seconds is tested
        // without waiting for it. The waits for the server below run in real time and do not use
        // up the limit.
        clock.resetManual();
        Request r(http.url("/quiet?sessionID=secret"), c.method);
        r.timeLimitMs = c.own;
        if (c.method == Request::Method::Post) r.data.set("profile", "p");
        NetLoader loader;
        LoadRecorder rec(loader);
        const auto before = http.seenCount();
        loader.load(r);
        // The request is at the server, which keeps quiet.
        ASSERT_TRUE(waitFor([&] { return http.seenCount() > before; }));
        // The edge is tested to the millisecond: with a limit of 60,000 nothing has happened at
        // 59,999, and the error comes at 60,000.
        clock.advance(c.expected - 1);
        EXPECT_TRUE(rec.outcome().empty()) << "too early";
        EXPECT_TRUE(loader.isLoading());
        clock.advance(1);
        // No httpStatus comes first here, because the server has not sent a status yet.
        EXPECT_EQ(rec.outcome(), std::vector<std::string>{"ioError"});
        ASSERT_NE(rec.last("ioError"), nullptr);
        EXPECT_EQ(rec.last("ioError")->as<rt::ErrorEvent>()->text, "I/O error: timed out");
        EXPECT_EQ(loader.error().kind, NetError::Kind::Timeout);
        EXPECT_FALSE(loader.isLoading());
        EXPECT_EQ(NetLoader::inFlight(), 0);
        // The late reply changes nothing.
        tap.allow(0);
        settle(50);
        EXPECT_EQ(rec.outcome().size(), 1u);
        // The tap is open after allow(0), so without this the next case would get its answer at
        // once and not time out.
        tap.reset();
    }
}

TEST_F(TransferLimitsTest, EachArrivalPutsTheTimeLimitOff) {
    rt::TransferLimits::setDefaults({10'000, rt::TransferLimits::DEFAULT_SIZE_LIMIT});
    auto& clock = rt::Scheduler::instance();
    NetLoader loader;
    LoadRecorder rec(loader);
    loader.load(Request(http.url("/drip")));
    // Both conditions are needed: the first drop must have reached the loader before the clock
    // moves, or its arrival would restart the limit at a later time than the test counts with.
    ASSERT_TRUE(waitFor([&] { return tap.reachedStep() >= 1 && loader.bytesLoaded() >= 1000; }));
    clock.advance(9'000);
    tap.allow(1);
    ASSERT_TRUE(waitFor([&] { return loader.bytesLoaded() >= 2000; }));
    // 18 s since the start, but never 10 s without data.
    clock.advance(9'000);
    EXPECT_TRUE(rec.outcome().empty());
    // The second drop arrived at 9,000 ms, so the limit falls at 19,000. The clock stands at
    // 18,000 here, goes to 18,999 without an error and then reaches the limit. Step 2 is not
    // allowed in this test, so the third drop stays away.
    clock.advance(999);
    EXPECT_TRUE(rec.outcome().empty());
    clock.advance(1);
    // The status arrived with the first drop, yet the outcome was still empty above: httpStatus is
    // reported when the load ends, just before the final event.
    EXPECT_EQ(rec.outcome(), (std::vector<std::string>{"httpStatus", "ioError"}));
    EXPECT_EQ(loader.error().kind, NetError::Kind::Timeout);
    // The 2,000 bytes that did arrive are not handed out after a failure.
    EXPECT_TRUE(loader.data().empty());
}

TEST_F(TransferLimitsTest, AQuickTransferNeverTimesOutLater) {
    rt::TransferLimits::setDefaults({1'000, rt::TransferLimits::DEFAULT_SIZE_LIMIT});
    NetLoader loader;
    LoadRecorder rec(loader);
    loader.load(get(http.url("/bytes/10")));
    ASSERT_TRUE(waitFor([&] { return rec.finished(); }));
    // Five times the limit goes by after the end, so a time limit still running would add an
    // ioError to the outcome.
    rt::Scheduler::instance().advance(5'000);
    EXPECT_EQ(rec.outcome(), (std::vector<std::string>{"httpStatus", "complete"}));
    EXPECT_EQ(loader.data(), std::string(10, 'b'));
}

// The limit itself is still allowed: 1,000 bytes under 1,000 complete, 1,001 do not. For 50,001
// chunked bytes, twelve pieces of 4,096 make 49,152, and the last piece of 849 crosses the limit
// of 50,000.
TEST_F(TransferLimitsTest, AReplyUpToItsLimitCompletesAndOneByteMoreIsAnIoError) {
    struct Case {
        std::string path;
        std::int64_t limit;
        bool complete;
    } cases[] = {
        {"/bytes/1000", 1000, true},   {"/bytes/1001", 1000, false},
        {"/chunked/50000", 50000, true}, {"/chunked/50001", 50000, false},
        {"/chunked/2000000", 1 * MiB, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " under " + std::to_string(c.limit));
        NetLoader loader(NetLoader::DataFormat::Binary);
        LoadRecorder rec(loader);
        loader.load(get(http.url(c.path), c.limit));
        ASSERT_TRUE(waitFor([&] { return rec.finished(); }));
        if (c.complete) {
            EXPECT_EQ(rec.outcome(), (std::vector<std::string>{"httpStatus", "complete"}));
            EXPECT_EQ(static_cast<std::int64_t>(loader.data().size()), c.limit);
            continue;
        }
        EXPECT_EQ(rec.outcome(), (std::vector<std::string>{"httpStatus", "ioError"}));
        EXPECT_EQ(rec.last("ioError")->as<rt::ErrorEvent>()->text, "I/O error: reply too large");
        EXPECT_EQ(loader.error().kind, NetError::Kind::TooLarge);
        EXPECT_TRUE(loader.data().empty());
        EXPECT_EQ(NetLoader::inFlight(), 0);
    }
}

TEST_F(TransferLimitsTest, AnEndlessReplyIsCutOffAtTheLimitAndTheConnectionDropped) {
    struct Case {
        const char* name;
        const char* path;
        std::optional<std::int64_t> own;
        std::int64_t limit;
    } cases[] = {
        {"streamed, the request's own limit", "/endless", 1 * MiB, 1 * MiB},
        {"streamed, the default of 64 MiB", "/endless", std::nullopt, 64 * MiB},
        {"announced as 64 GiB", "/huge", std::nullopt, 64 * MiB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stream.written = 0;
        // The stream is shared by the cases. Resetting it is sound because the previous round
        // waited for ended, after which its handler no longer writes to these fields.
        stream.clientLeft = stream.ended = false;
        NetLoader loader(NetLoader::DataFormat::Binary);
        LoadRecorder rec(loader);
        loader.load(get(http.url(c.path), c.own));
        ASSERT_TRUE(waitFor([&] { return rec.finished(); }, 20'000));
        EXPECT_EQ(rec.outcome(), (std::vector<std::string>{"httpStatus", "ioError"}));
        EXPECT_EQ(loader.error().kind, NetError::Kind::TooLarge);
        EXPECT_TRUE(loader.data().empty());
        // The server finds the client gone long before its own bound.
        ASSERT_TRUE(waitFor([&] { return stream.ended.load(); }, 15'000));
        EXPECT_TRUE(stream.clientLeft);
        // The server counts what it has handed to the connection, which may be more than the
        // loader has read, hence the margin. With a limit of 1 MiB the count must stay under 65
        // MiB, with 64 MiB under 128 MiB, both far from the stream's own bound of 1,024 MiB.
        EXPECT_LT(stream.written, c.limit + 64 * MiB) << "the reply is read only up to its limit";
    }
}

TEST_F(TransferLimitsTest, TheEventLoopKeepsTurningWhileAReplyStreamsIn) {
    // A large limit: the reply would take seconds to reach it.
    NetLoader loader(NetLoader::DataFormat::Binary);
    LoadRecorder rec(loader);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Comparing for equality closes the loader once, on the fifth tick, even if the timer
        // fires again afterwards.
        if (++ticks == 5) loader.close();
    });
    loader.load(get(http.url("/endless"), 256 * MiB));
    // The timer starts after data has begun to flow, so the ticks are counted while the reply is
    // streaming and not before it.
    ASSERT_TRUE(waitFor([&] { return stream.written > 0; }));
    timer.start(10);
    ASSERT_TRUE(waitFor([&] { return ticks >= 5; }, 10'000)) << "timers wait for the reply";
    // Closing the loader ends the load without any event, not even httpStatus.
    EXPECT_TRUE(rec.outcome().empty()) << "closed by the timer, before any limit";
    EXPECT_LT(loader.bytesLoaded(), 256 * MiB);
    // Closing must also drop the connection; the server notices at its next failed write, well
    // before the stream would end by itself.
    ASSERT_TRUE(waitFor([&] { return stream.ended.load(); }, 15'000));
    EXPECT_TRUE(stream.clientLeft);
}

} // namespace
