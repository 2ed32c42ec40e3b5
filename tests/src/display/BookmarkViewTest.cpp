// The bookmark view against a real window and the profile: what a bookmark
// records and shows, captions confirmed with Enter, deleting, records that
// cannot be shown, applying a bookmark (mode, page, then the zoom once the
// view is in), the refusal while the book's profile has not loaded, and
// following the profile when its document is replaced.
#include "BookmarkTestSupport.h"

#include "display/Bookmark.h"
#include "display/BookmarkRecord.h"
#include "display/BookmarkView.h"
#include "display/ThumbnailLoader.h"
#include "framework/display/CommonButton.h"
#include "framework/display/GraphicButton.h"
#include "framework/events/BookmarkEvent.h"
#include "framework/events/Commands.h"
#include "framework/utils/NumberText.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/text/TextField.h"

#include <gtest/gtest.h>

namespace {

using marks_test::MarksSession;

const std::string ISBN = "9780000000101";

// The profile document as the server would send it, with the given records as the content of its
// bookmarks element.
std::string profileWith(const std::string& bookmarks) {
    return "<book isbn=\"" + ISBN + "\"><pages/><bookmarks>" + bookmarks + "</bookmarks></book>";
}

// Spells a record with the same elements and attribute order that BookmarkRecord writes, so tests
// can look for it literally in the stored markup. The focus x is text and not a number, which lets
// a test put in "NaN".
std::string record(int pageIndex, int playSize, const std::string& label, const std::string& focusX = "0") {
    return "<bookmark pageIndex=\"" + std::to_string(pageIndex) + "\" playSize=\"" + std::to_string(playSize) +
           "\"><label><text>" + label + "</text></label><focus x=\"" + focusX +
           "\" y=\"-400\" w=\"600\" h=\"800\"/><area x=\"0\" y=\"-0.5\" w=\"1\" h=\"1\"/></bookmark>";
}

// A session with one six-page book and at most one bookmark view on it. The clicks the view
// announces are collected by event type.
struct ViewSession : MarksSession {
    std::shared_ptr<Book> book;
    std::shared_ptr<BookmarkView> view;
    std::vector<std::string> announced;

