// Dragging slots: sideways within a row, off the row onto the stage where
// they float, back into a row or into an empty one; floating containers
// with the toolbar and the stage; and a login session that ends in the
// middle of a drag, followed by a new sign-in.
#include "ToolbarTestSupport.h"

#include "app/globalEventDispatcher.h"
#include "framework/extensions/ExtensionSlotStatus.h"

namespace {

using namespace toolbar_test;
using Status = ExtensionSlotStatus;

std::vector<std::string> order(const ExtensionsContainer& container) {
    std::vector<std::string> out;
    for (int i = 0; i < container.extensionsCount(); ++i) {
        const auto ext = container.getExtensionAt(i)->extension();
        out.push_back(std::dynamic_pointer_cast<UAudioPlayer>(ext)    ? "audio"
                      : std::dynamic_pointer_cast<UDrawingTool>(ext)  ? "drawing"
                      : std::dynamic_pointer_cast<UResourceTool>(ext) ? "resource"
                                                                      : "other");
    }
    return out;
}

using Order = std::vector<std::string>;

// Picks the slot up and takes it off its row to that stage point.
void dragOffTo(ToolbarSession& s, const std::shared_ptr<IExtension>& ext, double x, double y) {
    s.pressAndMove(ext, 0, -15);
    s.driver.pointerMove(x, y);
}

TEST(SlotDragTest, ASlotDraggedSidewaysSwapsWithItsNeighboursAndSlidesHome) {
    ToolbarSession s;
    s.buildToolbar();
    auto audio = s.slotOf(s.audio);
    s.pressAndMove(s.audio, 20, 0);
    ASSERT_EQ(ExtensionsContainer::draggedSlot(), audio);
    EXPECT_FALSE(audio->mouseEnabled());
    const double y = s.iconCentre(s.drawing).y;
    const struct {
        double x;
        Order order;
    } moves[] = {
        {TOOLBAR_X + 120, {"audio", "drawing", "resource"}},
        {TOOLBAR_X + 150, {"drawing", "audio", "resource"}},
        {TOOLBAR_X + 300, {"drawing", "audio", "resource"}},
        {TOOLBAR_X + 340, {"drawing", "resource", "audio"}},
        {TOOLBAR_X + 250, {"drawing", "audio", "resource"}},
        {TOOLBAR_X + 500, {"drawing", "resource", "audio"}},
    };
    for (const auto& move : moves) {
        s.driver.pointerMove(move.x, y);
        EXPECT_EQ(order(*s.toolbar), move.order) << move.x;
        // Along the row only, inside it.
        EXPECT_EQ(audio->y(), 0);
        EXPECT_GE(audio->x(), 0);
        EXPECT_LE(audio->x(), TOOLBAR_WIDTH - audio->width());
    }
    s.driver.pointerUp(TOOLBAR_X + 500, y);
    EXPECT_EQ(ExtensionsContainer::draggedSlot(), nullptr);
    EXPECT_TRUE(audio->mouseEnabled());
    s.settle();
    // Resting places without the gaps; the next positioning restores them.
    const double w = 563.0 / 3;
    EXPECT_NEAR(s.slotOf(s.drawing)->x(), 0, 1e-9);
    EXPECT_NEAR(s.slotOf(s.resource)->x(), w, 1e-9);
    EXPECT_NEAR(audio->x(), 2 * w, 1e-9);
    s.toolbar->render();
    EXPECT_NEAR(audio->x(), 2 * w + 2, 1e-9);
    EXPECT_EQ(order(*s.toolbar), (Order{"drawing", "resource", "audio"}));
    // A click opens it where it now is.
    s.clickIcon(s.audio);
    s.settle();
    EXPECT_TRUE(s.audio->running());
}

TEST(SlotDragTest, ASlotReleasedOffTheRowFloatsThereAndGoesWithTheToolbarAndTheStage) {
    ToolbarSession s;
    s.buildToolbar();
    auto drawing = s.slotOf(s.drawing);
    dragOffTo(s, s.drawing, 500, 300);
    EXPECT_TRUE(ExtensionsContainer::dragFloating());
    EXPECT_FALSE(s.toolbar->containsExtension(drawing));
    EXPECT_TRUE(ground::contains(drawing));
    EXPECT_EQ(drawing->width(), 70);
    EXPECT_EQ(drawing->x(), 500 - 40);
    EXPECT_EQ(drawing->y(), 300 - 30);
    // The toolbar's other slots fill its width at once.
    EXPECT_EQ(order(*s.toolbar), (Order{"audio", "resource"}));
    EXPECT_EQ(s.slotOf(s.audio)->width(), 282);
    EXPECT_EQ(s.slotOf(s.resource)->width(), 282);

    s.driver.pointerMove(520, 310);
    s.driver.pointerUp(520, 310);
    ASSERT_EQ(FloatContainer::floatingContainers().size(), 1u);
    auto floating = FloatContainer::floatingContainers()[0];
    EXPECT_TRUE(ground::contains(floating));
    EXPECT_TRUE(floating->containsExtension(drawing));
    EXPECT_EQ(floating->x(), 480);
    EXPECT_EQ(floating->y(), 280);
    EXPECT_EQ(floating->width(), 70);
    EXPECT_EQ(floating->height(), 70);
    EXPECT_EQ(drawing->x(), 0);
    EXPECT_EQ(drawing->height(), 70);
    EXPECT_TRUE(drawing->mouseEnabled());

    // It opens there: the holder widens to the open slot.
    s.clickIcon(s.drawing);
    s.settle();
    EXPECT_TRUE(s.drawing->running());
    EXPECT_EQ(floating->width(), 281);
    EXPECT_EQ(drawing->width(), 281);
    // The toolbar's close-all reaches it.
    s.toolbar->closeAllExtensions();
    EXPECT_FALSE(s.drawing->running());
    s.settle();
    EXPECT_EQ(floating->width(), 70);
    EXPECT_EQ(drawing->status(), Status::CLOSED);

    // Hidden and shown with the toolbar.
    FloatContainer::setAllVisible(false);
    EXPECT_FALSE(floating->visible());
    FloatContainer::setAllVisible(true);
    EXPECT_TRUE(floating->visible());

    // Its border moves it, within the stage.
    s.driver.pointerMove(482, 340);
    EXPECT_TRUE(floating->showHandle());
    s.driver.pointerDown(482, 340);
    EXPECT_TRUE(floating->dragging());
    s.driver.pointerMove(2000, -500);
    EXPECT_EQ(floating->x(), 1024 - 70);
    EXPECT_EQ(floating->y(), FloatContainer::HANDLE_HEIGHT);
    s.driver.pointerUp(2000, -500);
    EXPECT_FALSE(floating->dragging());

    // A smaller stage keeps it in view.
    s.stage().setStageSize(600, 400);
    EXPECT_EQ(floating->x(), 600 - 70);
    EXPECT_EQ(floating->y(), FloatContainer::HANDLE_HEIGHT);
    EXPECT_TRUE(s.host->prompts.empty());
}

TEST(SlotDragTest, ADroppedSlotGoesWhereThePointerIsAndAnEmptiedHolderGoes) {
    ToolbarSession s;
    s.buildToolbar();
    dragOffTo(s, s.resource, 300, 300);
    s.driver.pointerUp(300, 300);
    auto floating = FloatContainer::floatingContainers().at(0);
    EXPECT_EQ(order(*s.toolbar), (Order{"audio", "drawing"}));

    // Back into the toolbar between the two: the pointer's x over the
    // share of one slot, rounded.
    const rt::Point p = s.iconCentre(s.resource);
    s.driver.pointerMove(p.x, p.y);
    s.driver.pointerDown(p.x, p.y);
    s.driver.pointerMove(p.x + 11, p.y);
    ASSERT_EQ(ExtensionsContainer::draggedSlot(), s.slotOf(s.resource));
    EXPECT_FALSE(ExtensionsContainer::dragFloating());
    s.driver.pointerMove(p.x, 100);
    // Its last slot out, the holder is released and off the stage.
    EXPECT_TRUE(floating->finalized());
    EXPECT_FALSE(ground::contains(floating));
    EXPECT_TRUE(FloatContainer::floatingContainers().empty());
    EXPECT_TRUE(ExtensionsContainer::dragFloating());
    s.driver.pointerMove(TOOLBAR_X + 300, TOOLBAR_Y + 40);
    EXPECT_FALSE(ExtensionsContainer::dragFloating());
    EXPECT_EQ(order(*s.toolbar), (Order{"audio", "resource", "drawing"}));
    s.driver.pointerUp(TOOLBAR_X + 300, TOOLBAR_Y + 40);
    EXPECT_EQ(ExtensionsContainer::draggedSlot(), nullptr);
    s.settle();
    s.toolbar->render();
    for (const auto& ext : std::vector<std::shared_ptr<IExtension>>{s.audio, s.resource, s.drawing})
        EXPECT_NEAR(s.slotOf(ext)->width(), 563.0 / 3, 1e-9);

    // An empty row takes a slot at its start.
    auto empty = create<ExtensionsContainer>();
    empty->setSize(300, TOOLBAR_HEIGHT);
    empty->setPosition(100, 100);
    ground::addChild(empty);
    s.driver.runRenderPass(true);
    dragOffTo(s, s.audio, 600, 300);
    s.driver.pointerMove(350, 130);
    EXPECT_EQ(empty->extensionsCount(), 1);
    s.driver.pointerUp(350, 130);
    EXPECT_TRUE(empty->containsExtension(s.slotOf(s.audio)));
    EXPECT_EQ(s.slotOf(s.audio)->width(), 300);
    EXPECT_EQ(order(*s.toolbar), (Order{"resource", "drawing"}));
    empty->finalize();
}

TEST(SlotDragTest, AToolbarLeftWithOneMenuSlotStillOpensIt) {
    ToolbarSession s;
    s.buildToolbar();
    dragOffTo(s, s.audio, 200, 200);
    s.driver.pointerUp(200, 200);
    dragOffTo(s, s.resource, 600, 200);
    s.driver.pointerUp(600, 200);
    ASSERT_EQ(s.toolbar->extensionsCount(), 1);
    EXPECT_EQ(FloatContainer::floatingContainers().size(), 2u);
    auto drawing = s.menuSlotOf(s.drawing);
    EXPECT_EQ(drawing->width(), TOOLBAR_WIDTH);
    s.clickIcon(s.drawing);
    s.settle();
    EXPECT_EQ(drawing->width(), 281);
    EXPECT_EQ(drawing->status(), Status::EXPANDED);
    EXPECT_TRUE(s.drawing->running());
}

// What the relay holds that belongs to no one of the test.
size_t relayed() { return globalEventDispatcher::registrations().size(); }

TEST(SlotDragTest, ASessionEndedMidDragLeavesNothingAndANewSignInDragsAfresh) {
    const struct {
        const char* name;
        bool floating;
        bool holder;
    } cases[] = {
        {"sliding along the row", false, false},
        {"floating over the pages", true, false},
        {"floating out of a holder, another holder on the stage", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolbarSession s;
        const size_t before = relayed();
        s.buildToolbar();
        std::weak_ptr<FloatContainer> holder;
        if (c.holder) {
            dragOffTo(s, s.audio, 300, 300);
            s.driver.pointerUp(300, 300);
            dragOffTo(s, s.resource, 600, 300);
            s.driver.pointerUp(600, 300);
            holder = FloatContainer::floatingContainers().at(0);
            // The audio player's slot picked up again and off its holder.
            const rt::Point p = s.iconCentre(s.audio);
            s.driver.pointerDown(p.x, p.y);
            s.driver.pointerMove(p.x + 11, p.y);
            s.driver.pointerMove(700, 500);
        } else {
            s.pressAndMove(s.drawing, 20, 0);
            if (c.floating) s.driver.pointerMove(500, 300);
        }
        std::weak_ptr<ExtensionSlot> dragged = ExtensionsContainer::draggedSlot();
        ASSERT_TRUE(dragged.lock());
        EXPECT_EQ(ExtensionsContainer::dragFloating(), c.floating);

        // The session ends: the reading screen releases its toolbar and
        // everything of it, the stage layers go.
        std::weak_ptr<PresentExtensions> oldToolbar = s.toolbar;
        auto held = dragged.lock();
        s.toolbar->finalize();
        EXPECT_EQ(ExtensionsContainer::draggedSlot(), nullptr);
        EXPECT_TRUE(held->finalized());
        EXPECT_EQ(held->parent(), nullptr);
        held.reset();
        EXPECT_TRUE(ExtensionsContainer::containers().empty());
        EXPECT_TRUE(FloatContainer::floatingContainers().empty());
        ground::finalize();
        s.toolbar.reset();
        s.audio.reset();
        s.drawing.reset();
        s.resource.reset();
        s.video.reset();
        s.driver.runFrame();
        EXPECT_TRUE(oldToolbar.expired());
        EXPECT_TRUE(dragged.expired());
        EXPECT_TRUE(holder.expired());
        EXPECT_TRUE(ExtensionSlot::allSlots().empty());
        EXPECT_EQ(relayed(), before);

        // The pointer goes on and is released over the new sign-in's
        // screen: nothing of the old session hears it.
        ground::init(s.driver.stagePtr());
        s.driver.pointerMove(520, 320);
        s.driver.pointerUp(520, 320);
        s.buildToolbar();
        s.driver.pointerMove(TOOLBAR_X + 50, TOOLBAR_Y + 30);
        EXPECT_EQ(ExtensionsContainer::draggedSlot(), nullptr);
        EXPECT_EQ(s.toolbar->extensionsCount(), 3);
        // A drag of the new toolbar works end to end.
        dragOffTo(s, s.drawing, 500, 300);
        s.driver.pointerUp(500, 300);
        ASSERT_EQ(FloatContainer::floatingContainers().size(), 1u);
        EXPECT_EQ(order(*s.toolbar), (Order{"audio", "resource"}));
        s.clickIcon(s.drawing);
        s.settle();
        EXPECT_TRUE(s.drawing->running());
        EXPECT_TRUE(s.host->prompts.empty());
    }
}

} // namespace
