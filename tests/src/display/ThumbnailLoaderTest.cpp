/*
 * Exercises ThumbnailLoader tiles: their scaled size, their tap event and the queue through which
 * they load one at a time. A tile joins the queue when it is created, and the next one starts when
 * the load before it ends, fails, times out or has its tile finalized. The queue length is read
 * through a static call and belongs to no single fixture, so TileFixture finalizes the tiles it
 * knows and checks that the queue is empty. SilentPort holds a load open for as long as a test
 * needs the tiles behind it to wait.
 */
#include "PageIndexTestSupport.h"

#include "content/Paper.h"
#include "display/ThumbnailLoader.h"
#include "framework/events/ClipEvent.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using page_index_test::PageIndexSession;

const std::string FOLDER = "books/tall/";

struct TileFixture {
    PageIndexSession s;
    std::shared_ptr<Book> book = s.book(FOLDER, "9780000000001", page_index_test::package(4));
    std::vector<std::shared_ptr<ThumbnailLoader>> tiles;

    // Keeps a strong reference in tiles, because the queue holds a tile only weakly and would lose
    // it once the caller let go. Tiles created directly must be pushed into tiles by the test if
    // the destructor is to release them.
    std::shared_ptr<ThumbnailLoader> tile(const std::string& id) {
        auto made = create<ThumbnailLoader>(s.paper(book, id));
        tiles.push_back(made);
        return made;
    }
    // Runs before the members are destroyed, so the session and the book are still there while the
    // tiles are detached and finalized.
    ~TileFixture() {
        for (const auto& t : tiles) {
            if (t->parent()) t->parent()->removeChild(t);
            t->finalize();
        }
        EXPECT_EQ(ThumbnailLoader::queueLength(), 0);
    }
};

TEST(ThumbnailLoaderTest, ATileHasTheBooksThumbnailSizeAndKeepsOnlyATileSizeCopyOfItsImage) {
    TileFixture f;
    // A file at the page's full size: the tile scales it down.
    f.s.writeThumbnail(FOLDER, "page02.jpg", 1024, 1448);
    // The height is fixed at 150 and the width follows the page: 1024 * 150 / 1448 = 106.08, so
    // 106.
    auto tile = f.tile("p02");
    EXPECT_EQ(tile->width(), 106);
    EXPECT_EQ(tile->height(), 150);
    EXPECT_EQ(tile->url(), FOLDER + "OEBPS/thumbnail/page02.jpg");
    ASSERT_TRUE(f.s.driver.waitUntil([&] { return tile->imageLoaded(); }));
    const auto& data = tile->image()->bitmapData();
    EXPECT_EQ(data->width(), 106);
    EXPECT_EQ(data->height(), 150);
    EXPECT_FALSE(tile->queued());

    const auto copy = tile->duplicateBitmap();
    EXPECT_EQ(copy->width(), 106);
    EXPECT_EQ(copy->height(), 150);
    // The pixel is the centre of the 106 x 150 copy. JPEG is lossy, so red and blue may each be 6
    // off the 0x33 and 0xAA that writeThumbnail filled in.
    const rt::Argb middle = copy->getPixel32(53, 75);
    EXPECT_NEAR(static_cast<int>((middle >> 16) & 0xFF), 0x33, 6) << std::hex << middle;
    EXPECT_NEAR(static_cast<int>(middle & 0xFF), 0xAA, 6) << std::hex << middle;
}

TEST(ThumbnailLoaderTest, ATapOnAPageOutOfViewAnnouncesItAndAPageInViewDoesNothing) {
    struct Case {
        bool inView;
        int clicks;
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        TileFixture f;
        auto paper = std::dynamic_pointer_cast<Paper>(f.s.paper(f.book, "p03"));
        paper->setHighlight(c.inView);
        auto tile = f.tile("p03");
        tile->setPosition(100, 100);
        f.s.stage().addChild(tile);
        int clicks = 0;
        tile->addEventListener(ClipEvent::THUMBNAIL_CLICK, rt::ListenerId{&clicks, "t"},
                               [&](rt::Event&) { ++clicks; });
        // The tile covers x 100 to 206 and y 100 to 250, so this point lies on it.
        f.s.driver.click(150, 150);
        EXPECT_EQ(clicks, c.clicks) << "in view: " << c.inView;
        paper->setHighlight(false);
    }
}

// A loopback port that takes connections into its backlog and never
// answers: a load from it stalls.
class SilentPort {
public:
    SilentPort() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // The port in addr is still 0, which lets the system pick a free one; getsockname then
        // reads back which it was. If one of the three calls fails, _port stays 0.
        if (::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(_fd, 8) == 0 &&
            ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            _port = ntohs(addr.sin_port);
    }
    ~SilentPort() { ::close(_fd); }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    int port() const { return _port; }

private:
    int _fd = -1;
    int _port = 0;
};

