// The page index of the reading screen against the demo content server:
// the page list raises the contents strip, whose thumbnails load one at a
// time, grows to the full height and jumps to a tapped page; a bookmark of
// a zoomed spread gets a captioned tile, goes to the server with the
// profile on the way home and, after a new sign-in, gives back its page,
// page mode and zoom. Pictures of the drawing tool open over the strip and
// of the bookmark view go to screenshots/.
#include "E2EReaderWalk.h"

#include "app/PageView.h"
#include "app/_ProfileManager.h"
#include "display/Bookmark.h"
#include "display/BookmarkView.h"
#include "display/ExpandButton.h"
#include "display/PaperClip.h"
#include "display/ThumbnailCollection.h"
#include "display/ThumbnailLoader.h"
#include "display/ThumbnailView.h"
#include "extensions/drawingTool/UDrawingTool.h"
#include "framework/content/IBook.h"
#include "framework/content/INavPoint.h"
#include "framework/content/INeedle.h"
#include "framework/content/ISpine.h"
#include "framework/display/CommonButton.h"
#include "preference/BookSession.h"
#include "runtime/display/Shape.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/text/TextField.h"
#include "tools/NavigationPanel.h"
#include "tools/PageDisplay.h"
#include "tools/PagingController.h"
#include "tools/PagingPanel.h"

#include <QDir>

#include <algorithm>
#include <chrono>

namespace {

using core_test::StartUp;
using reader_test::Device;
using reader_test::LIMIT_MS;

class E2EPageIndex : public reader_test::ReaderWalkSuite<E2EPageIndex> {
protected:
    static PageView& index() { return *screen()->pagesIndex(); }
    static PagingPanel& paging() { return *bar().pagingPanel(); }

    static std::shared_ptr<PaperClip> clipCaptioned(const std::vector<std::shared_ptr<PaperClip>>& clips,
                                                    const std::string& caption) {
        for (const auto& clip : clips)
            if (clip->caption()->text() == caption) return clip;
        return nullptr;
    }
    // The page ids of the clips' tiles, in their order.
    static std::string idsOf(const std::vector<std::shared_ptr<PaperClip>>& clips) {
        std::string out;
        for (const auto& clip : clips)
            out += (out.empty() ? "" : " ") + clip->loader()->paper()->id();
        return out;
    }
    static rt::Point centreOf(const rt::DisplayObject& object) {
        const rt::Rect box = object.getBounds(object.stage());
        return {box.x + box.width / 2, box.y + box.height / 2};
    }

    // Two fingers spread apart over the window's middle.
    static void zoomIn(StartUp& s) {
        const rt::Point c = centreOf(*window());
        s.driver.touchBegin(1, c.x - 100, c.y);
        s.driver.touchBegin(2, c.x + 100, c.y);
        s.driver.touchMove(2, c.x + 300, c.y);
        s.driver.touchEnd(2, c.x + 300, c.y);
        s.driver.touchEnd(1, c.x - 100, c.y);
    }

    static void shoot(StartUp& s, const char* name) {
        s.driver.runRenderPass(true);
        QDir().mkpath("screenshots");
        EXPECT_TRUE(s.driver.savePng(std::string("screenshots/") + name));
    }
};

} // namespace

