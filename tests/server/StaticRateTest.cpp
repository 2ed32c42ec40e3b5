/*
 * Checks the speed limit on static files against a real server and the real clock. The fixture
 * writes a large page, and each test starts the server itself once the files are ready. The tests
 * look at the time a download takes, at other requests answered during it, and at stopping the
 * server in the middle of one.
 */
#include "ApiClient.h"
#include "RunningServer.h"
#include "TestSite.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t RATE = 64 * 1024;
const char* const BIG = "/content/book1/pages/big.jpg";

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The pattern repeats only every 251 bytes, so data from a wrong offset shows up. Byte 16384 is
// 232, for example, while byte 0 is 0.
std::string bytes(std::size_t size)
{
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<char>(i * 7 % 251);
    return out;
}

// The server holding static files to 64 KiB per second.
class StaticRate : public ::testing::Test {
protected:
    StaticRate() { site.write("public/content/book1/pages/big.jpg", bytes(32 * 1024)); }

    void startServer()
    {
        server = std::make_unique<RunningServer>(
            site, [](ServerSettings& settings) { settings.staticBytesPerSecond = RATE; });
    }

    TestSite site;
    // Declared after the site, so the server is destroyed before the files it serves.
    std::unique_ptr<RunningServer> server;
};

} // namespace

TEST_F(StaticRate, HoldsFilesToTheRateWholeAndInRanges)
{
    startServer();
    struct Case {
        const char* range;
        int status;
        std::size_t first, length;
        double leastSeconds;
    };
    // Real time, so only a floor is strict; the ceiling only catches a hang.
    const Case cases[] = {
        {"", 200, 0, 32 * 1024, 0.4},
        {"bytes=16384-", 206, 16384, 16384, 0.2},
        {"bytes=100-109", 206, 100, 10, 0},
    };
    const std::string whole = bytes(32 * 1024);
    for (const auto& c : cases) {
        httplib::Headers headers;
        if (*c.range)
            headers.emplace("Range", c.range);
        const auto start = Clock::now();
        const auto reply = server->client()->Get(BIG, headers);
        const double took = secondsSince(start);
        ASSERT_TRUE(reply) << c.range;
        EXPECT_EQ(reply->status, c.status) << c.range;
        EXPECT_EQ(reply->body, whole.substr(c.first, c.length)) << c.range;
        EXPECT_GE(took, c.leastSeconds) << c.range;
        EXPECT_LT(took, 10.0) << c.range;
    }
}

TEST_F(StaticRate, KeepsTheApiAndOtherFilesAtFullSpeedMeanwhile)
{
    startServer();
    std::atomic<bool> bigDone = false;
    std::thread big([&] {
        const auto reply = server->client()->Get(BIG);
        EXPECT_TRUE(reply && reply->body.size() == 32 * 1024);
        bigDone = true;
    });
    // The big file takes half a second; both of these answer while it is still on its way.
    ApiClient api(*server);
    const auto config = api.get("getConfig.php", {{"type", "publish"}});
    ASSERT_TRUE(config);
    // No session was sent, so this error is the expected answer; what matters is that it comes
    // promptly.
    EXPECT_EQ(ResultDocument::of(config->body).code(), 10009);
    const auto thumb = server->client()->Get("/content/book1/pages/thumbnail/page1.jpg");
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->body, "thumb");
    // Still false only if both answers overtook the big file.
    EXPECT_FALSE(bigDone);
    big.join();
}

TEST_F(StaticRate, StoppingEndsAPacedReplyAtOnce)
{
    // Sixteen seconds' worth at the rate.
    site.write("public/content/book1/pages/big.jpg", bytes(1024 * 1024));
    startServer();
    std::atomic<std::size_t> received = 0;
    std::thread reader([&] {
        auto client = server->client();
        client->Get(BIG, [&](const char*, std::size_t length) {
            received += length;
            return true;
        });
    });
    const auto waitStart = Clock::now();
    // Stopping before the first bytes arrive would not test a reply in progress. By then the
    // reader has also finished using the server pointer, which the main thread is about to reset.
    while (received == 0 && secondsSince(waitStart) < 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(received, 0u);

    const auto stopStart = Clock::now();
    server.reset();
    EXPECT_LT(secondsSince(stopStart), 3.0);
    reader.join();
    // Fewer bytes than the file holds show that the reply was cut off, not hurried to its end.
    EXPECT_LT(received, 1024u * 1024u);
}
