/*
 * Checks ThumbnailView and the PaperClip tree it builds from a book's table of contents: layout,
 * opening and closing, page numbers, taps and release. ViewFixture puts a view on the stage for
 * either the sample book or a small book made from entry() texts, and the tests then read
 * positions from the clips or click at stage points. Clips for sub-entries are made when their
 * chapter first opens, so tile counts depend on what has been opened so far. The global thumbnails
 * collection is shared by the views, and the fixture resets it after finalizing its own view.
 */
#include "PageIndexTestSupport.h"

#include "display/PaperClip.h"
#include "display/PaperClipDirection.h"
#include "display/ThumbnailCollection.h"
#include "display/ThumbnailView.h"
#include "framework/content/INavPoint.h"
#include "framework/content/INeedle.h"
#include "framework/content/IPage.h"
#include "framework/content/ISpine.h"
#include "framework/events/ClipEvent.h"
#include "runtime/text/TextField.h"

#include <gtest/gtest.h>

namespace {

using page_index_test::entry;
using page_index_test::PageIndexSession;
using page_index_test::toc;

const std::string FOLDER = "books/test/";
constexpr double STAGE_W = 1024;
constexpr double VIEW_Y = 670;

// An entry whose page is not in the book, with a sub-entry whose page is.
std::string lostEntry() {
    return "<navPoint id=\"m\" playOrder=\"9\"><navLabel><text>Lost</text></navLabel>"
           "<content src=\"nowhere.jpg\"/>" + entry("m1", "Under", 3) + "</navPoint>";
}

struct ViewFixture {
    PageIndexSession s;
    std::shared_ptr<Book> book;
    std::shared_ptr<ThumbnailView> view;
    int viewClicks = 0;

