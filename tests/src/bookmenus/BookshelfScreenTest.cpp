// The bookshelf screen: its layout below the title bar, its groups and tabs,
// the row's scrolling by drags and arrows, the tab strip's slides and the
// request to open a book.
#include "ShelfTestSupport.h"

#include "app/_StandardMenu.h"
#include "bookmenus/BookGroup.h"
#include "bookmenus/BookGroups.h"
#include "bookmenus/CoverArranger.h"
#include "bookmenus/OpenedMask.h"
#include "framework/display/GraphicButton.h"
#include "framework/events/BookMenuEvent.h"
#include "framework/events/MenuEvent.h"
#include "runtime/text/TextField.h"

#include <gtest/gtest.h>

namespace {

using shelf_test::SAMPLE_BOOKS;
using shelf_test::ShelfSession;

// Turns indexes into SAMPLE_BOOKS into book references, keeping order and repeats. An index must
// lie within the samples, as it is not checked.
std::string refs(const std::vector<std::size_t>& books) {
    std::string out;
    for (auto i : books) out += std::string("<bookref isbnref=\"") + SAMPLE_BOOKS[i].isbn + "\"/>";
    return out;
}

// A definition whose order holds these groups (caption, books), or with
// no groups the books themselves.
XmlDocument definition(const std::vector<std::pair<std::string, std::vector<std::size_t>>>& groups,
                       const std::vector<std::size_t>& plain = {}) {
    std::string order;
    // Groups are written ahead of the plain references. The books element stays empty because the
    // books themselves are passed to build separately, and the definition just refers to them by
    // ISBN.
    for (const auto& [caption, books] : groups) order += "<group caption=\"" + caption + "\">" + refs(books) + "</group>";
    return shelf_test::parse("<bookshelf dir=\"content/\"><books/><order>" + order + refs(plain) + "</order></bookshelf>");
}

// Holds a built and enabled bookshelf screen on the ground for the length of a test. It keeps a
// reference to the session, so the session must be declared before it and thereby outlive it.
struct Screen {
    ShelfSession& s;
    std::shared_ptr<_StandardMenu> menu = create<_StandardMenu>();
    // ISBNs of the books asked for, in order of the requests; "?" stands for an event that carries
    // no Book.
    std::vector<std::string> opened;

    Screen(ShelfSession& session, std::size_t books, const XmlDocument& shelf, double branding = 30)
        : s(session) {
        menu->addEventListener(BookMenuEvent::BOOK_OPEN, rt::ListenerId{this, "open"}, [this](rt::Event& e) {
            auto* open = e.as<BookMenuEvent>();
            auto book = open ? std::dynamic_pointer_cast<Book>(open->book) : nullptr;
            opened.push_back(book ? book->isbn() : "?");
        });
        // The order of set-up is size, build, placing on the ground, enabling, then the height of
        // the title bar. The render pass comes last, so tests start from a screen that is laid out
        // and drawn.
        menu->setSize(s.stage().stageWidth(), s.stage().stageHeight());
        menu->build(s.sampleBooks(books), shelf);
        ground::addChildAt(menu, 0);
        menu->setEnabled(true);
        menu->setBrandingHeight(branding);
        s.driver.runRenderPass();
    }
    ~Screen() {
        // Off the ground first, then finalized, so that the ground never holds a finalized screen.
        ground::removeChild(menu);
        menu->finalize();
    }
    CoverArranger& row() const { return *menu->arranger(); }
    // Follows the order of the arranger's shown covers, so tests can compare both the choice of
    // books and their sequence.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& c : row().shownCovers()) out.push_back(c->shelfBook()->isbn());
        return out;
    }
};