TEST_F(E2EPageIndex, PageListRaisesTheStripLoadingOneThumbnailAtATimeMaxminizeGrowsItAndATapJumps) {
    StartUp s(server()->siteRoot(), LIMIT_MS);
    startUp(s);
    if (HasFatalFailure()) return;
    // From the opening on, the contents' tiles load one after another, in
    // the order they were made.
    std::vector<int> loadedOrder;
    int mostLoading = 0;
    std::shared_ptr<ThumbnailCollection> watched;
    auto watch = [&] {
        if (!thumbnails) return;
        if (watched != thumbnails) {
            watched = thumbnails;
            loadedOrder.clear();
        }
        int loading = 0;
        for (int i = 0; i < watched->thumbnailsCount(); ++i) {
            auto tile = watched->getThumbnail(i);
            if (!tile) continue;
            loading += tile->loading();
            if (tile->imageLoaded() && std::find(loadedOrder.begin(), loadedOrder.end(), i) == loadedOrder.end())
                loadedOrder.push_back(i);
        }
        mostLoading = std::max(mostLoading, loading);
    };
    openLighthouse(s, watch);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(watched);
    const int tiles = watched->thumbnailsCount();
    ASSERT_TRUE(runUntil(s, [&] {
        watch();
        return static_cast<int>(loadedOrder.size()) == tiles;
    })) << ::testing::PrintToString(loadedOrder);
    EXPECT_EQ(mostLoading, 1);
    std::vector<int> made(tiles);
    for (int i = 0; i < tiles; ++i) made[i] = i;
    EXPECT_EQ(loadedOrder, made);
    // Winter's tile, its sub-entries' right after it, then Summer's.
    std::string madeIds;
    for (int i = 0; i < tiles; ++i) madeIds += (i ? " " : "") + watched->getThumbnail(i)->paper()->id();
    EXPECT_EQ(madeIds, "p02 p03 p04 p05 p06 p07 p08");

    auto& view = *index().thumbnailView();
    EXPECT_FALSE(view.visible());
    tapButton(s, paging().pageListButton());
    s.driver.runFrames(30);
    ASSERT_TRUE(index().isPagesVisible());
    EXPECT_TRUE(paging().pageListButton()->activited());
    // Winter open beside its sub-entries, Summer closed on its stack.
    auto winter = clipCaptioned(view.clips(), "Winter");
    auto summer = clipCaptioned(view.clips(), "Summer");
    ASSERT_TRUE(winter && summer);
    EXPECT_EQ(view.clips(), (std::vector<std::shared_ptr<PaperClip>>{winter, summer}));
    EXPECT_TRUE(winter->expanded());
    EXPECT_EQ(idsOf(winter->clips()), "p03 p04 p05 p06 p07");
    EXPECT_FALSE(summer->expanded());
    EXPECT_FALSE(summer->childrenLoaded());
    EXPECT_GT(summer->fakePagesCount(), 0);
    EXPECT_EQ(summer->loader()->paper()->id(), "p08");
    // The strip rises from just above the toolbar, its tiles on the stage.
    const double stripBottom = 768 - EBook::FEATURE_PANEL_H - EBook::SPAN;
    const rt::Rect strip = view.getBounds(view.stage());
    EXPECT_NEAR(strip.y + strip.height, stripBottom, 1);
    EXPECT_NEAR(strip.height, PageView::SIMPLE_HEIGHT, 1);
    const rt::Rect winterTile = winter->loader()->getBounds(view.stage());
    EXPECT_GT(winterTile.y, strip.y);
    EXPECT_LT(winterTile.y + winterTile.height, stripBottom);

    // The drawing tool opened over the strip.
    auto drawing = extension<UDrawingTool>();
    ASSERT_TRUE(drawing);
    tapIcon(s, drawing);
    s.driver.advance(1000);
    EXPECT_TRUE(drawing->running());
    EXPECT_TRUE(index().isPagesVisible());
    shoot(s, "drawing_over_thumbnails.png");
    tapIcon(s, drawing);
    s.driver.advance(1000);
    EXPECT_FALSE(drawing->running());

    // "Maxminize" grows it to the height above the toolbar.
    auto switcher = view.viewSwitcher();
    EXPECT_EQ(switcher->caption(), "Maxminize");
    tap(s, *switcher, 0, 0);
    s.driver.runFrames(60);
    EXPECT_TRUE(view.fullDisplay());
    EXPECT_EQ(switcher->caption(), "Minminize");
    const rt::Rect full = view.getBounds(view.stage());
    EXPECT_NEAR(full.y + full.height, stripBottom, 1);
    EXPECT_NEAR(full.height, index().height(), 1);
    EXPECT_GT(full.height, 2 * PageView::SIMPLE_HEIGHT);

    // A tap on "Letters from Shore" turns there and lets the view go.
    auto letters = clipCaptioned(winter->clips(), "Letters from Shore");
    ASSERT_TRUE(letters);
    const rt::Point tile = centreOf(*letters->loader());
    EXPECT_GT(tile.y, full.y);
    EXPECT_LT(tile.y, stripBottom);
    s.driver.click(tile.x, tile.y);
    ASSERT_TRUE(runUntil(s, [] { return viewIn() && pages() == "p06|p07"; })) << pages();
    EXPECT_FALSE(index().isPagesVisible());
    EXPECT_EQ(bar().pagingController()->pageCurrent()->text(), "p06-p07");
}