    ViewFixture() { s.stage().setStageSize(1024, 768); }
    // The view goes first, as finalizing it releases its clips and takes their tiles out of the
    // queue. A test that has already released the view must reset it, so that this step is
    // skipped.
    ~ViewFixture() {
        if (view) {
            ground::removeChild(view);
            view->finalize();
        }
        ::thumbnails.reset();
        EXPECT_EQ(ThumbnailLoader::queueLength(), 0);
    }
    void show(std::shared_ptr<Book> of) {
        book = std::move(of);
        view = create<ThumbnailView>(book);
        view->setPosition(5, VIEW_Y);
        ground::addChild(view);
        // The heights are negative because the view grows upwards from its y: the strip reaches
        // from 670 up to 410, the full view up to 70. With x at 5, the width of 1014 leaves 5 px
        // free on either side.
        view->setSizes(STAGE_W - 10, -260, -600);
        view->show();
        view->addEventListener(ClipEvent::THUMBNAIL_CLICK, rt::ListenerId{this, "click"},
                               [this](rt::Event&) { ++viewClicks; });
        s.driver.runRenderPass();
    }
    void showLighthouse() { show(s.sampleBookWithContents(shelf_test::SAMPLE_BOOKS[0], 12)); }
    void showTest(const std::string& contents, int pages = 12, int width = 1024, int height = 1448) {
        show(s.bookWithContents(FOLDER, page_index_test::package(pages, width, height), toc(contents)));
    }
    std::shared_ptr<PaperClip> clip(size_t i) const { return view->clips().at(i); }
    // Clicks the target's centre, converted to stage coordinates, so the target must lie within
    // the visible part of the view.
    void tap(const std::shared_ptr<rt::DisplayObject>& target) {
        const rt::Point at = target->localToGlobal({target->width() / 2, target->height() / 2});
        s.driver.click(at.x, at.y);
    }
    // Aims at the caption line above the tile, 20 px past SPAN, which toggles a chapter without
    // touching its tile.
    void tapCaption(const std::shared_ptr<PaperClip>& c) {
        const rt::Point at = c->localToGlobal({PaperClip::SPAN + 20, PaperClip::CAPTION_HEIGHT / 2});
        s.driver.click(at.x, at.y);
    }
};

TEST(ThumbnailViewTest, TilesFollowThePageProportionsAndAPlainEntryIsItsTilePlusMarginsWide) {
    struct Case {
        int pageW, pageH;
        double tileW, clipW;
    };
    // The tile is 150 high and its width follows the page with the fraction dropped: 1024 * 150 /
    // 1448 = 106.08 gives 106, and 1200 * 150 / 1600 = 112.5 gives 112. The clip adds a margin of
    // 8 on both sides, so 122 and 128, and the second clip of the first case starts at 8 + 122 + 8
    // = 138.
    for (const Case c : {Case{1024, 1448, 106, 122}, Case{1200, 1600, 112, 128}}) {
        ViewFixture f;
        f.showTest(entry("a", "Cover", 1) + entry("b", "Pages", 2), 2, c.pageW, c.pageH);
        ASSERT_EQ(f.view->clips().size(), 2u);
        const auto first = f.clip(0);
        EXPECT_EQ(first->loader()->width(), c.tileW) << c.pageW;
        EXPECT_EQ(first->loader()->height(), 150);
        EXPECT_EQ(first->width(), c.clipW);
        // The strip: from x 8, 8 apart, at the body's top.
        EXPECT_EQ(first->x(), 8);
        EXPECT_EQ(first->y(), 0);
        EXPECT_EQ(f.clip(1)->x(), 8 + c.clipW + 8);
        EXPECT_EQ(first->loader()->x(), 8);
        EXPECT_EQ(first->loader()->y(), 25);
        EXPECT_EQ(first->num()->y(), 25 + 150);
        EXPECT_EQ(first->caption()->text(), "Cover");
        EXPECT_EQ(first->num()->text(), "p01");
    }
}

TEST(ThumbnailViewTest, AClosedChapterStandsOnAStackOfAtMostFourPages) {
    struct Case {
        int subEntries;
        int stacked;
    };
    for (const Case c : {Case{6, 4}, Case{4, 4}, Case{2, 2}, Case{1, 1}}) {
        ViewFixture f;
        std::string subs;
        for (int i = 0; i < c.subEntries; ++i) subs += entry("s" + std::to_string(i), "Sub", 4 + i);
        // The first chapter opens; the second is the one under test.
        f.showTest(entry("a", "Opener", 1, entry("a1", "Inside", 2)) + entry("b", "Chapter", 3, subs));
        const auto chapter = f.clip(1);
        ASSERT_FALSE(chapter->expanded());
        // With six sub-entries the stack is capped at four pages, so d = 12: the clip is 106 + 16
        // + 12 = 134 wide and the number moves down to 25 + 150 + 12 = 187.
        const double d = 3.0 * c.stacked;
        EXPECT_EQ(chapter->fakePagesCount(), c.stacked) << c.subEntries;
        EXPECT_TRUE(chapter->fakePages()->visible());
        // Each page 3 px further down and right, the farthest d px off the tile.
        const rt::Rect stack = chapter->fakePages()->getBounds(chapter.get());
        // The nearest page of the stack is 3 px off the tile, so the bounds start there, while
        // their far edges belong to the last page. For four pages the right edge is 8 + 12 + 106 =
        // 126.
        EXPECT_NEAR(stack.x, 8 + 3, 0.1);
        EXPECT_NEAR(stack.y, 25 + 3, 0.1);
        EXPECT_NEAR(stack.right(), 8 + d + 106, 0.1);
        EXPECT_NEAR(stack.bottom(), 25 + d + 150, 0.1);
        EXPECT_EQ(chapter->width(), 106 + 16 + d);
        EXPECT_EQ(chapter->num()->y(), 25 + 150 + d);
        EXPECT_FALSE(chapter->container()->visible());
        EXPECT_FALSE(chapter->childrenLoaded()) << "sub-entry clips wait for the first opening";
    }
}

TEST(ThumbnailViewTest, OnlyTheFirstClipMadeCanStartOpenAndOnlyWhenItIsAChapter) {
    struct Case {
        const char* name;
        std::string entries;
        std::string states;
        int tiles;
    };
    const std::string chapterB = entry("b", "B", 4, entry("b1", "B1", 5));
    // The tile counts trace as A, A1, A2 and B for the first case, A and B for the second, and B,
    // B1 and C for the third. In the third the lost entry makes no clip, so B is the first clip
    // made and opens, though it is second in the contents.
    const std::vector<Case> cases = {
        {"a chapter first", entry("a", "A", 1, entry("a1", "A1", 2) + entry("a2", "A2", 3)) + chapterB,
         "open closed", 4},
        {"a page first", entry("a", "A", 1) + chapterB, "page closed", 2},
        {"an entry naming no page first", lostEntry() + chapterB + entry("c", "C", 6, entry("c1", "C1", 7)),
         "open closed", 3},
    };
    for (const Case& c : cases) {
        ViewFixture f;
        f.showTest(c.entries);
        std::string states;
        for (const auto& clip : f.view->clips())
            states += std::string(states.empty() ? "" : " ") +
                      (clip->clipChildren() == 0 ? "page" : clip->expanded() ? "open" : "closed");
        EXPECT_EQ(states, c.states) << c.name;
        // A closed chapter's sub-entries make no tiles until it opens.
        EXPECT_EQ(::thumbnails->thumbnailsCount(), c.tiles) << c.name;
    }
}

TEST(ThumbnailViewTest, TheFirstChapterStartsOpenAndAClosedChaptersNumberRunsToItsLastSubEntrysPage) {
    ViewFixture f;
    f.showLighthouse();
    ASSERT_EQ(f.view->clips().size(), 2u);
    const auto winter = f.clip(0);
    const auto summer = f.clip(1);
    EXPECT_TRUE(winter->expanded());
    EXPECT_EQ(winter->clips().size(), 5u);
    EXPECT_FALSE(summer->expanded());
    EXPECT_FALSE(summer->childrenLoaded());

    struct Step {
        std::shared_ptr<PaperClip> clip;
        std::string number;
    };
    // Open, close, open again; the nested chapter the same way (all in the
    // strip's first 1014 px while Winter is closed).
    f.tapCaption(summer);
    ASSERT_EQ(summer->clips().size(), 2u);
    const auto visitors = summer->clips()[1];
    EXPECT_EQ(visitors->level(), 2);
    EXPECT_FALSE(visitors->expanded());
    // Each pair is a clip to tap and the number it shows afterwards. Winter closes first, which
    // pulls Summer and its sub-entries to the left and within reach of the clicks. Summer's range
    // ends at p10, the page of its last direct sub-entry, and not at p12, where the chapter nested
    // in that entry ends.
    const std::vector<std::pair<std::shared_ptr<PaperClip>, const char*>> taps = {
        {winter, "p02-p07"}, {summer, "p08-p10"}, {summer, "p08"}, {visitors, "p10"}, {visitors, "p10-p12"},
        {winter, "p02"},
    };
    // Read after Summer has been opened. Visitors is closed here, yet shows plain "p10", because
    // the range is first written when a clip closes.
    const std::vector<std::string> before = {winter->num()->text(), summer->num()->text(), visitors->num()->text()};
    EXPECT_EQ(before, (std::vector<std::string>{"p02", "p08", "p10"})) << "no range before a first closing";
    for (const auto& [clip, number] : taps) {
        f.tapCaption(clip);
        EXPECT_EQ(clip->num()->text(), number) << clip->caption()->text();
    }
    EXPECT_EQ(visitors->clips().size(), 2u);
    EXPECT_EQ(visitors->clips()[0]->level(), 3);
}

TEST(ThumbnailViewTest, OpeningAChapterAgainMakesNoNewClipsOrTiles) {
    ViewFixture f;
    f.showLighthouse();
    const auto summer = f.clip(1);
    const int tilesBefore = ::thumbnails->thumbnailsCount();
    summer->setExpanded(true);
    const auto made = summer->clips();
    const int tilesOpen = ::thumbnails->thumbnailsCount();
    // Summer's two direct sub-entries get tiles; those of the nested chapter wait until that one
    // opens.
    EXPECT_EQ(tilesOpen, tilesBefore + 2);
    summer->setExpanded(false);
    summer->setExpanded(true);
    // made is a copy of the vector taken before closing, and comparing shared pointers compares
    // identity, so clips that were rebuilt with the same content would fail here.
    EXPECT_EQ(summer->clips(), made);
    EXPECT_EQ(::thumbnails->thumbnailsCount(), tilesOpen);
}

TEST(ThumbnailViewTest, OpeningAndClosingRearrangesTheStrip) {
    ViewFixture f;
    f.showLighthouse();
    const auto winter = f.clip(0);
    const auto summer = f.clip(1);
    // Open: the sub-entries in one row beside the tile, from its margin on.
    EXPECT_EQ(winter->x(), 8);
    // A plain clip of this book is 128 wide. The open chapter is its own 128 plus five sub-entries
    // in a row, 768 in all, which puts Summer at 8 + 768 + 8 = 784.
    EXPECT_EQ(winter->width(), 128 + 5 * 128);
    EXPECT_EQ(winter->clips()[0]->x(), 128);
    EXPECT_EQ(winter->clips()[0]->y(), 25);
    EXPECT_EQ(winter->clips()[4]->x(), 128 + 4 * 128);
    EXPECT_EQ(summer->x(), 8 + winter->width() + 8);
    f.tapCaption(winter);
    // Closed, the row gives way to the stack: five sub-entries are capped at four pages of 3 px,
    // so 128 + 12 = 140.
    EXPECT_EQ(winter->width(), 128 + 12);
    EXPECT_EQ(summer->x(), 8 + 140 + 8);
}

TEST(ThumbnailViewTest, AnEntryWithAnEmptyLabelHasItsTileAtTheTop) {
    ViewFixture f;
    f.showTest(entry("a", "", 1) + entry("b", "Named", 2));
    // Without a caption the 25 px line above the tile is dropped, and the number moves up with the
    // tile from 175 to 150.
    EXPECT_EQ(f.clip(0)->loader()->y(), 0);
    EXPECT_EQ(f.clip(0)->num()->y(), 150);
    EXPECT_EQ(f.clip(1)->loader()->y(), 25);
}

TEST(ThumbnailViewTest, AnEntryNamingNoPageIsLeftOutWithItsSubEntries) {
    ViewFixture f;
    f.showTest(entry("a", "One", 1) + lostEntry() + entry("b", "Two", 2, entry("b1", "Sub", 4) + lostEntry()));
    ASSERT_EQ(f.view->clips().size(), 2u);
    EXPECT_EQ(f.clip(1)->caption()->text(), "Two");
    f.clip(1)->setExpanded(true);
    ASSERT_EQ(f.clip(1)->clips().size(), 1u);
    // The lost entries' own sub-entry points at page 3, which the book does have, but it goes with
    // its parent and gets no tile.
    EXPECT_EQ(::thumbnails->thumbnailsCount(), 3) << "one, two and its sub-entry";
    // Its closed number ends with the last sub-entry that names a page.
    f.clip(1)->setExpanded(false);
    EXPECT_EQ(f.clip(1)->num()->text(), "p02-p04");
}

TEST(ThumbnailViewTest, ATapOnAPageInViewDoesNothingAndAnotherMovesTheNeedle) {
    ViewFixture f;
    f.showLighthouse();
    const auto needle = f.book->spine()->needle();
    ASSERT_TRUE(needle->goTo(2));
    // The needle's own index is kept for the comparison, so the check does not rely on goTo(2)
    // leaving it at exactly 2.
    const int index = needle->currentIndex();
    const auto winter = f.clip(0);
    const auto inView = winter->clips()[0];
    ASSERT_EQ(inView->loader()->paper()->id(), "p03");
    ASSERT_TRUE(inView->loader()->paper()->highlight());

    f.tap(inView->loader());
    EXPECT_EQ(needle->currentIndex(), index);
    EXPECT_EQ(f.viewClicks, 0);

    // Winter is p02 and its sub-entries run from p03 to p07, so index 3 is p06, a page outside the
    // current view.
    f.tap(winter->clips()[3]->loader());
    EXPECT_EQ(needle->pages().front()->id(), "p06") << "the needle moved to the page's spine index";
    EXPECT_EQ(f.viewClicks, 1);
    // The frame follows the page into view.
    EXPECT_TRUE(winter->clips()[3]->loader()->paper()->highlight());
}

TEST(ThumbnailViewTest, TheFullViewStacksTheClipsInRows) {
    ViewFixture f;
    f.showLighthouse();
    f.view->setFullDisplay(true);
    // Lets the resize finish, as the body is arranged again while the height is still changing.
    f.s.driver.runFrames(120);
    const auto winter = f.clip(0);
    const auto summer = f.clip(1);
    // The view is 1014 wide and the body 8 less, so 1006.
    const double bodyW = STAGE_W - 10 - 8;
    EXPECT_EQ(summer->direction(), PaperClipDirection::VERTICAL);
    EXPECT_EQ(winter->clips()[0]->direction(), PaperClipDirection::VERTICAL);
    EXPECT_EQ(winter->x(), 0);
    EXPECT_EQ(winter->y(), 8);
    // A top-level clip keeps the body's width, open or closed; its height is its content's.
    EXPECT_EQ(winter->width(), bodyW);
    EXPECT_EQ(summer->width(), bodyW);
    // Caption 25, tile 150, then 8 + 25 below the tile as in a plain clip, and 2 * 3 for the
    // stack: 214 in all.
    EXPECT_EQ(summer->height(), 25 + 150 + 8 + 25 + 6) << "a closed chapter on a stack of two";
    EXPECT_EQ(summer->y(), 8 + winter->height() + 8);
    // The sub-entries beside the tile, wrapping at the clip's width.
    const auto& subs = winter->clips();
    EXPECT_EQ(subs[0]->x(), 128);
    EXPECT_EQ(subs[0]->y(), 25);
    EXPECT_EQ(subs[0]->width(), 128);
    EXPECT_EQ(subs[0]->height(), 25 + 150 + 8 + 25);
    int rows = 1;
    // A change of y between neighbours marks a new row, which has to start at x 0. Here the
    // sub-entries end at 128 + 5 * 128 = 768, well within 1006, so one row is found.
    for (size_t i = 1; i < subs.size(); ++i) {
        if (subs[i]->y() != subs[i - 1]->y()) {
            ++rows;
            EXPECT_EQ(subs[i]->x(), 0);
        }
        EXPECT_LE(subs[i]->x() + subs[i]->width(), bodyW);
    }
    EXPECT_EQ(rows, 1) << "five sub-entries fit beside the tile in 1006 px";
    EXPECT_EQ(f.view->maxScrollX(), 0);
}

TEST(ThumbnailViewTest, ReleasingTheViewReleasesEveryClipAndTileNestedOnes) {
    ViewFixture f;
    f.showLighthouse();
    f.clip(1)->setExpanded(true);
    f.clip(1)->clips()[1]->setExpanded(true);
    std::vector<std::shared_ptr<ThumbnailLoader>> tiles;
    // The strong references keep the tiles alive past the view, so that finalized() can still be
    // asked. The eleven are Winter with five sub-entries, Summer with two, and the nested
    // chapter's two.
    for (int i = 0; i < ::thumbnails->thumbnailsCount(); ++i) tiles.push_back(::thumbnails->getThumbnail(i));
    ASSERT_EQ(tiles.size(), 11u) << "every page but the cover, which is outside the contents";
    const auto nested = f.clip(1)->clips()[1]->clips()[0];
    // Loads must still be pending at this point, or the empty queue after finalize would prove
    // nothing.
    EXPECT_GT(ThumbnailLoader::queueLength(), 0);

    ground::removeChild(f.view);
    f.view->finalize();
    for (const auto& tile : tiles) EXPECT_TRUE(tile->finalized()) << tile->paper()->id();
    EXPECT_TRUE(nested->finalized());
    EXPECT_EQ(ThumbnailLoader::queueLength(), 0);
    // The local references have to go as well before the lookup below can come back empty.
    // Resetting the view also keeps the fixture from releasing it a second time.
    f.view.reset();
    tiles.clear();
    // Nothing holds a tile once its clip is gone.
    EXPECT_FALSE(::thumbnails->getThumbnail(0));
}

TEST(ThumbnailViewTest, ABookWithoutContentsGetsAnEmptyView) {
    ViewFixture f;
    // The table of contents is valid but its navMap has no entries, so no clip is made.
    f.showTest("");
    EXPECT_TRUE(f.view->clips().empty());
    EXPECT_EQ(f.view->bodyNumChildren(), 0);
}

} // namespace
