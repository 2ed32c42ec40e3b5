// The toolbar in the reading screen: its slide on show and hide, the
// screen's layout by its status, the page-mode command after each
// re-layout, the built-in extensions, the wheel on the focused book, its
// buttons' commands, and an ended session with a gesture half done.
#include "../framework/display/GroundTestSupport.h"
#include "../tools/PagingTestSupport.h"
#include "ServiceTestSupport.h"

#include "app/CompiledGraphics.h"
#include "app/EBook.h"
#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "app/commander.h"
#include "app/PageView.h"
#include "contentDisplay/ContentWindow.h"
#include "contentDisplay/PaperLoader.h"
#include "contentDisplay/WindowsTrack.h"
#include "display/ExpandButton.h"
#include "display/Housebar.h"
#include "display/resourceIndex/ResourcesView.h"
#include "extensions/audioPlayer/UAudioPlayer.h"
#include "extensions/drawingTool/UDrawingTool.h"
#include "extensions/resourceTool/UResourceTool.h"
#include "framework/content/INeedle.h"
#include "framework/content/ISpine.h"
#include "framework/display/GraphicButton.h"
#include "framework/events/Commands.h"
#include "framework/extensions/IExtensionControl.h"
#include "tools/DistributedCrumb.h"
#include "tools/DistributedPanel.h"
#include "tools/ExtensionSlot.h"
#include "tools/FeaturePanel.h"
#include "tools/FeaturePanelStatus.h"
#include "tools/FloatContainer.h"
#include "tools/NavigationPanel.h"
#include "tools/PageDisplay.h"
#include "tools/PagingController.h"
#include "tools/PagingPanel.h"
#include "tools/PresentExtensions.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using paging_test::bookFrom;
using service_test::Host;

// Every command of the toolbar's buttons and of the page modes, in order.
struct Commands_ {
    // Each entry is the command's type and its state joined by a colon, such as
    // "gotoHome:execute", in order of arrival.
    std::vector<std::string> sent;
    Commands_() {
        for (const char* name : {Commands::PAGE_MODE_DOUBLE, Commands::PAGE_MODE_SINGLE, Commands::GOTO_HOME,
                                 Commands::HISTORY_BACK, Commands::BOOKMARK_ADD})
            commander::addCommandListener(name, rt::ListenerId{this, name},
                                          [this](CommandEvent& e) { sent.push_back(e.type() + ":" + e.state); });
    }
    // Builds the same five ids again, this object with each name, because a listener is removed by
    // its id. The callbacks write into this object, so none may outlive it.
    ~Commands_() {
        for (const char* name : {Commands::PAGE_MODE_DOUBLE, Commands::PAGE_MODE_SINGLE, Commands::GOTO_HOME,
                                 Commands::HISTORY_BACK, Commands::BOOKMARK_ADD})
            commander::removeCommandListener(name, rt::ListenerId{this, name});
    }
    // Hands over what was sent since the last call and leaves the list empty, so each check sees
    // just the commands of its own step.
    std::vector<std::string> take() { return std::exchange(sent, {}); }
};

// A reading screen on a 1024 by 768 stage with a book ready to open. The order of the members
// matters: they are built from top to bottom, so the book exists before the listener snapshots and
// the EBook comes after them.
struct Screen : ui_test::GroundSession {
    // Its cursor hears "historyBack" for as long as the book lives.
    std::shared_ptr<Book> book = bookFrom("C 1 1 1 1 1 1 1 1 1 1");
    // Both snapshots already hold the book's own listener, but nothing the EBook registers. After
    // the EBook is finalized, while the book still lives, the registrations can therefore be
    // compared with them directly.
    std::vector<globalEventDispatcher::Registration> globalBefore = globalEventDispatcher::registrations();
    std::vector<std::pair<std::string, const void*>> commandsBefore = commander::registrations();
    std::shared_ptr<EBook> ebook = std::make_shared<EBook>();
    std::shared_ptr<Host> host = std::make_shared<Host>();
    int resizes = 0;

    // The stage gets its size and one frame before init, so the screen is built on a settled
    // stage. The log, the report host and the global reader are also in place first.
    explicit Screen(double frameRate = 60) {
        CompiledGraphics::registerAll();
        CompiledGraphics::registerInto(graphics);
        stage().setFrameRate(frameRate);
        stage().setStageSize(1024, 768);
        driver.runFrame();
        ::debug = std::make_shared<_Debug>(::logger);
        ::debug->setHost(host);
        ::reader = ebook;
        // Attached before init, so a resize announced while the screen is being built is counted
        // too.
        ebook->addEventListener(EBook::RESIZE, rt::ListenerId{this, "resize"}, [this](rt::Event&) { ++resizes; });
        ebook->init(driver.stagePtr());
    }
    // The EBook is taken down while the book and the global reader are still there. A test may
    // have finalized it already, so finalize has to bear a second call.
    ~Screen() {
        ebook->finalize();
        ::reader.reset();
        book->finalize();
        ::debug.reset();
    }

