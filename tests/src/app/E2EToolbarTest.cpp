// The toolbar of the reading screen against the demo content server, used
// as a reader uses it: opening "A Year at the Lighthouse" slides it up with
// the wheel on the first spread, and taps, drags and a typed page id turn
// pages; a crumb held by its handle moves sideways; an extension's icon
// dragged off the toolbar floats and goes back; one paper tool at a time.
#include "E2EReaderWalk.h"

#include "extensions/drawingTool/UDrawingTool.h"
#include "extensions/resourceTool/UResourceTool.h"
#include "framework/extensions/ExtensionSlotStatus.h"
#include "runtime/input/KeyboardEvent.h"
#include "tools/DistributedCrumb.h"
#include "tools/DistributedPanel.h"
#include "tools/FloatContainer.h"
#include "tools/MenuSlot.h"
#include "tools/PageDisplay.h"
#include "tools/PagingController.h"
#include "tools/PagingPanel.h"
#include "tools/PresentExtensions.h"

#include <algorithm>

namespace {

using core_test::StartUp;
using reader_test::LIMIT_MS;

// The helpers read the reader's live state on each call and keep nothing, so they are meant for
// the time after startUp() and openLighthouse(). The tests look positions up again after each
// change, because labels, crumbs and icons move.
class E2EToolbar : public reader_test::ReaderWalkSuite<E2EToolbar> {
protected:
    static PagingController& wheel() { return *bar().pagingController(); }
    // The centre of one of the wheel's labels.
    static rt::Point labelCentre(const PageDisplay& label) {
        // The middle is worked out in the label's own coordinates and then turned into stage
        // coordinates, which the driver's clicks and drags take.
        return label.localToGlobal({label.width() / 2, label.height() / 2});
    }
    // The wheel at rest on the window's view.
    static bool wheelAt(const std::string& label) {
        // The text alone is not enough, since the labels may still be moving while it already
        // matches.
        return !wheel().rolling() && wheel().pageCurrent()->text() == label && viewIn();
    }

    static DistributedPanel& frame() { return *bar().distributedPanel(); }
    // E the extension container, P the paging panel, N the navigation panel.
    static std::string crumbOrder() {
        // One letter per crumb from left to right, found by comparing the crumb's content with the
        // two known containers; whatever is neither of them counts as N. A fresh toolbar gives
        // "EPN".
        std::string out;
        for (int i = 0; i < frame().crumbsCount(); ++i) {
            auto content = frame().getCrumbAt(i)->content();
            out += content == bar().presentsExtsContainer() ? "E" : content == bar().pagingPanel() ? "P" : "N";
        }
        return out;
    }
};

} // namespace