TEST(BookshelfScreenTest, BelowABrandedTitleBarTheRowTabsLogoAndArrowsTakeTheirPlaces) {
    ShelfSession s;
    s.stage().setStageSize(1024, 768);
    Screen screen(s, 8, definition({{"All books", {0, 1, 2, 3, 4, 5, 6, 7}}}), 74);
    // The space below the title bar, 694 high. The row's baseline lies at 0.7 of it: 74 + 485.8 =
    // 559.8, with the tabs 80 lower at 639.8.
    const double r = 768 - 74;
    EXPECT_DOUBLE_EQ(screen.row().y(), 74 + 0.7 * r);
    EXPECT_DOUBLE_EQ(screen.menu->groups()->x(), 20);
    EXPECT_DOUBLE_EQ(screen.menu->groups()->y(), 74 + 0.7 * r + 80);
    // Inset by 20 on both sides, 984 on this stage.
    EXPECT_DOUBLE_EQ(screen.menu->groups()->width(), 1024 - 40);
    EXPECT_DOUBLE_EQ(screen.menu->groups()->height(), 22);
    EXPECT_DOUBLE_EQ(screen.menu->logo()->x(), 20);
    EXPECT_DOUBLE_EQ(screen.menu->logo()->y(), 74 + 20);
    ASSERT_NE(screen.menu->arrowLeft(), nullptr);
    ASSERT_NE(screen.menu->arrowRight(), nullptr);
    // Half of 694 is 347, so the arrows sit midway down the space below the title bar, not midway
    // down the stage.
    EXPECT_DOUBLE_EQ(screen.menu->arrowLeft()->y(), 74 + 347);
    EXPECT_DOUBLE_EQ(screen.menu->arrowRight()->y(), 74 + 347);
    EXPECT_DOUBLE_EQ(screen.menu->arrowLeft()->x(), 10);
    EXPECT_DOUBLE_EQ(screen.menu->arrowRight()->x(), 1024 - 10);
    // The arrows lie inward from their points.
    const rt::Rect left = screen.menu->arrowLeft()->getBounds(screen.menu.get());
    // The right arrow's x of 1014 is its right edge, with the drawing reaching back from there by
    // ARROW_WIDTH; the left arrow's x of 10 is its left edge. Placing code must not treat both as
    // left edges.
    const rt::Rect right = screen.menu->arrowRight()->getBounds(screen.menu.get());
    EXPECT_DOUBLE_EQ(left.x, 10);
    EXPECT_DOUBLE_EQ(left.width, _StandardMenu::ARROW_WIDTH);
    EXPECT_DOUBLE_EQ(right.x + right.width, 1024 - 10);
    EXPECT_DOUBLE_EQ(right.width, _StandardMenu::ARROW_WIDTH);

    // A lower title bar moves everything up with it.
    screen.menu->setBrandingHeight(30);
    // The space grows to 738, so the baseline is 30 + 516.6 = 546.6. Setting the height alone is
    // enough to lay the screen out again.
    EXPECT_DOUBLE_EQ(screen.row().y(), 30 + 0.7 * (768 - 30));
    EXPECT_DOUBLE_EQ(screen.menu->logo()->y(), 50);
}

TEST(BookshelfScreenTest, WithoutGroupsTheStripIsHiddenAndTheOrderIsTheRow) {
    ShelfSession s;
    Screen screen(s, 3, definition({}, {2, 0, 1}));
    EXPECT_FALSE(screen.menu->groups()->visible());
    // The references run 2, 0, 1 while the books were handed over as 0, 1, 2, so the definition
    // decides the order.
    EXPECT_EQ(screen.shown(), (std::vector<std::string>{SAMPLE_BOOKS[2].isbn, SAMPLE_BOOKS[0].isbn, SAMPLE_BOOKS[1].isbn}));
}

TEST(BookshelfScreenTest, ADefinitionWithoutAnOrderShowsNothing) {
    ShelfSession s;
    Screen empty(s, 3, shelf_test::parse("<bookshelf><books/></bookshelf>"));
    // Three books were passed to build, yet none appears: a book reaches the row through a
    // reference in the order.
    EXPECT_EQ(empty.row().coversCount(), 0);
    EXPECT_TRUE(empty.menu->groups()->groups().empty());
    EXPECT_FALSE(empty.menu->groups()->visible());
}

