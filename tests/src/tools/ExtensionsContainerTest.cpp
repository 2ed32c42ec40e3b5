// The container's widths: how the row is shared with and without an open
// menu slot, how many timer ticks the easing takes at a frame rate, the
// snap when the step would be too small, one open menu slot per container,
// and closing everything.
#include "ToolbarTestSupport.h"

#include "display/ExpandButton.h"
#include "framework/extensions/ExtensionSlotStatus.h"
#include "tools/Panel.h"

#include <cmath>

namespace {

using namespace toolbar_test;
using Status = ExtensionSlotStatus;

// Lists the session's extensions in the order the row is expected to hold them, so index i here
// matches slot i and column i of the width tables below.
std::vector<std::shared_ptr<IExtension>> builtIns(const ToolbarSession& s) { return {s.audio, s.drawing, s.resource}; }

TEST(ExtensionsContainerTest, TheRowIsSharedExactlyWithAndWithoutAnOpenMenuSlot) {
    const struct {
        double width;
        const char* open;
        // Each row adds up to the container's width less two gaps of 1: with the drawing slot open
        // at 281 in 600, the others get (600 - 2 - 281) / 2 = 158.5 each.
        std::vector<double> widths;  // audio, drawing, resource
    } cases[] = {
        {600, "", {598.0 / 3, 598.0 / 3, 598.0 / 3}},
        {600, "drawing", {158.5, 281, 158.5}},
        {TOOLBAR_WIDTH, "", {563.0 / 3, 563.0 / 3, 563.0 / 3}},
        {TOOLBAR_WIDTH, "drawing", {141, 281, 141}},
        {TOOLBAR_WIDTH, "resource", {121, 121, 321}},
        {TOOLBAR_WIDTH, "audio", {271, 146, 146}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + c.open);
        // A new session for each case, since a slot left open by one case would change the widths
        // of the next.
        ToolbarSession s;
        s.buildToolbar(c.width);
        EXPECT_EQ(s.toolbar->extensionsCount(), 3);
        const std::string open = c.open;
        if (!open.empty()) {
            s.clickIcon(open == "audio" ? std::shared_ptr<IExtension>(s.audio)
                        : open == "drawing" ? std::shared_ptr<IExtension>(s.drawing)
                                            : std::shared_ptr<IExtension>(s.resource));
            s.settle();
        }
        double x = 0;
        for (size_t i = 0; i < 3; ++i) {
            auto slot = s.slotOf(builtIns(s)[i]);
            EXPECT_NEAR(slot->width(), c.widths[i], 1e-9) << i;
            EXPECT_NEAR(slot->x(), x, 1e-9) << i;
            EXPECT_EQ(slot->initX(), slot->x());
            EXPECT_EQ(slot->y(), 0);
            EXPECT_EQ(slot->height(), TOOLBAR_HEIGHT);
            // Adds the gap of 1 as well, so after the last slot x is one past the row's end; the
            // check below takes it off again.
            x += slot->width() + 1;
        }
        // The row ends exactly at the container's right edge.
        EXPECT_NEAR(x - 1, c.width, 1e-9);
        // A line stands at each gap, drawn by a child of its own so that an
        // easing only moves it; the container's own drawing has none.
        auto layer = std::dynamic_pointer_cast<rt::Sprite>(
            s.toolbar->getChildByName(ExtensionsContainer::SEPARATOR_LAYER_NAME));
        ASSERT_TRUE(layer);
        std::vector<double> lines;
        for (int i = 0; i < layer->numChildren(); ++i)
            if (layer->getChildAt(i)->visible()) lines.push_back(layer->getChildAt(i)->x());
        const auto audio = s.slotOf(s.audio), drawing = s.slotOf(s.drawing);
        // Compared in order and without tolerance: with the drawing slot open in 600 the lines
        // stand at 158.5 and 159.5 + 281 = 440.5, the right edges of the first two slots.
        EXPECT_EQ(lines, (std::vector<double>{audio->x() + audio->width(), drawing->x() + drawing->width()}));
    }
}

TEST(ExtensionsContainerTest, TheOpeningEasesInTicksOfTheFrameRate) {
    const struct {
        double fps;
        double width;
        double acceleration;
        // Agrees with the logarithm used in the test of two menu slots: from 598 / 3 to 281 is
        // 81.67, and -ln(81.67 * 0.7) / ln(0.7) = 11.34 is cut to 11. At 30 fps the factor is 0.4
        // and 3.80 becomes 3.
        int ticks;
        // Milliseconds between ticks, 1000 / fps rounded: 16.67 gives 17 and 33.3 gives 33.
        std::int64_t interval;
    } cases[] = {
        {60, 600, 0.3, 11, 17},
        {30, 600, 0.6, 3, 33},
        {60, TOOLBAR_WIDTH, 0.3, 11, 17},
        {30, TOOLBAR_WIDTH, 0.6, 3, 33},
        // So few steps that none is left: the widths snap at once.
        {15, 600, 0.9, 0, 67},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + " fps, " + std::to_string(c.width));
        ToolbarSession s(c.fps);
        s.buildToolbar(c.width);
        EXPECT_DOUBLE_EQ(s.toolbar->acceleration(), c.acceleration);
        auto slot = s.menuSlotOf(s.drawing);
        EXPECT_DOUBLE_EQ(slot->acceleration(), c.acceleration);
        const double from = slot->width();
        s.clickIcon(s.drawing);
        EXPECT_EQ(s.toolbar->easingTicks(), c.ticks);
        if (c.ticks == 0) {
            EXPECT_FALSE(s.toolbar->easing());
            EXPECT_EQ(slot->width(), 281);
        } else {
            // Every step but the last covers a share of what is left; the
            // last lands on the target.
            s.driver.advance(c.interval * (c.ticks - 1));
            // After n ticks the distance left is the first one times (1 - acceleration)^n. From
            // 199.33 at 60 fps ten ticks leave 81.67 * 0.7^10 = 2.31, so the slot is about 278.69
            // wide and the last tick makes up the rest.
            const double eased = 281 - (281 - from) * std::pow(1 - c.acceleration, c.ticks - 1);
            EXPECT_NEAR(slot->width(), eased, 1e-9);
            EXPECT_TRUE(s.toolbar->easing());
            // The tool must not start while its slot is still widening.
            EXPECT_FALSE(s.drawing->running());
            s.driver.advance(c.interval);
            EXPECT_EQ(slot->width(), 281);
            EXPECT_FALSE(s.toolbar->easing());
        }
        // Also lets the slot finish after a snap: with no tick at all it still has to reach
        // EXPANDED and start its tool.
        s.settle();
        EXPECT_EQ(slot->status(), Status::EXPANDED);
        EXPECT_TRUE(s.drawing->running());
    }
}

