// The toolbar frame on a 1024 px stage: its three crumbs and their widths,
// the paging and navigation panels' own widths by their switches, the long
// press that lifts the crumbs apart, and reordering by a handle.
#include "PagingTestSupport.h"
#include "ToolbarTestSupport.h"

#include "app/commander.h"
#include "display/ExpandButton.h"
#include "framework/events/CommandState.h"
#include "framework/events/Commands.h"
#include "framework/events/DistributedPanelEvent.h"
#include "tools/DistributedCrumb.h"
#include "tools/DistributedPanel.h"
#include "tools/FeaturePanel.h"
#include "tools/FeaturePanelStatus.h"
#include "tools/NavigationPanel.h"
#include "tools/PagingController.h"
#include "tools/PagingPanel.h"

namespace {

using paging_test::globalRegistrationsOf;

constexpr double STAGE_W = 1024;
// The bar is 92 px high and stands on the bottom edge of the session's default 768 px stage, so
// its top is at 676.
constexpr double TOOLBAR_Y = 768 - 92;

// A session with a whole FeaturePanel on the stage, laid out and listened to before a test body
// starts. Tests press a handle with pressHoldMove(), look at the lifted state, then call release()
// and look at the resting one.
struct Toolbar : toolbar_test::ToolbarSession {
    std::shared_ptr<FeaturePanel> bar;
    // Event types in the order they arrived, from the frame, the crumbs and the global dispatcher
    // together, so one comparison checks both which events came and their sequence.
    std::vector<std::string> heard;

    Toolbar() {
        // The panels' buttons come from the theme's library.
        CompiledGraphics::registerInto(graphics);
        bar = create<FeaturePanel>();
        bar->setSize(STAGE_W, 92);
        bar->setY(TOOLBAR_Y);
        ground::addChild(bar);
        addBuiltInExtensions(*bar->presentsExtsContainer());
        // The frame sizes the container, which lays itself out on the next pass.
        driver.runRenderPass(true);
        driver.runRenderPass(true);
        auto note = [this](rt::Event& e) { heard.push_back(e.type()); };
        frame()->addEventListener(DistributedPanelEvent::CLICK_HANDLE, rt::ListenerId{this, "click"}, note);
        for (int i = 0; i < frame()->crumbsCount(); ++i)
            crumb(i)->addEventListener(DistributedPanelEvent::RELEASE_HANDLE, rt::ListenerId{this, "release"}, note);
        // The split is heard on the global dispatcher, not on the frame. The callback captures
        // this, so the destructor has to remove it under the same ListenerId.
        globalEventDispatcher::addEventListener(DistributedPanelEvent::SPLIT_PANELS, rt::ListenerId{this, "split"},
                                                [this](rt::Event& e) { heard.push_back(e.type()); });
    }
    ~Toolbar() {
        globalEventDispatcher::removeEventListener(DistributedPanelEvent::SPLIT_PANELS, rt::ListenerId{this, "split"});
        bar->finalize();
        ground::removeChild(bar);
        // The base destructor finalizes only its own toolbar container, which stays null here
        // because buildToolbar() is not called. The extensions made by addBuiltInExtensions() are
        // therefore finalized here, after the bar that held them.
        for (const std::shared_ptr<IExtension>& ext : std::vector<std::shared_ptr<IExtension>>{audio, drawing, resource, video})
            ext->finalize();
    }