TEST(BookshelfScreenTest, TheFirstGroupIsSelectedAndATabClickShowsItsBooks) {
    ShelfSession s;
    Screen screen(s, 4, definition({{"All books", {0, 1, 2, 3}}, {"Short reads", {1, 2}}, {"Kites", {2}}}));
    auto& strip = *screen.menu->groups();
    EXPECT_TRUE(strip.visible());
    ASSERT_EQ(strip.groups().size(), 3u);
    EXPECT_EQ(strip.selectedGroup(), strip.groups()[0]);
    EXPECT_TRUE(strip.groups()[0]->selected());
    EXPECT_EQ(screen.row().coversCount(), 4);
    // The selected tab is drawn with its fill from the first pass on.
    const auto tab = strip.groups()[0];
    // Three pixels below the tab's top edge, in its middle. The comparison point lies 40 lower,
    // which is past the strip's height of 22 and so outside the tab.
    const rt::Point middle = tab->localToGlobal({tab->width() / 2, 3});
    const QImage shot = s.driver.render();
    const QRgb drawn = shot.pixel(static_cast<int>(middle.x), static_cast<int>(middle.y));
    EXPECT_NE(drawn, shot.pixel(static_cast<int>(middle.x), static_cast<int>(middle.y) + 40));

    int clicks = 0;
    strip.addEventListener(MenuEvent::GROUP_CLICK, rt::ListenerId{&clicks, "c"}, [&](rt::Event&) { ++clicks; });
    const auto second = strip.groups()[1];
    // 11 is half the strip's height. The point goes through localToGlobal because the driver
    // clicks in stage coordinates.
    const rt::Point at = second->localToGlobal({second->width() / 2, 11});
    s.driver.click(at.x, at.y);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(strip.selectedGroup(), second);
    EXPECT_FALSE(strip.groups()[0]->selected());
    // The row is replaced, not added to: four covers become the two of the clicked group.
    EXPECT_EQ(screen.shown(), (std::vector<std::string>{SAMPLE_BOOKS[1].isbn, SAMPLE_BOOKS[2].isbn}));
    // Clicking the selected tab again announces again.
    s.driver.click(at.x, at.y);
    // The event reports the click and not a change of selection, so listeners must expect it for a
    // group that is already shown.
    EXPECT_EQ(clicks, 2);
}

TEST(BookshelfScreenTest, ANarrowRowIsCentredWithoutArrowsAndADragMovesNothing) {
    ShelfSession s;
    Screen screen(s, 2, definition({}, {0, 1}));
    const double width = screen.row().width();
    // The free space is split evenly: a row 300 wide on the 800 wide stage would start at 250.
    EXPECT_DOUBLE_EQ(screen.row().x(), (800 - width) / 2);
    EXPECT_FALSE(screen.menu->arrowLeft()->visible());
    EXPECT_FALSE(screen.menu->arrowRight()->visible());
    // An unset scroll range means that there is nothing to scroll, so the drag below has no room
    // to move the row.
    EXPECT_FALSE(screen.menu->scrollRect());
    s.driver.drag(400, 200, 100, 200, 10);
    // The frames after the release give any late movement time to show before the position is
    // checked.
    s.driver.runFrames(30);
    EXPECT_DOUBLE_EQ(screen.row().x(), (800 - width) / 2);
}