TEST(ExtensionsContainerTest, AWidthTooNearItsTargetForAStepSnapsSoTheSlotStillOpens) {
    // One drawing slot in a row of that width: the open slot is 281.
    const struct {
        double width;
        // By the same logarithm a distance of 1 gives -1, 1.4 gives a fraction cut to 0 and 11
        // gives 5.72, cut to 5; at distance 0 the logarithm has no finite value. A count below one
        // must not leave the slot waiting for a tick.
        int ticks;
    } cases[] = {{280, 0}, {281, 0}, {279.6, 0}, {270, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        ToolbarSession s;
        // Built by hand instead of with buildToolbar, which gives three slots; here the single
        // slot takes the whole row.
        s.toolbar = create<PresentExtensions>();
        s.toolbar->setSize(c.width, TOOLBAR_HEIGHT);
        ground::addChild(s.toolbar);
        s.drawing = create<UDrawingTool>("");
        s.toolbar->addExtension(s.drawing);
        s.driver.runRenderPass(true);
        auto slot = s.menuSlotOf(s.drawing);
        EXPECT_EQ(slot->width(), c.width);
        s.clickIcon(s.drawing);
        EXPECT_EQ(s.toolbar->easingTicks(), c.ticks);
        if (c.ticks == 0) {
            EXPECT_EQ(slot->width(), 281);
        }
        s.settle();
        // The open slot gets its 281 even where the row is narrower, as with 270 and 280.
        EXPECT_EQ(slot->width(), 281);
        EXPECT_EQ(slot->status(), Status::EXPANDED);
        EXPECT_TRUE(s.drawing->running());
    }
}

TEST(ExtensionsContainerTest, OpeningAnotherMenuSlotClosesTheOpenOneInOneTimerRun) {
    ToolbarSession s;
    s.buildToolbar();
    s.clickIcon(s.drawing);
    s.settle();
    ASSERT_TRUE(s.drawing->running());
    s.clickIcon(s.resource);
    EXPECT_EQ(s.menuSlotOf(s.drawing)->status(), Status::CLOSING);
    // The old tool stops as soon as its slot starts closing, whereas the new slot already counts
    // as the open one while the widths are still moving.
    EXPECT_FALSE(s.drawing->running());
    EXPECT_FALSE(s.iconOf(s.drawing)->activited());
    EXPECT_EQ(s.toolbar->openSlot(), s.menuSlotOf(s.resource));
    EXPECT_TRUE(s.toolbar->easing());
    const int ticks = s.toolbar->easingTicks();
    // Counted by the resource slot's change: 121 from 141.
    EXPECT_EQ(ticks, static_cast<int>(-std::log(200 * 0.7) / std::log(0.7)));
    // The formula gives 13.85, cut to 13 ticks, so 221 ms must finish the closing and the opening
    // together.
    s.driver.advance(17 * ticks);
    EXPECT_FALSE(s.toolbar->easing());
    const std::vector<double> widths{121, 121, 321};
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(s.slotOf(builtIns(s)[i])->width(), widths[i]) << i;
    s.settle();
    EXPECT_EQ(s.menuSlotOf(s.drawing)->status(), Status::CLOSED);
    EXPECT_EQ(s.menuSlotOf(s.resource)->status(), Status::EXPANDED);
    EXPECT_TRUE(s.resource->running());
    // The audio player is compatible, but one menu slot is open per
    // container: it stops the resource tool here too.
    s.clickIcon(s.audio);
    s.settle();
    EXPECT_TRUE(s.audio->running());
    EXPECT_FALSE(s.resource->running());
}

TEST(ExtensionsContainerTest, CloseAllClosesTheOpenSlotAndEveryExtension) {
    const struct {
        const char* name;
        bool openDrawing;
    } cases[] = {{"nothing open, all running from code", false}, {"the drawing tool open", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolbarSession s;
        s.buildToolbar();
        // Starts the tools without a click, so they run while no slot is open; closing the open
        // slot alone would miss them.
        for (const auto& ext : builtIns(s)) ext->run();
        if (c.openDrawing) {
            s.drawing->close();
            s.clickIcon(s.drawing);
            s.settle();
        }
        s.toolbar->closeAllExtensions();
        // Checked before settling: tools, open slot and icon have to be reset at once, and only
        // the widths and the CLOSED status are waited for.
        for (const auto& ext : builtIns(s)) EXPECT_FALSE(ext->running());
        EXPECT_EQ(s.toolbar->openSlot(), nullptr);
        EXPECT_FALSE(s.iconOf(s.drawing)->activited());
        s.settle();
        for (const auto& ext : builtIns(s)) {
            EXPECT_NEAR(s.slotOf(ext)->width(), 563.0 / 3, 1e-9);
            EXPECT_EQ(s.menuSlotOf(ext)->status(), Status::CLOSED);
        }
    }
}

TEST(ExtensionsContainerTest, AWidgetGetsNoSlotAndTheRowKeepsItsOrder) {
    ToolbarSession s;
    s.buildToolbar();
    ASSERT_EQ(s.toolbar->extensionsCount(), 3);
    EXPECT_EQ(s.slotOf(s.video), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.toolbar->getExtensionAt(i)->extension(), builtIns(s)[i]);
    EXPECT_EQ(s.toolbar->getExtensionAt(3), nullptr);
    EXPECT_EQ(s.toolbar->getExtensionAt(-1), nullptr);
    EXPECT_EQ(s.toolbar->removeExtensionAt(3), nullptr);
    EXPECT_EQ(s.toolbar->openExtension(0), nullptr);
    EXPECT_EQ(s.toolbar->closeExtension(0), nullptr);
    // The area follows the size; the same size again marks nothing.
    s.driver.runRenderPass(true);
    s.toolbar->setSize(TOOLBAR_WIDTH, TOOLBAR_HEIGHT);
    EXPECT_FALSE(s.toolbar->invalidated());
    // The area takes the new width at once, but the slots are checked only after the render pass
    // that lays them out again.
    s.toolbar->setSize(700, TOOLBAR_HEIGHT);
    EXPECT_TRUE(s.toolbar->invalidated());
    EXPECT_EQ(s.toolbar->extensionsArea(), (rt::Rect{0, 0, 700, TOOLBAR_HEIGHT}));
    s.driver.runRenderPass();
    EXPECT_NEAR(s.slotOf(s.resource)->x() + s.slotOf(s.resource)->width(), 700, 1e-9);
}

TEST(ExtensionsContainerTest, APanelAddsExpandButtonsAndDrawsNothingOfItsOwn) {
    ToolbarSession s;
    s.registerButtonGraphics("Tour", 40, 40);
    auto panel = create<Panel>();
    panel->setSize(120, 40);
    EXPECT_EQ(panel->style().node(), UIObject::themeStyle("toolbar.panel").node());
    auto button = panel->addExpandButton("Tour", "tourNext");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->parent(), panel.get());
    EXPECT_EQ(button->icon()->command(), "tourNext");
    // Rendered directly, as this test never puts the panel on the stage. The button is a child
    // with its own drawing, so it adds nothing to the panel's graphics.
    panel->render();
    EXPECT_TRUE(panel->graphics().isEmpty());
    panel->finalize();
}

} // namespace
