#include "PageIndexTestSupport.h"

#include "content/Paper.h"
#include "display/ThumbnailLoader.h"
#include "framework/events/ClipEvent.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"

#include <gtest/gtest.h>

namespace {

using page_index_test::PageIndexSession;

const std::string FOLDER = "books/tall/";

struct TileFixture {
    PageIndexSession s;
    std::shared_ptr<Book> book = s.book(FOLDER, "9780000000001", page_index_test::package(4));
    std::vector<std::shared_ptr<ThumbnailLoader>> tiles;

    std::shared_ptr<ThumbnailLoader> tile(const std::string& id) {
        auto made = create<ThumbnailLoader>(s.paper(book, id));
        tiles.push_back(made);
        return made;
    }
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
        f.s.driver.click(150, 150);
        EXPECT_EQ(clicks, c.clicks) << "in view: " << c.inView;
        paper->setHighlight(false);
    }
}

} // namespace