    FeaturePanel& bar() const { return *ebook->featurePanel(); }
    PagingController& wheel() const { return *bar().pagingController(); }
    // The slide takes 20 frames at the default 60 frames a second, so 40 frames leave the toolbar
    // at rest before anything on it is clicked.
    void showAndSlide() {
        ebook->show();
        driver.runFrames(40);
    }
    // The window is made before the book is opened. The 3 is the index where the book's needle
    // stands once the opening is through.
    void openBook() {
        window = ebook->createContentWindow();
        ebook->openBook(book, 0, nullptr, 3, 2);
    }
    // The pages load off the hand-driven clock (decoded on other threads);
    // the opening's move to its page waits for them.
    bool pagesShown() {
        return driver.waitUntil([this] {
            const auto shown = window.lock();
            // The check for no papers is needed because all_of is true for an empty range, which
            // would end the wait before a page exists.
            if (!shown || shown->papers().empty()) return false;
            const auto& papers = shown->papers();
            return std::all_of(papers.begin(), papers.end(), [](const auto& p) { return p->shown(); });
        });
    }
    // Held weakly, so the test doesn't keep a window alive that the screen has let go.
    std::weak_ptr<ContentWindow> window;
    rt::Point middleOf(const rt::DisplayObject& object, double w, double h) const {
        return object.localToGlobal({w / 2, h / 2});
    }
};

// The holder stays at the stage's bottom edge, y 768, and the bar moves inside it from 0 to -92.
// Both rates give the slide a third of a second, 20 frames at 60 or 10 at 30, so it has to follow
// time and not the number of frames.
TEST(ReaderToolbarTest, TheToolbarSlidesUpOnShowAndBackDownOnHide) {
    for (const auto& [rate, frames] : {std::pair{60.0, 20}, {30.0, 10}}) {
        SCOPED_TRACE(rate);
        Screen s(rate);
        auto holder = s.ebook->featurePanelHolder();
        EXPECT_FALSE(holder->visible());
        EXPECT_EQ(holder->y(), 768);
        EXPECT_EQ(s.bar().y(), 0);
        EXPECT_EQ(s.bar().width(), 1024);
        EXPECT_EQ(s.bar().height(), EBook::FEATURE_PANEL_H);

        s.ebook->show();
        EXPECT_TRUE(holder->visible());
        s.driver.runFrames(frames / 2);
        // Half the time gives half the way: 92 / 2 = 46.
        EXPECT_NEAR(s.bar().y(), -46, 1e-9);
        // One frame more than the slide needs, 21 in all at 60, so the end value is set and can be
        // compared exactly.
        s.driver.runFrames(frames / 2 + 1);
        EXPECT_EQ(s.bar().y(), -EBook::FEATURE_PANEL_H);
        EXPECT_TRUE(holder->visible());

        s.ebook->hide();
        s.driver.runFrames(frames / 2);
        // Still on its way down.
        EXPECT_TRUE(holder->visible());
        // The holder may turn invisible only when the bar is back at 0; hidden any sooner, the
        // slide down would not be seen.
        s.driver.runFrames(frames / 2 + 1);
        EXPECT_EQ(s.bar().y(), 0);
        EXPECT_FALSE(holder->visible());
    }
}

// The status decides how much height the screen gives up, not how tall the bar is. No frame runs
// between the change of status and the checks, so the layout has to be done inside setStatus.
TEST(ReaderToolbarTest, TheScreenLeavesTheToolbarTheHeightOfItsStatusAtOnce) {
    const struct {
        const char* status;
        double height;
    } cases[] = {
        {FeaturePanelStatus::CLOSED, 20},
        {FeaturePanelStatus::ALL_EXTENSIONS, 162},
        {FeaturePanelStatus::NORMAL, 92},
    };
    Screen s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        s.bar().setStatus(c.status);
        // The track ends 23 px above the toolbar's share: 768 - 20 - 23 = 725 when closed, 583
        // with all extensions and 653 when normal. The two indexes start 5 px above that share, at
        // 743, 601 and 671.
        EXPECT_EQ(s.ebook->contentWindowsTrack()->height(), 768 - c.height - 23);
        EXPECT_EQ(s.ebook->contentWindowsTrack()->width(), 1024);
        EXPECT_EQ(s.ebook->pagesIndex()->y(), 768 - c.height - 5);
        EXPECT_EQ(s.ebook->pagesIndex()->x(), 5);
        EXPECT_EQ(s.ebook->resourceIndex()->y(), 768 - c.height - 5);
        // The toolbar itself keeps its 92 px.
        EXPECT_EQ(s.bar().height(), 92);
    }
    // Laid out without announcing a resize.
    EXPECT_EQ(s.resizes, 0);
}