TEST(ThumbnailLoaderTest, TilesLoadOneAtATimeInTheirOrderPastAFailingAndAStalledFile) {
    TileFixture f;
    SilentPort silent;
    ASSERT_NE(silent.port(), 0);
    for (const char* href : {"page01.jpg", "page04.jpg"}) f.s.writeThumbnail(FOLDER, href, 106, 150);
    // page02's thumbnail is missing; the other book's only thumbnail never comes.
    auto stalling = f.s.book(silent.url("/far/"), "9780000000002", page_index_test::package(1));
    auto first = f.tile("p01");
    auto missing = f.tile("p02");
    auto stalled = create<ThumbnailLoader>(f.s.paper(stalling, "p01"));
    f.tiles.push_back(stalled);
    auto last = f.tile("p04");
    // The tile that is loading still counts, so the length is 4 and not 3.
    EXPECT_EQ(ThumbnailLoader::queueLength(), 4);

    // Asks for loading before queued, so a tile for which both hold reads as loading. A failed
    // load also ends as "done", but without "+image".
    auto states = [&] {
        std::vector<std::string> out;
        for (const auto& t : {first, missing, stalled, last})
            out.push_back(std::string(t->loading() ? "loading" : t->queued() ? "waiting" : "done") +
                          (t->imageLoaded() ? "+image" : ""));
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(states(), (V{"loading", "waiting", "waiting", "waiting"}));
    // The real loads run until the silent one; only it is left loading.
    ASSERT_TRUE(f.s.driver.waitUntil([&] { return stalled->loading(); }));
    EXPECT_EQ(states(), (V{"done+image", "done", "loading", "waiting"}));
    // Nothing moves on by itself, however long the wait for the reply.
    f.s.driver.waitUntil([] { return false; }, 300);
    // The limit runs on the clock that advance moves: had the wait of 300 above counted, this step
    // would already have ended the load.
    f.s.driver.advance(ThumbnailLoader::LOAD_TIME_LIMIT_MS - 1);
    EXPECT_EQ(states(), (V{"done+image", "done", "loading", "waiting"}));
    f.s.driver.advance(1);
    EXPECT_EQ(states()[2], "done");
    ASSERT_TRUE(f.s.driver.waitUntil([&] { return last->imageLoaded(); }));
    EXPECT_EQ(states(), (V{"done+image", "done", "done", "done+image"}));
    // The time-out is logged with the address.
    bool timedOut = false;
    for (const auto& line : f.s.newRecords())
        timedOut |= line.find("timed out") != std::string::npos && line.find("/far/") != std::string::npos;
    EXPECT_TRUE(timedOut);
}

TEST(ThumbnailLoaderTest, ATileReleasedOrDroppedWhileItWaitsNeverLoads) {
    TileFixture f;
    SilentPort silent;
    for (const char* href : {"page01.jpg", "page02.jpg", "page03.jpg"}) f.s.writeThumbnail(FOLDER, href, 106, 150);
    auto stalling = f.s.book(silent.url("/far/"), "9780000000002", page_index_test::package(1));
    auto head = create<ThumbnailLoader>(f.s.paper(stalling, "p01"));
    f.tiles.push_back(head);
    auto released = f.tile("p01");
    // Dropped without finalize: the queue holds it only weakly.
    std::weak_ptr<ThumbnailLoader> dropped = create<ThumbnailLoader>(f.s.paper(f.book, "p02"));
    EXPECT_TRUE(dropped.expired());
    auto next = f.tile("p03");
    // Counts head, released and next; the dropped tile's entry is not counted.
    EXPECT_EQ(ThumbnailLoader::queueLength(), 3);
    released->finalize();
    EXPECT_FALSE(released->queued());
    EXPECT_EQ(ThumbnailLoader::queueLength(), 2);

    // Releasing the loading head starts the next at once.
    head->finalize();
    EXPECT_TRUE(next->loading());
    ASSERT_TRUE(f.s.driver.waitUntil([&] { return next->imageLoaded(); }));
    // Passes the whole time limit once more, to show that neither a leftover timer nor a late load
    // reaches the released tile.
    f.s.driver.advance(ThumbnailLoader::LOAD_TIME_LIMIT_MS);
    EXPECT_FALSE(released->imageLoaded());
    EXPECT_EQ(ThumbnailLoader::queueLength(), 0);
}

} // namespace