TEST_F(E2EToolbar, OpeningTheLighthouseSlidesTheToolbarUpAndTheWheelTurnsByTapDragAndTypedId) {
    StartUp s(server()->siteRoot(), LIMIT_MS);
    startUp(s);
    // An ASSERT inside a helper leaves only that helper, so the test has to look for the failure
    // itself before it touches a screen that may not be there.
    if (HasFatalFailure()) return;
    EXPECT_FALSE(screen()->featurePanelHolder()->visible());
    openLighthouse(s);
    if (HasFatalFailure()) return;
    // Up from below the stage's edge, a step per frame.
    const auto& slide = ReaderWalkSuite::slide();
    // With fewer than three recorded positions the order check below would prove little about a
    // gradual slide.
    ASSERT_GE(slide.size(), 3u) << ::testing::PrintToString(slide);
    // Sorted when read backwards means that the values never rise from first to last: 790, 780,
    // 768 passes, 780, 790, 768 does not. Equal neighbours are allowed.
    EXPECT_TRUE(std::is_sorted(slide.rbegin(), slide.rend())) << ::testing::PrintToString(slide);
    EXPECT_EQ(screen()->featurePanelHolder()->y(), 768);
    EXPECT_TRUE(screen()->featurePanelHolder()->visible());
    EXPECT_EQ(wheel().pageCurrent()->text(), "p02-p03");
    EXPECT_EQ(wheel().pagePrev()->text(), "p01");
    EXPECT_EQ(wheel().pageNext()->text(), "p04-p05");

    // The steps share one session and each starts from the view the one before it left: p02-p03,
    // then p04, p06, p04, p02 and at last p08. Moving or dropping a row changes what the later
    // rows must expect. The wheel joins page ids with a dash, the window with a bar.
    const struct {
        const char* step;
        std::string wheel, window, prev, next;
    } steps[] = {
        {"a tap on the next side label", "p04-p05", "p04|p05", "p02-p03", "p06-p07"},
        {"a drag of the labels to the left", "p06-p07", "p06|p07", "p04-p05", "p08-p09"},
        {"a drag of the labels to the right", "p04-p05", "p04|p05", "p02-p03", "p06-p07"},
        {"a tap on the previous side label", "p02-p03", "p02|p03", "p01", "p04-p05"},
        {"p 0 8 typed in the centre label", "p08-p09", "p08|p09", "p06-p07", "p10-p11"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        const std::string name = step.step;
        const rt::Point centre = labelCentre(*wheel().pageCurrent());
        // A label's width dragged, and a little more: one view.
        const double drag = wheel().pageCurrent()->width() * 1.2;
        if (name == "a tap on the next side label") {
            const rt::Point next = labelCentre(*wheel().pageNext());
            s.driver.click(next.x, next.y);
        } else if (name == "a tap on the previous side label") {
            const rt::Point prev = labelCentre(*wheel().pagePrev());
            s.driver.click(prev.x, prev.y);
        } else if (name == "a drag of the labels to the left") {
            s.driver.drag(centre.x, centre.y, centre.x - drag, centre.y, 6);
        } else if (name == "a drag of the labels to the right") {
            s.driver.drag(centre.x, centre.y, centre.x + drag, centre.y, 6);
        } else {
            s.driver.click(centre.x, centre.y);
            // The tap has to put the label into editing before keys are sent, so the test stops
            // here if it did not.
            ASSERT_TRUE(wheel().pageCurrent()->editing());
            // The spaces are part of the check: the typed text must still lead to p08, which the
            // wheel shows as the spread p08-p09, three views on from p02-p03.
            s.driver.type("p 0 8");
            s.driver.key(rt::Keys::ENTER);
            EXPECT_FALSE(wheel().pageCurrent()->editing());
        }
        // Wheel and window are awaited together, so a wheel that turns without its pages fails the
        // step. The side labels are compared only after this, once the wheel is at rest.
        ASSERT_TRUE(runUntil(s, [&] { return wheelAt(step.wheel) && pages() == step.window; }))
            << wheel().pageCurrent()->text() << " " << pages();
        EXPECT_EQ(wheel().pagePrev()->text(), step.prev);
        EXPECT_EQ(wheel().pageNext()->text(), step.next);
        // The drag went 1.2 label widths, so a label that merely stayed where it was let go would
        // be off by the extra 0.2.
        EXPECT_EQ(wheel().pageCurrent()->position(), 0);
    }
}

TEST_F(E2EToolbar, ACrumbHeld150MsByItsHandleMovesSidewaysAndAShorterHoldChangesNothing) {
    StartUp s(server()->siteRoot(), LIMIT_MS);
    startUp(s);
    if (HasFatalFailure()) return;
    openLighthouse(s);
    if (HasFatalFailure()) return;
    ASSERT_EQ(crumbOrder(), "EPN");
    // The cases build on each other: EPN stays after 149 ms, becomes PNE, then NPE, and stays NPE
    // after the last short hold. The targets 1000 and 10 lie near the two ends of the 1024 px
    // toolbar.
    const struct {
        const char* name;
        char crumb;
        std::int64_t holdMs;
        double toX;
        std::string order;
    } cases[] = {
        {"the extensions let go at 149 ms", 'E', 149, 1000, "EPN"},
        {"the extensions held 150 ms to the right end", 'E', 150, 1000, "PNE"},
        {"the navigation panel held 150 ms to the left end", 'N', 150, 10, "NPE"},
        {"the paging panel let go at 149 ms", 'P', 149, 1000, "NPE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The crumb is looked up by its letter because earlier cases have moved it; N is at index
        // 1 in "PNE", for example.
        const int index = static_cast<int>(crumbOrder().find(c.crumb));
        auto crumb = frame().getCrumbAt(index);
        const rt::Point handle = crumb->localToGlobal({crumb->width() / 2, DistributedCrumb::HANDLE_HEIGHT / 2});
        s.driver.pointerMove(handle.x, handle.y);
        s.driver.pointerDown(handle.x, handle.y);
        // The pointer rests during the hold, so time alone decides whether the panel splits: 149
        // ms does not, 150 ms does.
        s.driver.advance(c.holdMs);
        EXPECT_EQ(frame().split(), c.holdMs >= 150);
        // Eight equal moves, so from 200 to 1000 the pointer advances 100 px at a time. A short
        // hold makes the same moves, which shows that the hold and not the travel decides the
        // order.
        for (int step = 1; step <= 8; ++step)
            s.driver.pointerMove(handle.x + (c.toX - handle.x) * step / 8, handle.y);
        s.driver.pointerUp(c.toX, handle.y);
        s.driver.runFrames(30);
        EXPECT_FALSE(frame().split());
        EXPECT_EQ(crumbOrder(), c.order);
        // At rest side by side, 2 px apart, the toolbar's width filled.
        double x = DistributedPanel::PANEL_SPAN;
        // Each crumb must start exactly where the previous one ended plus one gap. With three
        // crumbs there are four gaps of 2 px, so the widths have to add up to 1016 for x to end at
        // 1024.
        for (int i = 0; i < frame().crumbsCount(); ++i) {
            EXPECT_EQ(frame().getCrumbAt(i)->x(), x) << i;
            x += frame().getCrumbAt(i)->width() + DistributedPanel::PANEL_SPAN;
        }
        EXPECT_EQ(x, 1024);
    }
    // The wheel still turns where its crumb now stands.
    const rt::Point next = labelCentre(*wheel().pageNext());
    s.driver.click(next.x, next.y);
    EXPECT_TRUE(runUntil(s, [] { return wheelAt("p04-p05") && pages() == "p04|p05"; })) << pages();
}

TEST_F(E2EToolbar, AnIconDraggedOffFloatsAndGoesBackAndTheDrawingToolClosesTheResourceTool) {
    StartUp s(server()->siteRoot(), LIMIT_MS);
    startUp(s);
    if (HasFatalFailure()) return;
    openLighthouse(s);
    if (HasFatalFailure()) return;
    auto drawing = extension<UDrawingTool>();
    auto resource = extension<UResourceTool>();
    ASSERT_TRUE(drawing && resource);
    auto toolbar = bar().presentsExtsContainer();
    auto drawingSlot = std::dynamic_pointer_cast<MenuSlot>(slotOf(drawing));
    auto resourceSlot = std::dynamic_pointer_cast<MenuSlot>(slotOf(resource));
    // The cast gives null for a slot of another kind, so both are checked before they are used.
    ASSERT_TRUE(drawingSlot && resourceSlot);
    ASSERT_TRUE(toolbar->containsExtension(drawingSlot));

    // Up off the toolbar and over the pages, let go there.
    const rt::Point icon = iconCentre(drawing);
    s.driver.drag(icon.x, icon.y, 500, 300, 8);
    s.driver.runFrames(5);
    ASSERT_EQ(FloatContainer::floatingContainers().size(), 1u);
    auto floating = FloatContainer::floatingContainers()[0];
    EXPECT_TRUE(floating->containsExtension(drawingSlot));
    EXPECT_FALSE(toolbar->containsExtension(drawingSlot));
    EXPECT_TRUE(floating->visible());
    // The holder's lower edge has to lie above the toolbar's row, so the icon really floats over
    // the pages.
    EXPECT_LT(floating->y() + floating->height(), 768 - EBook::FEATURE_PANEL_H);
    EXPECT_EQ(ExtensionsContainer::draggedSlot(), nullptr);

    const struct {
        const char* step;
        bool drawingRuns, resourceRuns;
    } steps[] = {
        {"the resource tool opened in the toolbar", false, true},
        {"the floating drawing tool opened", true, false},
        {"the resource tool opened again", false, true},
    };
    // Opening either tool must close the other, wherever its icon lies. The third step repeats the
    // first, to show that this works in both directions and more than once.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        tapIcon(s, step.drawingRuns ? std::shared_ptr<IExtension>(drawing) : resource);
        s.driver.advance(1000);
        EXPECT_EQ(drawing->running(), step.drawingRuns);
        EXPECT_EQ(resource->running(), step.resourceRuns);
        EXPECT_EQ(drawingSlot->status(), step.drawingRuns ? ExtensionSlotStatus::EXPANDED : ExtensionSlotStatus::CLOSED);
        EXPECT_EQ(resourceSlot->status(), step.resourceRuns ? ExtensionSlotStatus::EXPANDED : ExtensionSlotStatus::CLOSED);
    }
    // The loop ends with the resource tool open, and a second tap on its icon closes it, so no
    // tool is running when the drag back begins.
    tapIcon(s, resource);
    s.driver.advance(1000);
    ASSERT_FALSE(resource->running());

    // Back onto the toolbar's row: the holder goes, the row takes the slot.
    const rt::Point floated = iconCentre(drawing);
    const rt::Point row = toolbar->localToGlobal({toolbar->width() / 2, toolbar->height() / 2});
    s.driver.drag(floated.x, floated.y, row.x, row.y, 8);
    s.driver.advance(1000);
    EXPECT_TRUE(FloatContainer::floatingContainers().empty());
    EXPECT_TRUE(floating->finalized());
    EXPECT_TRUE(toolbar->containsExtension(drawingSlot));
    EXPECT_EQ(toolbar->extensionsCount(), 3);
    EXPECT_EQ(drawingSlot->height(), toolbar->height());
    // And opens there.
    tapIcon(s, drawing);
    s.driver.advance(1000);
    EXPECT_TRUE(drawing->running());
    EXPECT_EQ(toolbar->openSlot(), drawingSlot);
}