TEST(ReaderToolbarTest, EachReLayoutAfterAStageResizeSendsThePageModeOfTheStage) {
    Screen s;
    // Created after the screen, so commands sent while the screen was being built are not in the
    // list.
    Commands_ bus;
    // A stage wider than it is high gets double pages; a square one, like a tall one, gets single.
    // Setting the same size again sends nothing, while 1000x700 after 1024x768 sends the double
    // command again although the mode stays the same.
    const struct {
        int w, h;
        std::vector<std::string> sent;
    } steps[] = {
        {768, 1024, {"pageModeSingle:execute"}},
        {768, 1024, {}},
        {1024, 768, {"pageModeDouble:execute"}},
        {1000, 700, {"pageModeDouble:execute"}},
        {700, 700, {"pageModeSingle:execute"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.w) + "x" + std::to_string(step.h));
        s.stage().setStageSize(step.w, step.h);
        // The command has to come exactly once over the two frames, whichever of them does the
        // re-layout.
        s.driver.runFrame();
        s.driver.runFrame();
        EXPECT_EQ(bus.take(), step.sent);
        EXPECT_EQ(s.bar().width(), step.w);
        EXPECT_EQ(s.ebook->featurePanelHolder()->y(), step.h);
    }
}

TEST(ReaderToolbarTest, TheBuiltInExtensionsAndTheLayersStandInTheirOrder) {
    Screen s;
    auto& row = *s.bar().presentsExtsContainer();
    // An assertion that stops the test, since the next lines read the three slots by index.
    ASSERT_EQ(row.extensionsCount(), 3);
    EXPECT_TRUE(std::dynamic_pointer_cast<UAudioPlayer>(row.getExtensionAt(0)->extension()));
    EXPECT_TRUE(std::dynamic_pointer_cast<UDrawingTool>(row.getExtensionAt(1)->extension()));
    EXPECT_TRUE(std::dynamic_pointer_cast<UResourceTool>(row.getExtensionAt(2)->extension()));
    // Bottom to top on the interface layer.
    const std::vector<rt::DisplayObjectPtr> order = {s.ebook->contentWindowsTrack(), s.ebook->featurePanelHolder(),
                                                     s.ebook->resourceIndex(), s.ebook->pagesIndex(),
                                                     s.ebook->housebar()->parent()->self()};
    int last = -1;
    for (const auto& item : order) {
        // Stays -1 for an item that isn't on the layer. As last is never below -1, the comparison
        // then fails, so a missing item is reported as well as a wrong order.
        int at = -1;
        // Walks up the layer until getChildAt gives null past the topmost child.
        for (int i = 0; ground::getChildAt(i); ++i)
            if (ground::getChildAt(i) == item) at = i;
        EXPECT_GT(at, last);
        last = at;
    }
}

TEST(ReaderToolbarTest, TheWheelFollowsTheFocusedBookAndTheButtonsSendTheirCommands) {
    Screen s;
    Commands_ bus;
    s.showAndSlide();
    s.openBook();
    auto needle = s.book->spine()->needle();
    // The wheel has the book's needle as soon as openBook returns, before any page has loaded.
    EXPECT_EQ(s.wheel().needle(), needle);
    // The opening's own move to its page.
    ASSERT_TRUE(s.pagesShown());
    // Let the opening's move finish first; otherwise it could still change the index after the
    // goTo below.
    s.driver.advance(600);
    EXPECT_EQ(needle->currentIndex(), 3);
    // Leaves 3 behind as the place that the history button returns to.
    needle->goTo(5);
    s.driver.runFrames(10);
    EXPECT_EQ(s.wheel().pageCurrent()->text(), "p05-p06");

    auto& paging = *s.bar().pagingPanel();
    // The history button comes first and takes the needle from 5 back to 3. The recorder only
    // listens; the move is made by the book's own cursor, which hears the same command.
    for (const auto& [button, command] : {std::pair{paging.historyBackButton(), "historyBack:execute"},
                                         {paging.bookmarkButton(), "bookmarkAdd:execute"}}) {
        const rt::Point p = button->localToGlobal({0, 0});
        s.driver.click(p.x, p.y);
        EXPECT_EQ(bus.take(), std::vector<std::string>{command});
    }
    // The needle went back.
    EXPECT_EQ(needle->currentIndex(), 3);

    auto home = s.bar().navigationPanel()->homeButton();
    const rt::Point p = home->localToGlobal({0, 0});
    s.driver.click(p.x, p.y);
    EXPECT_EQ(bus.take(), std::vector<std::string>{"gotoHome:execute"});

    // Hiding closes every extension.
    auto drawing = std::dynamic_pointer_cast<UDrawingTool>(s.bar().presentsExtsContainer()->getExtensionAt(1)->extension());
    auto icon = drawing->control()->icon();
    const rt::Point i = icon->localToGlobal({icon->width() / 2, icon->height() / 2});
    s.driver.click(i.x, i.y);
    s.driver.advance(1000);
    // Without this the check after hide would also pass for a tool that never started.
    ASSERT_TRUE(drawing->running());
    s.ebook->hide();
    // No frame has run since hide, so the tool has to be closed at once and not at the end of the
    // slide.
    EXPECT_FALSE(drawing->running());
}