    // The profile is loaded before the book and any view exist, so a view opened later finds the
    // stored records. With a failing status the load still completes, but the book's metadata
    // counts as not loaded.
    explicit ViewSession(const std::string& reply = "", int status = 200) {
        profile(ISBN, reply, status);
        book = MarksSession::book(ISBN, 6);
    }
    // Runs before the base destructor, so the view is off the stage and finalized while the
    // window, the profile manager and the book it works with are still alive.
    ~ViewSession() {
        if (view) {
            ground::removeChild(view);
            view->finalize();
        }
    }
    // The view over the window, as the page index lays it out, shown.
    BookmarkView& open(const std::shared_ptr<IContentWindow>& window) {
        // Events are listened for before the view is shown, and the session itself is the
        // listener's identity. The view is kept as a member so the destructor can take it down.
        view = create<BookmarkView>(book, window);
        view->addEventListener(BookmarkEvent::BOOKMARK_CLICK, rt::ListenerId{this, "click"},
                               [this](rt::Event& e) { announced.push_back(e.type()); });
        ground::addChild(view);
        view->setPosition(5, 671);
        view->setSizes(1014, -260, -640);
        view->show();
        driver.runRenderPass(true);
        return *view;
    }
    // Takes a point in the object's own coordinates and clicks there on the stage, so the click
    // goes the way of a real pointer and follows the object wherever the layout put it.
    void clickAt(const rt::DisplayObject& object, double x, double y) {
        const rt::Point p = object.localToGlobal({x, y});
        driver.click(p.x, p.y);
    }
    // Joins the page ids of the tile's thumbnails in order, for example "p2,p3" for a spread.
    std::string ids(const Bookmark& tile) const {
        std::string out;
        for (const auto& t : tile.thumbnails()) out += (out.empty() ? "" : ",") + t->paper()->id();
        return out;
    }
};

// Index 1 in single mode gives one page and one thumbnail, index 2 in double mode gives the pair
// p2 and p3. The play size in the record decides the number of thumbnails and with it the tile's
// width, 112 or 224.
TEST(BookmarkViewTest, ABookmarkRecordsTheViewAndShowsItsPagesAtItsOwnPlaySize) {
    const struct {
        const char* name;
        int index;
        int mode;
        int playSize;
        std::string pages;
        std::string num;
    } cases[] = {
        {"single page at the second spine page", 1, 1, 1, "p1", "p1"},
        {"a double spread", 2, 2, 2, "p2,p3", "p2-p3"},
    };
    for (const auto& c : cases) {
        // A new session per case, so the document starts without the bookmark of the case before.
        ViewSession s;
        auto window = s.window(s.book, c.index, c.mode);
        auto& view = s.open(window);
        auto tile = view.addBookmark();
        ASSERT_NE(tile, nullptr) << c.name;
        const XmlNode stored = tile->src();
        // The tile works on the node inside the view's bookmarks element and not on a detached
        // copy, which is why later edits of the caption reach the profile.
        EXPECT_EQ(stored.parent(), view.source()) << c.name;
        EXPECT_EQ(stored.attribute("pageIndex"), std::to_string(c.index)) << c.name;
        EXPECT_EQ(stored.attribute("playSize"), std::to_string(c.playSize)) << c.name;
        EXPECT_EQ(s.ids(*tile), c.pages) << c.name;
        EXPECT_EQ(tile->num()->text(), c.num) << c.name;
        EXPECT_EQ(tile->label(), "") << c.name;
        // 112 wide per page (150 high for 600 x 800), 200 high.
        EXPECT_DOUBLE_EQ(tile->width(), 112.0 * c.playSize) << c.name;
        EXPECT_DOUBLE_EQ(tile->height(), 200) << c.name;
        // The focus at 4 decimals; the visible area exactly as the window has it.
        const rt::Rect focus = window->focus();
        const rt::Rect area = *window->visibleArea();
        const XmlNode f = stored.child("focus");
        const XmlNode a = stored.child("area");
        // The same rounding as in the record: 12.345678 becomes 123456.78, plus a half 123457.28,
        // floored 123457, and so 12.3457.
        EXPECT_EQ(f.attribute("x"), numberToText(std::floor(focus.x * 10000 + 0.5) / 10000)) << c.name;
        EXPECT_EQ(f.attribute("w"), numberToText(std::floor(focus.width * 10000 + 0.5) / 10000)) << c.name;
        // Parsed back and compared exactly, since the area must not pass through the rounding used
        // for the focus.
        EXPECT_EQ(textToNumber(a.attribute("x")), area.x) << c.name;
        EXPECT_EQ(textToNumber(a.attribute("y")), area.y) << c.name;
        EXPECT_EQ(textToNumber(a.attribute("w")), area.width) << c.name;
        EXPECT_EQ(textToNumber(a.attribute("h")), area.height) << c.name;
        // The record is in the book's document, the last of its bookmarks.
        EXPECT_NE(s.markup(ISBN).find(stored.markup()), std::string::npos) << c.name;
        // With a loaded profile the bookmark is accepted without any notice to the user.
        EXPECT_TRUE(s.host->prompts.empty()) << c.name;
    }
}

// Enter ends the editing of either tile, but AFTER_ADD and the closing of the view belong to a
// tile that is still new.
TEST(BookmarkViewTest, EnterOnTheCaptionOfANewBookmarkClosesTheViewAndOnAnOlderOneKeepsIt) {
    ViewSession s(profileWith(record(1, 1, "Old")));
    auto window = s.window(s.book, 1, 1);
    auto& view = s.open(window);
    ASSERT_EQ(view.tiles().size(), 1u);
    int added = 0;
    // The address of the counter serves as listener identity, and both tiles count into the same
    // number, so a wrong event from the older tile would show in the total.
    const auto count = [&](Bookmark& tile) {
        tile.addEventListener(BookmarkEvent::AFTER_ADD, rt::ListenerId{&added, "added"}, [&](rt::Event&) { ++added; });
    };

    // An older one: a tap on its caption, then typing.
    auto old = view.tiles()[0];
    count(*old);
    // Four pixels from the right edge is past the short text, so the caret lands at its end and
    // typing appends: "Old" becomes "Old harbour".
    s.clickAt(*old->caption(), old->caption()->width() - 4, 12);
    EXPECT_TRUE(old->editing());
    EXPECT_TRUE(old->caption()->border());
    s.driver.type(" harbour");
    s.driver.key(rt::Keys::ENTER);
    EXPECT_EQ(old->label(), "Old harbour");
    EXPECT_FALSE(old->editing());
    EXPECT_FALSE(old->caption()->border());
    // Enter must also give up the keyboard focus, or further keys would still go into the caption.
    EXPECT_EQ(s.stage().focus(), nullptr);
    EXPECT_TRUE(view.visible());
    EXPECT_EQ(added, 0);

    // A new one: edit takes the focus at once.
    auto fresh = view.addBookmark();
    ASSERT_NE(fresh, nullptr);
    count(*fresh);
    // No click is needed here: edit itself puts the stage's focus on the caption. The tile stays
    // new until Enter confirms it.
    fresh->edit();
    EXPECT_TRUE(fresh->isNew());
    EXPECT_EQ(s.stage().focus(), fresh->caption());
    s.driver.type("Winter");
    s.driver.key(rt::Keys::ENTER);
    EXPECT_EQ(fresh->label(), "Winter");
    EXPECT_FALSE(fresh->isNew());
    EXPECT_EQ(added, 1);
    EXPECT_FALSE(view.visible());
    EXPECT_EQ(s.stage().focus(), nullptr);
    // Both captions have to be in the profile's document, not just in the tiles.
    const std::string markup = s.markup(ISBN);
    EXPECT_NE(markup.find("<text>Old harbour</text>"), std::string::npos) << markup;
    EXPECT_NE(markup.find("<text>Winter</text>"), std::string::npos) << markup;
}

TEST(BookmarkViewTest, LeavingACaptionStoresItsTextWithoutEnter) {
    ViewSession s(profileWith(record(1, 1, "A") + record(2, 1, "B")));
    auto window = s.window(s.book, 1, 1);
    auto& view = s.open(window);
    auto first = view.tiles()[0];
    auto second = view.tiles()[1];
    s.clickAt(*first->caption(), first->caption()->width() - 4, 12);
    s.driver.type("1");
    // One click does two things: it ends the editing of the first caption, which stores "A1", and
    // starts that of the second.
    s.clickAt(*second->caption(), 10, 12);
    EXPECT_EQ(first->label(), "A1");
    EXPECT_FALSE(first->editing());
    EXPECT_FALSE(first->caption()->border());
    EXPECT_TRUE(second->editing());
}

// Tiles are laid out with a margin and gap of 8 and 112 per page, so one single, one double and
// one single tile sit at 8, 128 and 360. With the double one gone the last moves to 128.
TEST(BookmarkViewTest, DeletingTheMiddleOfThreeRemovesExactlyThatRecordAndClosesTheGap) {
    ViewSession s(profileWith(record(1, 1, "one") + record(2, 2, "two") + record(4, 1, "three")));
    auto window = s.window(s.book, 1, 1);
    auto& view = s.open(window);
    ASSERT_EQ(view.tiles().size(), 3u);
    // A copy of the list, so the removed tile stays alive and can be examined after the view has
    // let go of it.
    const auto tiles = view.tiles();
    EXPECT_DOUBLE_EQ(tiles[0]->x(), 8);
    EXPECT_DOUBLE_EQ(tiles[1]->x(), 8 + 112 + 8);
    EXPECT_DOUBLE_EQ(tiles[2]->x(), 8 + 112 + 8 + 224 + 8);

    // The button shows only while the pointer is over its tile.
    auto middle = tiles[1];
    EXPECT_FALSE(middle->deleteButton()->visible());
    const rt::Point over = middle->localToGlobal({40, 100});
    // The pointer has to move onto the tile first, because the button is hidden until then.
    s.driver.pointerMove(over.x, over.y);
    EXPECT_TRUE(middle->deleteButton()->visible());
    EXPECT_FALSE(tiles[0]->deleteButton()->visible());
    s.clickAt(*middle, middle->deleteButton()->x(), middle->deleteButton()->y());

    // The whole element is compared, so the two remaining records must be unchanged and in their
    // old order.
    EXPECT_EQ(s.markup(ISBN), "<bookmarks>" + record(1, 1, "one") + record(4, 1, "three") + "</bookmarks>");
    ASSERT_EQ(view.tiles().size(), 2u);
    EXPECT_EQ(view.tiles()[0], tiles[0]);
    // The remaining tiles are the same objects as before: deleting shifts them and does not
    // rebuild the list.
    EXPECT_EQ(view.tiles()[1], tiles[2]);
    EXPECT_DOUBLE_EQ(tiles[2]->x(), 8 + 112 + 8);
    EXPECT_EQ(view.bodyNumChildren(), 2);
    EXPECT_TRUE(middle->finalized());
    EXPECT_TRUE(middle->thumbnails().empty());
}

// The caller's handle may be the list's own entry, which moves up as the
// tile leaves the list.
TEST(BookmarkViewTest, DeletingThroughTheListsOwnEntryRemovesThatTileAndRecord) {
    ViewSession s(profileWith(record(1, 1, "one") + record(2, 2, "two") + record(4, 1, "three")));
    auto window = s.window(s.book, 1, 1);
    auto& view = s.open(window);
    ASSERT_EQ(view.tiles().size(), 3u);
    const auto tiles = view.tiles();
    // Once entry 1 has left the list, that place holds the third tile. Code that read the handle
    // again after that point would finalize "three" or drop its record, so the checks below look
    // at both tiles.
    view.removeBookmark(view.tiles()[1], true);

    EXPECT_EQ(s.markup(ISBN), "<bookmarks>" + record(1, 1, "one") + record(4, 1, "three") + "</bookmarks>");
    ASSERT_EQ(view.tiles().size(), 2u);
    EXPECT_EQ(view.tiles()[1], tiles[2]);
    EXPECT_TRUE(tiles[1]->finalized());
    EXPECT_FALSE(tiles[2]->finalized());
    EXPECT_EQ(view.bodyNumChildren(), 2);
    EXPECT_DOUBLE_EQ(tiles[2]->x(), 8 + 112 + 8);
}

TEST(BookmarkViewTest, ARecordGivingNoPagesOrOtherNumbersGetsNoTileAndStaysStored) {
    // Three records without a tile, for different reasons: page 99 is not in a book of six pages,
    // one focus is not a number, and a play size of 0 gives no pages. Only "kept" can be shown.
    const std::string stored = record(99, 1, "gone") + record(1, 1, "nan", "NaN") + record(2, 0, "no size") +
                               record(3, 1, "kept");
    ViewSession s(profileWith(stored));
    auto window = s.window(s.book, 1, 1);
    auto& view = s.open(window);
    ASSERT_EQ(view.tiles().size(), 1u);
    EXPECT_EQ(view.tiles()[0]->label(), "kept");
    // The skipped records take no room: the one tile sits at the first place.
    EXPECT_DOUBLE_EQ(view.tiles()[0]->x(), 8);
    // A new one goes after them in the document, and beside the tile shown.
    auto added = view.addBookmark();
    ASSERT_NE(added, nullptr);
    EXPECT_DOUBLE_EQ(added->x(), 8 + 112 + 8);
    // A search from the end limited to position 0 is a test for a prefix: the four stored records
    // must come first and unchanged, including those without a tile.
    EXPECT_EQ(s.markup(ISBN).rfind("<bookmarks>" + stored, 0), 0u) << s.markup(ISBN);
}

TEST(BookmarkViewTest, ADoublePageBookmarkAppliedFromSingleModeSwitchesMovesAndZoomsOnceTheViewIsIn) {
    ViewSession s;
    auto window = s.window(s.book, 2, 2);
    // A zoomed part of the spread, as the user left it.
    window->setFocus({-300, -150, 400, 300});
    // Gives the move to the new focus time to finish, so that the rectangle read next is the final
    // one.
    s.driver.runFrames(120);
    const rt::Rect zoomed = window->focus();
    // Guards the test itself: at the smallest zoom the bookmark would hold the plain view, and the
    // later comparison would pass without any zoom being applied.
    ASSERT_GT(window->currentZoom(), window->minZoom() + 0.1);
    auto& view = s.open(window);
    auto tile = view.addBookmark();
    ASSERT_NE(tile, nullptr);

    // Leaves both the mode and the page of the bookmark, so that applying it has to change the two
    // of them.
    commander::dispatchCommand(Commands::PAGE_MODE_SINGLE);
    s.settle(*window);
    s.turnTo(*window, 0);
    ASSERT_EQ(window->blockSize(), 1);
    std::vector<std::string> commands;
    for (const char* name : {Commands::PAGE_MODE_SINGLE, Commands::PAGE_MODE_DOUBLE})
        commander::addCommandListener(name, rt::ListenerId{&commands, name},
                                      [&commands](CommandEvent& e) { commands.push_back(e.type() + ":" + e.state); });

    s.clickAt(*tile->row(), 30, 60);
    // Checked straight after the click, before any frame runs: the mode command and the move of
    // the needle happen at once, and only the zoom has to wait for the view.
    EXPECT_EQ(commands, std::vector<std::string>{"pageModeDouble:execute"});
    EXPECT_EQ(s.book->spine()->needle()->currentIndex(), 2);
    EXPECT_EQ(s.announced, std::vector<std::string>{BookmarkEvent::BOOKMARK_CLICK});
    s.settle(*window);
    s.driver.runFrames(120);
    EXPECT_EQ(window->blockSize(), 2);
    const rt::Rect now = window->focus();
    // Half a pixel of tolerance, as the stored focus was rounded and the window computes its own
    // from it.
    EXPECT_NEAR(now.x, zoomed.x, 0.5);
    EXPECT_NEAR(now.y, zoomed.y, 0.5);
    EXPECT_NEAR(now.width, zoomed.width, 0.5);
    EXPECT_NEAR(now.height, zoomed.height, 0.5);

    // Applied where the window already is: the zoom comes at once.
    window->setFocus({0, -400, 600, 800});
    s.driver.runFrames(120);
    // Mode and page already match, so no new view will arrive to trigger the zoom. Nothing is
    // settled here, only frames are run.
    s.clickAt(*tile->row(), 30, 60);
    s.driver.runFrames(120);
    EXPECT_NEAR(window->focus().x, zoomed.x, 0.5);
    // The listeners hold a reference to the local list of commands and must be gone before it is.
    for (const char* name : {Commands::PAGE_MODE_SINGLE, Commands::PAGE_MODE_DOUBLE})
        commander::removeCommandListener(name, rt::ListenerId{&commands, name});
}

// A bookmark is refused while the document has not loaded, and the same view accepts one as soon
// as it has.
TEST(BookmarkViewTest, ABookWhoseProfileDidNotLoadRefusesABookmarkWithANotice) {
    ViewSession s("", 500);
    ASSERT_FALSE(::profileManager->bookSession()->isMetadataLoaded(ISBN));
    auto window = s.window(s.book, 1, 1);
    auto& view = s.open(window);
    EXPECT_EQ(view.addBookmark(), nullptr);
    EXPECT_TRUE(view.tiles().empty());
    // The bookmarks element exists but is empty: the refusal leaves no record behind.
    EXPECT_EQ(s.markup(ISBN), "<bookmarks/>");
    EXPECT_EQ(s.host->prompts, std::vector<std::string>{BookmarkView::NOT_KEPT_NOTICE});

    // Once a reload has brought the document, the same view keeps them there.
    s.profile(ISBN, profileWith(record(3, 1, "from the server")));
    // The view picked up the replaced document by itself, without being opened again.
    ASSERT_EQ(view.tiles().size(), 1u);
    EXPECT_EQ(view.tiles()[0]->label(), "from the server");
    ASSERT_NE(view.addBookmark(), nullptr);
    EXPECT_EQ(view.tiles().size(), 2u);
    // The new record, for the window's page 1, must follow directly on the one from the server, so
    // it was added to the loaded document and not to the empty one from before.
    EXPECT_NE(s.markup(ISBN).find(record(3, 1, "from the server") + "<bookmark pageIndex=\"1\""), std::string::npos)
        << s.markup(ISBN);
}

TEST(BookmarkViewTest, AProfileChangeShowsTheRecordsAnewAndTheModeSwitchReadsItsCaptions) {
    ViewSession s(profileWith(record(1, 1, "before")));
    auto window = s.window(s.book, 1, 1);
    auto& view = s.open(window);
    // The caption belongs to the mode the switch leads to, so it changes with each call of
    // setFullDisplay.
    EXPECT_EQ(view.viewSwitcher()->caption(), "Maxminize");
    view.setFullDisplay(true);
    EXPECT_EQ(view.viewSwitcher()->caption(), "Minminize");
    view.setFullDisplay(false);
    EXPECT_EQ(view.viewSwitcher()->caption(), "Maxminize");

    auto before = view.tiles()[0];
    auto bookmarks = ::profileManager->bookSession()->loadMetadata("bookmarks", ISBN).front();
    // Written into the live document behind the view's back. The view learns of it only through
    // the CHANGE event sent next.
    bookmarks.appendCopy(source_tree::parse(record(2, 2, "imported")).root());
    ::profileManager->dispatchEvent(rt::Event(_ProfileManager::CHANGE));
    ASSERT_EQ(view.tiles().size(), 2u);
    // A change rebuilds the tiles, even for a record that stayed the same, so a tile pointer kept
    // from before is finalized and must not be used further.
    EXPECT_TRUE(before->finalized());
    EXPECT_EQ(view.tiles()[1]->label(), "imported");
}

} // namespace
