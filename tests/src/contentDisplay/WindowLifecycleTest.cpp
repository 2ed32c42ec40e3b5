// A book's needle shared by two windows, the release of a window under way,
// the announcement before a window leaves, and what the window reports.
#include "WindowFixture.h"

#include "framework/content/IBookMetadata.h"
#include "framework/content/INeedle.h"
#include "framework/content/ISpine.h"
#include "framework/events/Commands.h"

using namespace window_test;

namespace {

class WindowLifecycleTest : public WindowFixture {
protected:
    // Also true for a window without papers, so it means something only once the view's loaders
    // exist. It does not check that the pages are placed.
    bool shown(const ContentWindow& window) {
        for (const auto& page : window.papers())
            if (!page->shown()) return false;
        return true;
    }
};

} // namespace

TEST_F(WindowLifecycleTest, TwoWindowsOnOneBookFollowItsNeedleAndTheLastCloseReturnsItToTheStart) {
    auto shared = book(12, true);
    auto needle = shared->spine()->needle();
    auto a = makeWindow(), b = makeWindow();
    Recorder heardA(*a), heardB(*b);
    openShown(*a, shared);
    openShown(*b, shared);
    EXPECT_EQ(shared->openCount(), 2);
    heardA.take();
    heardB.take();

    // A flip command moves the needle once, through the focused window.
    b->setFocused(false);
    // From the cover the needle goes to 1; if the unfocused window answered as well, it would go
    // on to 3.
    commander::dispatchCommand(Commands::FLIP_TO_LEFT, CommandState::EXECUTE, true);
    EXPECT_EQ(needle->currentIndex(), 1);
    EXPECT_TRUE(waitFor([&] { return shown(*a) && shown(*b); }));
    driver.advance(50);
    EXPECT_EQ(view(*a), "[p1 p2]");
    EXPECT_EQ(view(*b), "[p1 p2]");
    // The missing "(incomplete)" mark also proves that both pages were shown and placed when this
    // was announced.
    EXPECT_EQ(heardA.take(), "beforeChangePage pageLoaded");
    EXPECT_EQ(heardB.take(), "beforeChangePage pageLoaded");
    EXPECT_TRUE(a->focused());
    EXPECT_FALSE(b->focused());

    // A page-mode command switches both.
    commander::dispatchCommand(Commands::PAGE_MODE_SINGLE);
    // No wait for replies is needed, as p1 was already shown in the spread.
    driver.advance(10);
    EXPECT_EQ(view(*a), "[p1]");
    EXPECT_EQ(view(*b), "[p1]");
    EXPECT_EQ(heardA.take(), "beforeChangePage pageLoaded");
    EXPECT_EQ(heardB.take(), "beforeChangePage pageLoaded");

    // The other window keeps its page when one closes.
    a->close();
    EXPECT_EQ(shared->openCount(), 1);
    EXPECT_EQ(needle->currentIndex(), 1);
    driver.advance(600);
    EXPECT_EQ(view(*b), "[p1]");
    EXPECT_EQ(heardB.take(), "");
    b->close();
    EXPECT_EQ(shared->openCount(), 0);
    // The needle returns only when the open count reaches 0; after the first close it had stayed
    // at 1.
    EXPECT_EQ(needle->currentIndex(), 0);
    driver.advance(600);
    EXPECT_EQ(heardA.take(), "beforeClose close");
    EXPECT_EQ(heardB.take(), "beforeClose close");
}