TEST(BookshelfScreenTest, AWideRowStartsAtTheLeftArrowAndDragsWithinItsRangeAtItsBaseline) {
    ShelfSession s;
    Screen screen(s, 8, definition({}, {0, 1, 2, 3, 4, 5, 6, 7}));
    // The row may use the stage less 30 at each side, 740 in all. A row 1000 wide would overflow
    // by 260, and its x could then run from 30 down to -230.
    const double overflow = screen.row().width() - (800 - 60);
    const double baseline = screen.row().y();
    EXPECT_DOUBLE_EQ(screen.row().x(), 30);
    EXPECT_TRUE(screen.menu->arrowLeft()->visible());
    EXPECT_TRUE(screen.menu->arrowRight()->visible());
    ASSERT_TRUE(screen.menu->scrollRect());
    // The rectangle describes where the row's x may lie, not what is visible: its x is the
    // leftmost position and its width is the distance the row can travel.
    EXPECT_DOUBLE_EQ(screen.menu->scrollRect()->x, 30 - overflow);
    EXPECT_DOUBLE_EQ(screen.menu->scrollRect()->width, overflow);

    // Dragged left by 300 (the first 20 pixels only take the row up).
    s.driver.pointerDown(500, 200);
    // Thirty moves of 10 pixels, each with a frame. The pointer is also 50 lower than at the
    // press, which must not shift the row off its baseline.
    for (int x = 490; x >= 200; x -= 10) {
        s.driver.pointerMove(x, 250);
        s.driver.runFrame();
    }
    // The row may trail the pointer, so it gets time to settle while the button is still held.
    s.driver.runFrames(40);
    // Of the 300 pixels, 280 count after the first 20. The check asks for just over 200, so it
    // does not depend on the exact way the row follows.
    EXPECT_LT(screen.row().x(), 30 - 200);
    EXPECT_DOUBLE_EQ(screen.row().y(), baseline);
    s.driver.pointerUp(200, 250);
    s.driver.runFrames(60);
    // Dragged far past the end: it stays at its end.
    s.driver.drag(700, 200, -2000, 200, 40);
    s.driver.runFrames(120);
    // The pointer travelled 2700 pixels, and the row stops exactly at its limit without staying
    // beyond it.
    EXPECT_DOUBLE_EQ(screen.row().x(), 30 - overflow);
    EXPECT_DOUBLE_EQ(screen.row().y(), baseline);
    s.driver.drag(100, 200, 3000, 200, 40);
    s.driver.runFrames(120);
    EXPECT_DOUBLE_EQ(screen.row().x(), 30);
    EXPECT_TRUE(screen.opened.empty()) << "a drag opens no book";

    // Disabled, the screen no longer takes drags.
    screen.menu->setEnabled(false);
    s.driver.drag(700, 200, 100, 200, 20);
    s.driver.runFrames(60);
    // The row rests at its right limit, where a leftward drag would have had room to move it, so
    // standing still here is the work of disabling.
    EXPECT_DOUBLE_EQ(screen.row().x(), 30);
}

TEST(BookshelfScreenTest, AnArrowScrollsFasterNearTheEdgeUpToItsWidthAndStopsWhenLeft) {
    ShelfSession s;
    Screen screen(s, 8, definition({}, {0, 1, 2, 3, 4, 5, 6, 7}));
    const double overflow = screen.row().width() - (800 - 60);
    const double y = screen.menu->arrowRight()->y();
    // 5 pixels inside the right arrow's outer edge: 25 pixels a frame leftward.
    s.driver.pointerMove(800 - 10 - 5, y);
    // The speed is 30 less the distance from the arrow's outer edge: 5 pixels in gives 25, 20
    // gives 10. It is negative because the right arrow moves the row leftward, and it is set by
    // the pointer move, before any frame runs.
    EXPECT_DOUBLE_EQ(screen.menu->speed(), -25);
    s.driver.runFrame();
    EXPECT_DOUBLE_EQ(screen.row().x(), 30 - 25);
    // Nearer the arrow's inner edge, slower.
    s.driver.pointerMove(800 - 10 - 20, y);
    EXPECT_DOUBLE_EQ(screen.menu->speed(), -10);
    s.driver.runFrame();
    // The steps add up: 25 from the first frame and 10 from this one.
    EXPECT_DOUBLE_EQ(screen.row().x(), 30 - 35);
    // The pointer rests on the arrow and scrolling goes on without further moves. 400 frames at 10
    // pixels allow 4000, so it is the limit that ends it.
    s.driver.runFrames(400);
    EXPECT_DOUBLE_EQ(screen.row().x(), 30 - overflow);
    // Off the arrow: it stops.
    s.driver.pointerMove(400, y);
    EXPECT_DOUBLE_EQ(screen.menu->speed(), 0);
    // The left arrow brings it back, at most 30 a frame.
    s.driver.pointerMove(10 + 1, y);
    // One pixel inside the left arrow's outer edge at 10 gives 30 - 1 = 29, positive as the row
    // now moves right.
    EXPECT_DOUBLE_EQ(screen.menu->speed(), 29);
    s.driver.runFrame();
    EXPECT_DOUBLE_EQ(screen.row().x(), 30 - overflow + 29);
    s.driver.runFrames(400);
    EXPECT_DOUBLE_EQ(screen.row().x(), 30);
}