    const std::shared_ptr<DistributedPanel>& frame() const { return bar->distributedPanel(); }
    std::shared_ptr<DistributedCrumb> crumb(int i) const { return frame()->getCrumbAt(i); }
    // E the extension container, P the paging panel, N the navigation panel.
    std::string order() const {
        std::string out;
        for (int i = 0; i < frame()->crumbsCount(); ++i) {
            // N is the fallback: any content that is neither the container nor the paging panel
            // reads as N.
            auto content = crumb(i)->content();
            out += content == bar->presentsExtsContainer() ? "E" : content == bar->pagingPanel() ? "P" : "N";
        }
        return out;
    }
    // The middle of the crumb's width, 7 px down, which is about half way into the 15 px handle
    // strip. It follows the current layout, so it changes once crumbs move.
    rt::Point handleOf(int i) const { return crumb(i)->localToGlobal({crumb(i)->width() / 2, 7}); }
    // Holds crumb i's handle for ms, moves the pointer to x in steps and
    // lets go.
    void pressHoldMove(int i, std::int64_t ms, double toX) {
        // Taken once before the press, since a lifted crumb moves and handleOf() would then give
        // another point.
        const rt::Point p = handleOf(i);
        driver.pointerMove(p.x, p.y);
        driver.pointerDown(p.x, p.y);
        driver.advance(ms);
        // Eight equal steps, the last exactly on toX: from 200 to 1000 the pointer stops at 300,
        // 400 and so on. The button is still down afterwards; release() lifts it, which lets a
        // test examine the drag in between.
        for (int step = 1; step <= 8; ++step) driver.pointerMove(p.x + (toX - p.x) * step / 8, p.y);
    }
    void release() {
        // Let go where the pointer already is, so that the release adds no movement of its own.
        driver.pointerUp(ground::mouseX(), ground::mouseY());
        // Half a second at the session's 60 frames a second, before the layout pass and the checks
        // on resting positions.
        driver.runFrames(30);
        driver.runRenderPass(true);
    }
};

TEST(ToolbarFrameTest, ThePanelsKeepTheirOwnWidthsAndTheContainerTakesTheRest) {
    toolbar_test::ToolbarSession s;
    CompiledGraphics::registerInto(s.graphics);
    const struct {
        const char* name;
        PagingPanel::Switches switches;
        // The differences give each button's share: history alone adds 40 to the bare 197, and the
        // new window button adds 46 to 323, which makes 369.
        double width;
        std::string shown;  // resource list, bookmark pair, history, new window
    } pagings[] = {
        {"every button", {true, true, true, true}, 369, "1111"},
        {"none", {false, false, false, false}, 197, "0000"},
        {"one", {false, false, true, false}, 237, "0010"},
        {"all but the new window", {true, true, true, false}, 323, "1110"},
    };
    for (const auto& c : pagings) {
        SCOPED_TRACE(c.name);
        auto panel = create<PagingPanel>(c.switches);
        // 500 is deliberately not the panel's width: the height is taken over, while the width
        // must still come from the switches.
        panel->setSize(500, 71);
        EXPECT_EQ(panel->width(), c.width);
        EXPECT_EQ(panel->height(), 71);
        // The second digit is 1 only when both bookmark buttons show; 0 means that at least one of
        // them is hidden.
        const std::string shown = std::string(panel->resourceListButton()->visible() ? "1" : "0") +
                                  (panel->bookmarkButton()->visible() && panel->bookmarkListButton()->visible() ? "1" : "0") +
                                  (panel->historyBackButton()->visible() ? "1" : "0") +
                                  (panel->newWindowButton()->visible() ? "1" : "0");
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(panel->pageListButton()->visible());
        EXPECT_EQ(panel->pagingController()->width(), PagingPanel::WHEEL_WIDTH);
        EXPECT_EQ(panel->pagingController()->height(), PagingPanel::WHEEL_HEIGHT);
        // The tabs stand above the row, clear of the buttons below them.
        panel->render();
        // A button's y is treated as its centre, so half the height is added to reach its lower
        // edge, while the controller's y is taken as its top.
        EXPECT_LE(panel->pageListButton()->y() + panel->pageListButton()->height() / 2, panel->pagingController()->y());
        if (c.shown[1] == '1') {
            EXPECT_LE(panel->bookmarkListButton()->y() + panel->bookmarkListButton()->height() / 2,
                      panel->bookmarkButton()->y() - panel->bookmarkButton()->height() / 2);
        }
        panel->finalize();
    }
    // Each navigation button takes 41 px. With the tour button shown the width doubles to 82 and
    // the home button moves from 21 to 62, one button further right.
    for (const auto& [tour, width] : {std::pair{true, 82.0}, {false, 41.0}}) {
        auto panel = create<NavigationPanel>(tour);
        panel->setSize(500, 71);
        panel->render();
        EXPECT_EQ(panel->width(), width);
        EXPECT_EQ(panel->tourButton()->visible(), tour);
        EXPECT_EQ(panel->homeButton()->x(), tour ? 62 : 21);
        panel->finalize();
    }

    // In the toolbar: the crumbs 2 px apart, the container sharing the rest.
    Toolbar t;
    const double paging = t.bar->pagingPanel()->width(), nav = t.bar->navigationPanel()->width();
    EXPECT_EQ(t.order(), "EPN");
    // The 8 is four gaps of 2 px, one at each end and two between the crumbs. With panels of 369
    // and 82 px the container gets 1024 - 369 - 82 - 8 = 565.
    EXPECT_EQ(t.crumb(0)->width(), STAGE_W - paging - nav - 8);
    EXPECT_EQ(t.bar->presentsExtsContainer()->width(), STAGE_W - paging - nav - 8);
    EXPECT_EQ(t.crumb(1)->width(), paging);
    EXPECT_EQ(t.crumb(2)->width(), nav);
    EXPECT_EQ(t.crumb(1)->x(), 2 + t.crumb(0)->width() + 2);
    EXPECT_EQ(t.crumb(2)->x() + nav, STAGE_W - 2);
    // Each panel 71 px high below the 15 px handle strip and a border.
    EXPECT_EQ(t.bar->pagingPanel()->height(), 71);
    // 18 above and 71 of panel leave 3 px below in the 92 px bar.
    EXPECT_EQ(t.bar->pagingPanel()->y(), 18);
    // Four extensions were handed over, and the container is expected to count three.
    EXPECT_EQ(t.bar->presentsExtsContainer()->extensionsCount(), 3);
    EXPECT_EQ(t.bar->status(), FeaturePanelStatus::NORMAL);
}

TEST(ToolbarFrameTest, AHandleHeld150MsLiftsTheCrumbsApartAndClosesEveryExtension) {
    // The two holds stand on either side of the limit: 149 ms must not lift, 150 ms already does.
    for (const auto& [ms, lifts] : {std::pair<std::int64_t, bool>{149, false}, {150, true}}) {
        SCOPED_TRACE(ms);
        Toolbar t;
        // An extension has to be running first, or the closing on lift could not be seen.
        t.clickIcon(t.drawing);
        t.settle();
        ASSERT_TRUE(t.drawing->running());
        // The target is the handle's own x, so the moves cover no distance and the hold time alone
        // decides.
        t.pressHoldMove(1, ms, t.handleOf(1).x);
        EXPECT_EQ(t.frame()->split(), lifts);
        // Crumb 1 is pressed but crumb 0 is checked, because a lift gives the other crumbs their
        // handles too.
        EXPECT_EQ(t.crumb(0)->showHandle(), lifts);
        EXPECT_EQ(t.frame()->grip()->visible(), !lifts);
        EXPECT_EQ(t.drawing->running(), !lifts);
        t.release();
        const std::vector<std::string> split = {DistributedPanelEvent::SPLIT_PANELS, DistributedPanelEvent::RELEASE_HANDLE};
        const std::vector<std::string> plain = {DistributedPanelEvent::RELEASE_HANDLE};
        // A release is announced even without a lift, and just once although every crumb is
        // listened to. After a lift the split comes before it.
        EXPECT_EQ(t.heard, lifts ? split : plain);
        EXPECT_FALSE(t.frame()->split());
        EXPECT_FALSE(t.crumb(0)->showHandle());
        EXPECT_TRUE(t.frame()->grip()->visible());
        EXPECT_EQ(t.order(), "EPN");
        EXPECT_EQ(globalRegistrationsOf(t.frame().get()), 0);
        EXPECT_EQ(globalRegistrationsOf(t.crumb(1).get()), 0);
    }
}

TEST(ToolbarFrameTest, ALiftedCrumbMovesSidewaysAndKeepsItsNewPlace) {
    const struct {
        const char* name;
        int crumb;
        // Where the pointer ends on the stage, not where the crumb ends. With crumbs of 565, 369
        // and 82 px the container's handle starts at 284.5, so 400 shifts it by 115.5 and leaves
        // the order alone.
        double toX;
        std::string order;
    } cases[] = {
        {"the container to the right end", 0, 1000, "PNE"},
        {"the navigation panel to the left end", 2, 10, "NEP"},
        {"the paging panel before the container", 1, 150, "PEN"},
        {"the container a little way", 0, 400, "EPN"},
        {"the paging panel past the navigation panel", 1, 1010, "ENP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Toolbar t;
        t.pressHoldMove(c.crumb, 150, c.toX);
        // Only sideways, within the panel.
        auto dragged = t.frame()->draggedCrumb();
        // Stops the case here when nothing is dragged, as the next lines dereference the crumb.
        ASSERT_TRUE(dragged);
        EXPECT_EQ(dragged->y(), 0);
        EXPECT_GE(dragged->x(), 2);
        EXPECT_LE(dragged->x() + dragged->width(), STAGE_W - 2);
        t.release();
        EXPECT_EQ(t.order(), c.order);
        // At rest, 2 px apart from x 2, also after the next layout.
        t.bar->invalidate();
        t.driver.runRenderPass(true);
        // Expected places add up from the left. For PNE with widths 369, 82 and 565 they are 2,
        // 373 and 457, and the last crumb ends at 1022, 2 px short of the stage's edge.
        double x = 2;
        for (int i = 0; i < t.frame()->crumbsCount(); ++i) {
            EXPECT_EQ(t.crumb(i)->x(), x) << i;
            EXPECT_EQ(t.crumb(i)->initX(), x) << i;
            x += t.crumb(i)->width() + 2;
        }
        EXPECT_EQ(t.order(), c.order);
    }
}

TEST(ToolbarFrameTest, TheGripAnnouncesItsClickAndNothingElseHappens) {
    Toolbar t;
    const rt::Point grip = t.frame()->grip()->localToGlobal({12, 3});
    t.driver.click(grip.x, grip.y);
    // A short click must bring neither a split nor a release, so the whole list is compared.
    EXPECT_EQ(t.heard, std::vector<std::string>{DistributedPanelEvent::CLICK_HANDLE});
    EXPECT_EQ(t.order(), "EPN");
    EXPECT_FALSE(t.frame()->split());
}

} // namespace

namespace {

TEST(ToolbarFrameTest, TheResourceListButtonFollowsTheIndexAndTheListTabsTheirOwnTaps) {
    Toolbar t;
    auto& paging = *t.bar->pagingPanel();
    // The steps run in order on one toolbar and each row gives the full state after its step, so a
    // row depends on those before it. The bookmark tab, once tapped, stays down through all later
    // steps.
    const struct {
        const char* step;
        std::string resourceList, bookmarkList, pageList;
    } steps[] = {
        {"index shown", "1", "0", "0"},
        {"bookmark list tapped", "1", "1", "0"},
        {"index hidden", "0", "1", "0"},
        {"page list tapped", "0", "1", "1"},
        {"resource list tapped", "1", "1", "1"},
        {"resource list tapped again", "0", "1", "1"},
    };
    auto tap = [&](const std::shared_ptr<GraphicButton>& button) {
        // The button's own origin is its centre, as in the position checks above, so the tap lands
        // in its middle.
        const rt::Point p = button->localToGlobal({0, 0});
        t.driver.click(p.x, p.y);
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        const std::string step = s.step;
        // The step's name selects the action. A renamed row that matches none of these conditions
        // would do nothing and only compare the state left by the row before.
        if (step == "index shown") commander::dispatchCommand(Commands::RESOURCE_LIST, CommandState::STANDBY);
        if (step == "index hidden") commander::dispatchCommand(Commands::RESOURCE_LIST, CommandState::REST);
        if (step == "bookmark list tapped") tap(paging.bookmarkListButton());
        if (step == "page list tapped") tap(paging.pageListButton());
        if (step.starts_with("resource list tapped")) tap(paging.resourceListButton());
        auto down = [](const std::shared_ptr<GraphicButton>& b) { return b->activited() ? "1" : "0"; };
        EXPECT_EQ(down(paging.resourceListButton()), s.resourceList);
        EXPECT_EQ(down(paging.bookmarkListButton()), s.bookmarkList);
        EXPECT_EQ(down(paging.pageListButton()), s.pageList);
    }
    // Released, the panel hears the bus no more.
    const auto before = commander::registrations().size();
    // Toolbar's destructor finalizes the bar again, so finalize() has to bear a second call.
    t.bar->finalize();
    EXPECT_LT(commander::registrations().size(), before);
    // Nothing is compared afterwards; the command only has to pass without trouble once the panel
    // is finalized.
    commander::dispatchCommand(Commands::RESOURCE_LIST, CommandState::STANDBY);
}

} // namespace