// Each round stops a different gesture midway, finalizes the screen, then plays out the rest of
// the gesture. Dragged slots and floating containers are held statically, so a leftover would
// reach into the next round.
TEST(ReaderToolbarTest, AnEndedSessionWithAGestureHalfDoneLeavesNothingBehind) {
    const char* gestures[] = {"a crumb held", "a crumb lifted", "the wheel dragged", "a slot dragged off", "the wheel rolling"};
    for (const char* gesture : gestures) {
        SCOPED_TRACE(gesture);
        // On the heap, so the round can destroy the screen itself and look at what survives.
        auto s = std::make_unique<Screen>();
        s->showAndSlide();
        s->openBook();
        s->driver.runFrames(5);
        auto& frame = *s->bar().distributedPanel();
        auto crumb = frame.getCrumbAt(1);
        const rt::Point handle = crumb->localToGlobal({crumb->width() / 2, 7});
        const std::string g = gesture;
        // A press alone leaves the crumb held. It is lifted by keeping the pointer down for 150 ms
        // and then moving it 200 px to the left.
        if (g == "a crumb held" || g == "a crumb lifted") {
            s->driver.pointerMove(handle.x, handle.y);
            s->driver.pointerDown(handle.x, handle.y);
            if (g == "a crumb lifted") {
                s->driver.advance(150);
                s->driver.pointerMove(handle.x - 200, handle.y);
                ASSERT_TRUE(frame.draggedCrumb());
            }
        } else if (g == "the wheel dragged" || g == "the wheel rolling") {
            auto next = s->wheel().pageNext();
            const rt::Point n = next->localToGlobal({next->width() / 2, next->height() / 2});
            // A full click sets the wheel rolling by itself, while a press followed by a 30 px
            // move to the left drags it. The assertions make sure that the session really ends in
            // the middle of the gesture.
            if (g == "the wheel rolling") {
                s->driver.click(n.x, n.y);
                ASSERT_TRUE(s->wheel().rolling());
            } else {
                s->driver.pointerMove(n.x, n.y);
                s->driver.pointerDown(n.x, n.y);
                s->driver.pointerMove(n.x - 30, n.y);
                ASSERT_TRUE(s->wheel().dragging());
            }
        } else {
            auto slot = s->bar().presentsExtsContainer()->getExtensionAt(0);
            auto icon = slot->extension()->control()->icon();
            const rt::Point i = icon->localToGlobal({icon->width() / 2, icon->height() / 2});
            s->driver.pointerMove(i.x, i.y);
            s->driver.pointerDown(i.x, i.y);
            // The slot is pulled off upwards, with a short move of 15 px before the long one to
            // 300 px.
            s->driver.pointerMove(i.x, i.y - 15);
            s->driver.pointerMove(i.x, i.y - 300);
            ASSERT_TRUE(ExtensionsContainer::draggedSlot());
        }
        // Weak, so that it shows at the end whether anything still owns the toolbar.
        std::weak_ptr<FeaturePanel> bar = s->ebook->featurePanel();
        s->ebook->finalize();
        EXPECT_EQ(ExtensionsContainer::draggedSlot(), nullptr);
        EXPECT_TRUE(FloatContainer::floatingContainers().empty());
        // The rest of the gesture reaches nothing.
        s->driver.pointerMove(500, 300);
        s->driver.pointerUp(500, 300);
        // Gives timers and animations that were left running the time to fire.
        s->driver.advance(1000);
        s->driver.runFrames(30);
        // The global listeners are compared by their number, the commands entry by entry. The
        // book's own listener is in both the old and the new list, as the book is still alive.
        EXPECT_EQ(globalEventDispatcher::registrations().size(), s->globalBefore.size());
        EXPECT_EQ(commander::registrations(), s->commandsBefore);
        s.reset();
        EXPECT_TRUE(bar.expired());
    }
}

} // namespace