TEST_F(E2EPageIndex, ABookmarkOfAZoomedSpreadGoesHomeWithTheProfileAndAfterANewSignInRestoresPageModeAndZoom) {
    StartUp s(server()->siteRoot(), LIMIT_MS);
    startUp(s);
    if (HasFatalFailure()) return;
    openLighthouse(s);
    if (HasFatalFailure()) return;

    // To p08-p09 by the wheel, then zoomed in.
    const auto& centre = *bar().pagingController()->pageCurrent();
    tap(s, centre, centre.width() / 2, centre.height() / 2);
    s.driver.type("p08");
    s.driver.key(rt::Keys::ENTER);
    ASSERT_TRUE(runUntil(s, [] { return viewIn() && pages() == "p08|p09"; })) << pages();
    s.driver.advance(1000);
    const double fit = window()->minZoom();
    zoomIn(s);
    s.driver.advance(1000);
    ASSERT_GT(window()->zoom(), fit * 1.5);
    const rt::Rect focus = window()->focus();

    tapButton(s, paging().bookmarkButton());
    s.driver.runFrames(30);
    ASSERT_TRUE(index().isBookmarkVisible());
    auto& marks = *index().bookmarkView();
    ASSERT_EQ(marks.tiles().size(), 1u);
    auto tile = marks.tiles()[0];
    EXPECT_TRUE(tile->editing());
    s.driver.type("Summer light");
    s.driver.key(rt::Keys::ENTER);
    EXPECT_FALSE(tile->editing());
    // The caption confirmed, the view steps aside; the bookmark list brings it back.
    EXPECT_FALSE(index().isBookmarkVisible());
    tapButton(s, paging().bookmarkListButton());
    s.driver.runFrames(30);
    ASSERT_TRUE(index().isBookmarkVisible());
    EXPECT_EQ(tile->label(), "Summer light");
    EXPECT_EQ(tile->pageIndex(), window()->book()->spine()->needle()->currentIndex());
    EXPECT_EQ(tile->playSize(), 2);
    EXPECT_EQ(tile->thumbnails().size(), 2u);
    EXPECT_EQ(tile->num()->text(), "p08-p09");
    // The visible-area frame lies within the row of pages, smaller than it.
    const rt::Rect row = tile->row()->getBounds(tile->stage());
    const rt::Rect frame = tile->focusDisplay()->getBounds(tile->stage());
    EXPECT_LT(frame.width, row.width * 0.8);
    EXPECT_LT(frame.height, row.height * 0.8);
    EXPECT_GE(frame.x, row.x - 1);
    EXPECT_LE(frame.x + frame.width, row.x + row.width + 1);
    ASSERT_TRUE(s.waitFor([&] {
        return std::all_of(tile->thumbnails().begin(), tile->thumbnails().end(),
                           [](const auto& thumb) { return thumb->imageLoaded(); });
    })) << "thumbnails did not load";
    const rt::Point over = tile->row()->localToGlobal({20, 20});
    s.driver.pointerMove(over.x, over.y);
    s.driver.runFrames(30);
    shoot(s, "bookmark_view.png");
    s.driver.pointerMove(512, 300);

    // Home saves the profile: the server keeps the bookmark.
    tapButton(s, bar().navigationPanel()->homeButton()->icon());
    Device device(server()->siteRoot());
    std::string stored;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    runUntil(s, [&] {
        stored = device.profile(reader_test::LIGHTHOUSE_ISBN);
        return stored.find("Summer light") != std::string::npos || std::chrono::steady_clock::now() > deadline;
    }, 120);
    ASSERT_NE(stored.find("Summer light"), std::string::npos) << stored;
    EXPECT_NE(stored.find("<bookmark "), std::string::npos) << stored;

    // The session ends on the server; a new sign-in starts afresh.
    const std::weak_ptr<BookmarkView> oldMarks = index().bookmarkView();
    tile.reset();
    ASSERT_TRUE(server()->expireSessions());
    profileManager->bookSession()->reloadMetadata(reader_test::LIGHTHOUSE_ISBN);
    ASSERT_TRUE(s.waitFor([&] { return !s.entry().sessionID(); }, 15000));
    startUp(s);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(oldMarks.expired());
    openLighthouse(s);
    if (HasFatalFailure()) return;

    // Turned on its side: single pages, then elsewhere.
    s.driver.stage().setStageSize(768, 1024);
    ASSERT_TRUE(runUntil(s, [] { return viewIn() && window()->blockSize() == 1; })) << pages();
    const auto& single = *bar().pagingController()->pageNext();
    tap(s, single, single.width() / 2, single.height() / 2);
    ASSERT_TRUE(runUntil(s, [] { return viewIn() && pages() != "p08|p09"; })) << pages();
    const std::string elsewhere = pages();

    tapButton(s, paging().bookmarkListButton());
    s.driver.runFrames(30);
    ASSERT_TRUE(index().isBookmarkVisible());
    auto& restored = *index().bookmarkView();
    ASSERT_EQ(restored.tiles().size(), 1u) << elsewhere;
    auto again = restored.tiles()[0];
    EXPECT_EQ(again->label(), "Summer light");
    EXPECT_EQ(again->num()->text(), "p08-p09");
    const rt::Point at = centreOf(*again->row());
    s.driver.click(at.x, at.y);
    ASSERT_TRUE(runUntil(s, [] { return viewIn() && pages() == "p08|p09"; })) << pages();
    s.driver.advance(1000);
    EXPECT_EQ(window()->blockSize(), 2);
    EXPECT_FALSE(index().isBookmarkVisible());
    EXPECT_GT(window()->zoom(), window()->minZoom() * 1.5);
    // The remembered area fits the upright window: one side matches, the centre stays.
    const rt::Rect now = window()->focus();
    EXPECT_NEAR(now.x + now.width / 2, focus.x + focus.width / 2, 1) << now.x << " " << now.width;
    EXPECT_NEAR(now.y + now.height / 2, focus.y + focus.height / 2, 1) << now.y << " " << now.height;
    EXPECT_TRUE(std::abs(now.width - focus.width) < 1 || std::abs(now.height - focus.height) < 1)
        << now.width << "x" << now.height << " for " << focus.width << "x" << focus.height;
}
