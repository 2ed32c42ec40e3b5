// The page index: the views of the focused book taken from its caches of
// two, the bookmarks following the focused window, "bookmarkAdd" once that
// window has shown its first view, showing and hiding, its place on the
// reading screen and what its release (and the reader's) leaves behind.
#include "../display/BookmarkTestSupport.h"

#include "app/EBook.h"
#include "app/PageView.h"
#include "display/Bookmark.h"
#include "display/BookmarkView.h"
#include "display/ThumbnailView.h"
#include "framework/events/BookmarkEvent.h"
#include "framework/events/ClipEvent.h"
#include "framework/events/Commands.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/text/TextField.h"

#include <gtest/gtest.h>

namespace {

using marks_test::MarksSession;

// Three books, one more than the caches hold, so that opening the third pushes out the first.
const std::string A = "9780000000201";
const std::string B = "9780000000202";
const std::string C = "9780000000203";

// Makes one bookmark for each character of labels, with that character as its caption: "xy" gives
// two bookmarks and an empty string gives none.
std::string profileOf(const std::string& isbn, const std::string& labels) {
    std::string records;
    for (char label : labels)
        records += "<bookmark pageIndex=\"1\" playSize=\"1\"><label><text>" + std::string(1, label) +
                   "</text></label><focus x=\"0\" y=\"-400\" w=\"600\" h=\"800\"/>"
                   "<area x=\"0\" y=\"-0.5\" w=\"1\" h=\"1\"/></bookmark>";
    return "<book isbn=\"" + isbn + "\"><pages/><bookmarks>" + records + "</bookmarks></book>";
}

// A page index placed by hand, without a reader. Its place and size are those the reader works out
// for a stage of 1024 by 768, as the test of the reader's placement shows.
struct IndexSession : MarksSession {
    std::shared_ptr<PageView> index = create<PageView>();

