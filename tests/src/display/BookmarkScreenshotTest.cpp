// The bookmark view drawn headless from the sample theme over a window
// showing a spread, saved for a look (screenshots/bookmarks.png beside the
// test executable): three captioned tiles, one of a single page, two of
// spreads with their visible-area frames, the pointer over the last.
#include "BookmarkTestSupport.h"

#include "app/PageView.h"
#include "display/Bookmark.h"
#include "display/BookmarkView.h"
#include "display/ThumbnailLoader.h"
#include "framework/display/GraphicButton.h"
#include "framework/events/Commands.h"
#include "runtime/display/Shape.h"
#include "runtime/input/KeyboardEvent.h"

#include <gtest/gtest.h>

namespace {

const std::string ISBN = "9780000000301";

TEST(BookmarkScreenshot, TheBookmarkStripOverASpread) {
    marks_test::MarksSession s;
    s.stage().setColor(0xDCE3EA);
    s.profile(ISBN);
    auto book = s.book(ISBN, 8, 1024, 1448);
    auto window = s.window(book, 2, 2, 1024, 653);
    window->setY(23);
    auto index = create<PageView>();
    ground::addChild(index);
    index->setPosition(5, 671);
    index->setSize(1014, 643);
    index->openBook(book, window);

    const struct {
        int page;
        int mode;
        rt::Rect zoom;
        const char* label;
    } marks[] = {
        {1, 1, {}, "Winter"},
        {2, 2, {-700, -500, 700, 450}, "The lamp room"},
        {6, 2, {100, -100, 500, 350}, "Summer"},
    };
    for (const auto& m : marks) {
        if (window->blockSize() != m.mode)
            commander::dispatchCommand(m.mode == 1 ? Commands::PAGE_MODE_SINGLE : Commands::PAGE_MODE_DOUBLE);
        s.settle(*window);
        s.turnTo(*window, m.page);
        if (!m.zoom.isEmpty()) window->setFocus(m.zoom);
        s.driver.runFrames(120);
        commander::dispatchCommand(Commands::BOOKMARK_ADD);
        s.driver.type(m.label);
        s.driver.key(rt::Keys::ENTER);
    }
    index->showBookmark();
    auto& view = *index->bookmarkView();
    ASSERT_EQ(view.tiles().size(), 3u);
    ASSERT_TRUE(s.driver.waitUntil([&] {
        for (const auto& tile : view.tiles())
            for (const auto& thumb : tile->thumbnails())
                if (!thumb->imageLoaded()) return false;
        return true;
    })) << "thumbnails did not load";
    const auto last = view.tiles()[2];
    const rt::Point over = last->localToGlobal({60, 100});
    s.driver.pointerMove(over.x, over.y);
    s.driver.runFrames(30);
    s.driver.runRenderPass(true);

    const QImage shot = s.driver.render();
    QDir().mkpath("screenshots");
    EXPECT_TRUE(shot.save("screenshots/bookmarks.png"));

    EXPECT_TRUE(last->deleteButton()->visible());
    // The strip rises 260 px above the page index's origin.
    EXPECT_LT(view.tiles()[0]->localToGlobal({0, 0}).y, 671 - 200);
    // Inside the second tile's frame: the thumbnail tinted by the frame's fill.
    const auto framed = view.tiles()[1];
    const rt::Point inside = framed->focusDisplay()->localToGlobal({-20, 0});
    const QRgb tinted = shot.pixel(static_cast<int>(inside.x), static_cast<int>(inside.y));
    const QRgb plain = shot.pixel(static_cast<int>(inside.x), static_cast<int>(inside.y - 70));
    EXPECT_GT(qBlue(tinted) - qRed(tinted), qBlue(plain) - qRed(plain)) << std::hex << tinted << " " << plain;

    ground::removeChild(index);
    index->finalize();
}

} // namespace