TEST_F(WindowLifecycleTest, AWindowReleasedUnderWayAnnouncesNothingMoreAndClosesItsBook) {
    for (const char* when : {"before the initial move", "during the turn", "while pages load"}) {
        SCOPED_TRACE(when);
        auto released = book(12, true);
        auto window = makeWindow();
        Recorder heard(*window);
        window->openBook(released, std::make_shared<ICover>(), 1, 2);
        EXPECT_TRUE(waitFor([&] { return shown(*window); }));
        // Without this step the initial move is still pending. After 500 ms it has been made and
        // its pages are loading; "during the turn" then waits for those pages but runs no further
        // time, so the view is not yet complete.
        if (std::string(when) != "before the initial move") driver.advance(500);
        if (std::string(when) == "during the turn") {
            EXPECT_TRUE(waitFor([&] { return shown(*window); }));
        }
        heard.take();
        window->finalize();
        window->finalize();
        driver.stage().removeChild(window.get());
        EXPECT_EQ(released->openCount(), 0);
        EXPECT_EQ(released->spine()->needle()->currentIndex(), 0);
        // The condition never holds, so this simply gives outstanding replies time to arrive; the
        // frames after it would let a leftover timer fire.
        waitFor([] { return false; }, 200);
        driver.advance(600);
        EXPECT_EQ(heard.take(), "");
        EXPECT_EQ(window->numChildren(), 0);
        // The local pointer still holds the window, so the recorder, declared after it and
        // destroyed first, can remove its listeners.
        windows.clear();
    }
}

TEST_F(WindowLifecycleTest, BeforeLeavingAWindowAsksItsLayersToStoreOnlyACompleteView) {
    auto leaving = book(12, true);
    auto window = makeWindow();
    Recorder heard(*window);
    window->beforeLeave();
    window->openBook(leaving, std::make_shared<ICover>(), 1, 2);
    window->beforeLeave();
    EXPECT_EQ(heard.take(), "open");
    EXPECT_TRUE(waitFor([&] { return shown(*window); }));
    driver.advance(500);
    // The initial move has started a new view that is not complete, so this call must stay as
    // silent as the two before it. Only the last one, made after "pageLoaded", is announced.
    window->beforeLeave();
    EXPECT_TRUE(waitFor([&] { return shown(*window); }));
    driver.advance(50);
    EXPECT_EQ(heard.take(), "pageLoaded");
    window->beforeLeave();
    EXPECT_EQ(heard.take(), "beforeChangePage");
}

TEST_F(WindowLifecycleTest, ABookWithoutItsCoverPageIsReportedAndOpensOnTheNextMove) {
    auto coverless = book(12, false);
    auto window = makeWindow();
    Recorder heard(*window);
    session.forget();
    window->openBook(coverless, std::make_shared<ICover>(), 1, 2);
    EXPECT_EQ(heard.take(), "open");
    EXPECT_EQ(view(*window), "[- -]");
    EXPECT_EQ(session.shown("Book cover[" + *coverless->metadata()->ISBN() + "] not found."), 1);
    EXPECT_EQ(session.host->prompts.size(), 1u);
    // Time alone does not bring the initial move here, because no first view was ever loaded.
    driver.advance(600);
    EXPECT_EQ(heard.take(), "");

    // The next move loads its view; the initial move then ends the opening.
    coverless->spine()->needle()->goTo(2);
    EXPECT_TRUE(waitFor([&] { return shown(*window); }));
    driver.advance(50);
    EXPECT_EQ(view(*window), "[p2 p3]");
    EXPECT_EQ(heard.take(), "");
    // The delayed initial move now goes to index 1, the position given on opening. Without a cover
    // the spreads are p0 p1, p2 p3 and so on, so index 1 lies in the first; the stars mark pages
    // placed but not yet shown.
    driver.advance(500);
    EXPECT_EQ(view(*window), "[p0* p1*]");
    EXPECT_TRUE(waitFor([&] { return shown(*window); }));
    driver.advance(50);
    EXPECT_EQ(heard.take(), "pageLoaded");
}

TEST_F(WindowLifecycleTest, PageModesOutOfPlaceAreLoggedOrVetoed) {
    auto window = makeWindow();
    // With no book open the command is refused, which the caller sees as false.
    EXPECT_FALSE(commander::dispatchCommand(Commands::PAGE_MODE_SINGLE, CommandState::EXECUTE, true));
    auto modes = book(12, true);
    openShown(*window, modes);
    session.forget();
    Recorder heard(*window);
    window->setBlockSize(3);
    EXPECT_EQ(session.logged("Attempt to set an invaild block size[3]."), 1);
    // A refused size leaves the old one in force and announces no change of page.
    EXPECT_EQ(window->blockSize(), 2);
    EXPECT_EQ(heard.take(), "");
}