    IndexSession() {
        ground::addChild(index);
        index->setPosition(5, 671);
        index->setSize(1014, 643);
    }
    // A test may have dropped the index, or taken it off the layer and finalized it, so both are
    // checked before anything is removed.
    ~IndexSession() {
        if (!index) return;
        if (ground::contains(index)) ground::removeChild(index);
        index->finalize();
    }
    // Joins the captions in tile order, so one comparison covers the number, the order and the
    // text of the bookmarks.
    std::string labels() const {
        std::string out;
        for (const auto& tile : index->bookmarkView()->tiles()) out += tile->label();
        return out;
    }
};

TEST(PageViewTest, BooksABCThenAMakeANewViewForAFromItsUnchangedRecords) {
    IndexSession s;
    std::map<std::string, std::shared_ptr<Book>> books;
    for (const auto& [isbn, labels] : {std::pair{A, "xy"}, std::pair{B, "b"}, std::pair{C, ""}}) {
        s.profile(isbn, profileOf(isbn, labels));
        books[isbn] = s.book(isbn, 4);
    }
    // Kept to show later that throwing A's views away and building them again writes nothing to
    // its records.
    const std::string recordsOfA = s.markup(A);

    s.index->openBook(books[A], nullptr);
    auto firstOfA = s.index->bookmarkView();
    auto pagesOfA = s.index->thumbnailView();
    EXPECT_EQ(s.labels(), "xy");
    EXPECT_EQ(s.index->viewMode(), "thumbnail");
    // Strips rising 260 px above the toolbar, the full view over the track.
    EXPECT_DOUBLE_EQ(firstOfA->simpleHeight(), -PageView::SIMPLE_HEIGHT);
    EXPECT_DOUBLE_EQ(firstOfA->fullHeight(), -643);
    EXPECT_DOUBLE_EQ(pagesOfA->width(), 1014);
    EXPECT_FALSE(s.index->isBookmarkVisible());
    EXPECT_FALSE(s.index->isPagesVisible());

    // A's views leave the display but aren't finalized, because the cache still has room for two
    // books.
    s.index->openBook(books[B], nullptr);
    EXPECT_EQ(s.labels(), "b");
    EXPECT_EQ(firstOfA->parent(), nullptr);
    EXPECT_FALSE(firstOfA->finalized());
    // The third book pushes out A, the one opened longest ago, and its views are finalized. The
    // two children left are the bookmark view and the thumbnail view of C.
    s.index->openBook(books[C], nullptr);
    EXPECT_EQ(s.index->cachedBooks(), (std::vector<std::string>{B, C}));
    EXPECT_TRUE(firstOfA->finalized());
    EXPECT_TRUE(pagesOfA->finalized());
    EXPECT_EQ(s.index->numChildren(), 2);

    s.index->openBook(books[A], nullptr);
    // The test still holds the old view, so a new one can't have been given the same address.
    EXPECT_NE(s.index->bookmarkView(), firstOfA);
    EXPECT_EQ(s.labels(), "xy");
    EXPECT_EQ(s.markup(A), recordsOfA);
    EXPECT_EQ(s.index->cachedBooks(), (std::vector<std::string>{C, A}));
    // C's views come back from the cache.
    s.index->openBook(books[C], nullptr);
    // The list runs from the oldest use to the latest. Opening C again moves it from the front to
    // the back, so A would be the next to go.
    EXPECT_EQ(s.index->cachedBooks(), (std::vector<std::string>{A, C}));
    EXPECT_EQ(s.labels(), "");
}

TEST(PageViewTest, BookmarkAddWaitsForTheFirstViewAndThenFollowsTheFocusedWindow) {
    IndexSession s;
    s.profile(A);
    auto book = s.book(A, 6);
    auto window = create<ContentWindow>();
    ground::addChild(window);
    window->setSize(1024, 600);
    s.windows.push_back(window);
    // The book is open in the window, but no view has been shown yet, so there is no visible area
    // to mark. The command must then add no tile, show nothing and leave the records empty.
    window->openBook(book, nullptr, -1, 1);
    s.index->openBook(book, window);
    ASSERT_FALSE(window->visibleArea());
    commander::dispatchCommand(Commands::BOOKMARK_ADD);
    EXPECT_TRUE(s.index->bookmarkView()->tiles().empty());
    EXPECT_FALSE(s.index->isBookmarkVisible());
    EXPECT_EQ(s.markup(A), "<bookmarks/>");

    ASSERT_TRUE(s.shown(*window));
    s.turnTo(*window, 1);
    // The page list is opened first, so that the new bookmark has to close it to show itself.
    s.index->showPages();
    commander::dispatchCommand(Commands::BOOKMARK_ADD, CommandState::STANDBY);
    ASSERT_EQ(s.index->bookmarkView()->tiles().size(), 1u);
    auto tile = s.index->bookmarkView()->tiles()[0];
    EXPECT_TRUE(s.index->isBookmarkVisible());
    EXPECT_FALSE(s.index->isPagesVisible());
    EXPECT_TRUE(tile->isNew());
    EXPECT_EQ(s.stage().focus(), tile->caption());
    // The new tile's caption already has the focus, so typing needs no click. Enter takes the text
    // as the label and closes the view.
    s.driver.type("Lamp");
    s.driver.key(rt::Keys::ENTER);
    EXPECT_FALSE(s.index->isBookmarkVisible());
    EXPECT_EQ(tile->label(), "Lamp");

    // A second window on the same book: bookmarks are taken from it now.
    auto second = s.window(book, 3, 2);
    // Same book, other window: the view is kept, and only the window that bookmarks are taken from
    // changes. The next tile's play size of 2 shows that it came from the second window.
    s.index->openBook(book, second);
    EXPECT_EQ(s.index->bookmarkView()->window(), second);
    commander::dispatchCommand(Commands::BOOKMARK_ADD);
    ASSERT_EQ(s.index->bookmarkView()->tiles().size(), 2u);
    EXPECT_EQ(s.index->bookmarkView()->tiles()[1]->playSize(), 2);
    s.driver.key(rt::Keys::ENTER);

    // Applying closes the view; a window released elsewhere takes no bookmarks.
    s.index->showBookmark();
    // A click needs stage coordinates, so the point in the row is converted first. Applying this
    // bookmark brings the play size back to 1, though the window was showing 2.
    const rt::Point row = tile->row()->localToGlobal({20, 40});
    s.driver.click(row.x, row.y);
    EXPECT_FALSE(s.index->isBookmarkVisible());
    EXPECT_EQ(book->spine()->needle()->playSize(), 1);
    // The window is finalized, taken off the layer and dropped from both places that hold it. The
    // view must then report no window, and a further command leaves the two tiles as they were.
    second->finalize();
    ground::removeChild(second);
    s.windows.pop_back();
    second.reset();
    EXPECT_EQ(s.index->bookmarkView()->window(), nullptr);
    commander::dispatchCommand(Commands::BOOKMARK_ADD);
    EXPECT_EQ(s.index->bookmarkView()->tiles().size(), 2u);
}

TEST(PageViewTest, OneViewShowsAtATimeAndAThumbnailTapClosesItsView) {
    IndexSession s;
    s.profile(A);
    auto book = s.book(A, 4);
    // Before a book: nothing to show, nothing fails.
    s.index->showPages();
    s.index->toggleBookmark();
    EXPECT_FALSE(s.index->isPagesVisible());
    s.index->openBook(book, nullptr);
    // Added after the index and therefore above it; showing a view has to bring the index back to
    // the top.
    auto other = std::make_shared<rt::Sprite>();
    ground::addChild(other);

    // Each step starts from the state the one before it left, so the order of the rows is part of
    // the test. The toggle, for one, opens the bookmarks in the second row and closes them in the
    // third.
    const struct {
        const char* name;
        std::function<void()> act;
        bool pages;
        bool bookmark;
    } steps[] = {
        {"page list", [&] { s.index->togglePageList(); }, true, false},
        {"bookmarks over it", [&] { s.index->toggleBookmark(); }, false, true},
        {"bookmarks again", [&] { s.index->toggleBookmark(); }, false, false},
        {"pages", [&] { s.index->showPages(); }, true, false},
        {"a thumbnail tapped",
         [&] { s.index->thumbnailView()->dispatchEvent(rt::Event(ClipEvent::THUMBNAIL_CLICK)); }, false, false},
        {"bookmarks", [&] { s.index->showBookmark(); }, false, true},
        {"the reader hides", [&] { s.index->hideBookmark(); s.index->hidePages(); }, false, false},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(s.index->isPagesVisible(), step.pages) << step.name;
        EXPECT_EQ(s.index->isBookmarkVisible(), step.bookmark) << step.name;
    }
    // Shown above what came later on the layer.
    EXPECT_EQ(s.index->parent()->getChildIndex(s.index.get()), s.index->parent()->numChildren() - 1);
    // The layer outlives this test's local objects, so what was added by hand is taken off again.
    ground::removeChild(other);
}

TEST(PageViewTest, TheReaderPlacesThePageIndexAndItsFinalizeReleasesEveryKeptView) {
    MarksSession s;
    s.profile(A);
    s.profile(B);
    auto reader = std::make_shared<EBook>();
    reader->init(s.driver.stagePtr());
    auto index = reader->pagesIndex();
    EXPECT_DOUBLE_EQ(index->x(), 5);
    // Gives 671, the lower edge from which the views rise: their heights are negative. The height
    // below comes to 643.
    EXPECT_DOUBLE_EQ(index->y(), 768 - 92 - 5);
    EXPECT_DOUBLE_EQ(index->width(), 1024 - 10);
    EXPECT_DOUBLE_EQ(index->height(), 768 - 92 - 23 - 10);
    // Two books leave one pair of views in the cache and one on display. Finalizing the reader
    // must release both kinds, not just the visible one.
    index->openBook(s.book(A, 2), nullptr);
    auto first = index->bookmarkView();
    index->openBook(s.book(B, 2), nullptr);
    auto second = index->bookmarkView();
    auto pages = index->thumbnailView();

    reader->finalize();
    EXPECT_TRUE(index->finalized());
    for (const auto& view : {std::static_pointer_cast<UForm>(first), std::static_pointer_cast<UForm>(second),
                             std::static_pointer_cast<UForm>(pages)})
        EXPECT_TRUE(view->finalized());
    EXPECT_EQ(index->bookmarkView(), nullptr);
    EXPECT_TRUE(index->cachedBooks().empty());
    EXPECT_FALSE(ground::contains(index));
}

// The session is held by a pointer so that its parts can be ended one by one, in the middle of
// typing, with the checks made while the rest still stands.
TEST(PageViewTest, ASessionEndedWhileACaptionIsTypedLeavesNothingBehind) {
    auto s = std::make_unique<IndexSession>();
    s->profile(A);
    auto book = s->book(A, 4);
    auto window = s->window(book, 1, 1);
    s->index->openBook(book, window);
    commander::dispatchCommand(Commands::BOOKMARK_ADD);
    // Weak references, because a shared one held here would keep the tile and the view alive and
    // hide a leak.
    std::weak_ptr<Bookmark> tile = s->index->bookmarkView()->tiles().at(0);
    std::weak_ptr<BookmarkView> view = s->index->bookmarkView();
    s->driver.type("Half");
    ASSERT_EQ(s->stage().focus(), tile.lock()->caption());

    // The session ends as the server's 10009 ends it: the reader first, then the profile.
    ground::removeChild(s->index);
    // Finalizing the index while the caption is being edited must also give up the focus, or the
    // stage would go on sending keys to a dead tile.
    s->index->finalize();
    ::profileManager->finalize();
    EXPECT_EQ(s->stage().focus(), nullptr);
    s->driver.type("more");
    s->driver.key(rt::Keys::ENTER);
    ::profileManager->dispatchEvent(rt::Event(_ProfileManager::CHANGE));
    // Gives timers and frame handlers left behind the chance to run; one that still reached the
    // released views would show itself here.
    s->driver.advance(1000);
    s->driver.runFrames(3);
    // Drops the test's last reference to the index. If a listener or a timer still held the view
    // or the tile, the weak references would not have expired.
    s->index.reset();
    EXPECT_TRUE(view.expired());
    EXPECT_TRUE(tile.expired());
    for (const auto& [command, owner] : commander::registrations()) EXPECT_NE(command, Commands::BOOKMARK_ADD);
    s.reset();
}

} // namespace