TEST(BookshelfScreenTest, TabsWiderThanTheWindowSlideByTheButtonsInConstantSteps) {
    ShelfSession s;
    std::vector<std::pair<std::string, std::vector<std::size_t>>> groups;
    // All groups hold the same single book; it is the twelve long captions that make the tabs
    // wider than the window.
    for (int i = 0; i < 12; ++i) groups.push_back({"A rather long group caption " + std::to_string(i), {0}});
    Screen screen(s, 1, definition(groups));
    auto& strip = *screen.menu->groups();
    // The tabs show between the two buttons, so the window is the strip less both button widths.
    const double window = strip.width() - strip.leftButton()->width() - strip.rightButton()->width();
    const double overflow = strip.groupsWidth() - window;
    // Above 100, a twentieth of the overflow is more than 5, so the speed below comes from the
    // overflow and not from the minimum. The tests of single steps depend on there being that much
    // room.
    ASSERT_GT(overflow, 100);
    // An overflow of 1000 gives 50 a frame and a full slide of 20 frames; the lower bound of 5
    // would apply to overflows under 100.
    const double speed = std::max(5.0, overflow / 20);
    const double start = strip.leftButton()->width();
    EXPECT_DOUBLE_EQ(strip.container()->x(), start);
    EXPECT_DOUBLE_EQ(strip.endPosition(), start - overflow);

    const rt::Point right = strip.rightButton()->localToGlobal({5, 11});
    s.driver.pointerDown(right.x, right.y);
    s.driver.runFrame();
    EXPECT_DOUBLE_EQ(strip.container()->x(), start - speed);
    s.driver.runFrames(3);
    // One frame and then three more make four equal steps: the slide neither speeds up nor slows
    // down.
    EXPECT_DOUBLE_EQ(strip.container()->x(), start - 4 * speed);
    // A release over the button stops the slide at once.
    s.driver.pointerUp(right.x, right.y);
    s.driver.runFrames(3);
    EXPECT_DOUBLE_EQ(strip.container()->x(), start - 4 * speed);
    // Held on: the last tab's right edge meets the right button.
    s.driver.pointerDown(right.x, right.y);
    // Sixteen of the twenty steps are left, so 40 frames run well past the end and show that the
    // tabs stop there.
    s.driver.runFrames(40);
    EXPECT_DOUBLE_EQ(strip.container()->x(), start - overflow);
    const auto& last = strip.groups().back();
    // Both edges are converted to stage coordinates through different parents, so a tiny rounding
    // difference is allowed.
    EXPECT_NEAR(last->localToGlobal({last->width(), 0}).x, strip.rightButton()->localToGlobal({0, 0}).x, 1e-9);
    // A release elsewhere lets a slide run on to its end.
    s.driver.pointerUp(400, 100);
    const rt::Point left = strip.leftButton()->localToGlobal({5, 11});
    s.driver.pointerDown(left.x, left.y);
    s.driver.runFrame();
    // The way back uses the same step in the other direction, starting from the end position.
    EXPECT_DOUBLE_EQ(strip.container()->x(), start - overflow + speed);
    s.driver.pointerMove(400, 100);
    s.driver.pointerUp(400, 100);
    // After one step 19 remain. They run although the pointer is up, because the release did not
    // happen over the button.
    s.driver.runFrames(40);
    EXPECT_DOUBLE_EQ(strip.container()->x(), start);
}

TEST(BookshelfScreenTest, ATapOnACoverAsksToOpenItsBookUnlessTheBookIsOpen) {
    ShelfSession s;
    Screen screen(s, 2, definition({}, {0, 1}));
    ASSERT_TRUE(s.imagesIn(screen.row().shownCovers()));
    const auto first = screen.row().shownCovers()[0];
    // A cover's origin is at its foot and the picture rises above it, so its middle has a negative
    // y of half the height.
    const rt::Point on = first->localToGlobal({first->width() / 2, -first->height() / 2});
    s.driver.click(on.x, on.y);
    EXPECT_EQ(screen.opened, std::vector<std::string>{SAMPLE_BOOKS[0].isbn});

    first->shelfBook()->open();
    // The book was opened directly and not through the screen; the mask is looked at after the
    // screen has been enabled once more.
    screen.menu->setEnabled(true);
    EXPECT_TRUE(first->openedMask()->visible());
    s.driver.click(on.x, on.y);
    // The same click as before, now on a masked cover, leaves the list at the one request already
    // made.
    EXPECT_EQ(screen.opened.size(), 1u);
    first->shelfBook()->close();
}

} // namespace
