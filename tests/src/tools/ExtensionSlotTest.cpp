// The slots: a menu slot's states between closed and open, plain slots'
// clicks, the drag span, the reports of what is missing, and the rule that
// two extensions of one type other than "compatible" never run at once,
// wherever their slots are.
#include "ToolbarTestSupport.h"

#include "framework/extensions/ExtensionSlotStatus.h"
#include "framework/extensions/ExtensionType.h"
#include "framework/extensions/IExtensionMenu.h"

#include <functional>
#include <map>

namespace {

using namespace toolbar_test;
using Status = ExtensionSlotStatus;

// One action and the state expected right after it. The action is a key into the test's map of
// actions, and pressed is the state of the icon.
struct Step {
    const char* action;
    const char* status;
    bool running;
    bool pressed;
    bool menuShown;
};

// The steps of a scenario run in order on one session, so each starts from the state the last one
// left. A click leaves the tool waiting until EXPANDED, while a start from code has it running
// during EXPANDING.
TEST(ExtensionSlotTest, AMenuSlotOpensAndClosesThroughItsStates) {
    const struct {
        const char* name;
        std::vector<Step> steps;
    } scenarios[] = {
        {"a click opens, and the tool runs once the slot is open",
         {{"click", Status::EXPANDING, false, true, true},
          {"frame", Status::EXPANDING, false, true, true},
          {"settle", Status::EXPANDED, true, true, true},
          {"click", Status::CLOSING, false, false, false},
          {"settle", Status::CLOSED, false, false, false}}},
        {"a second click while it opens closes it at once, and the tool never runs",
         {{"click", Status::EXPANDING, false, true, true},
          {"frame", Status::EXPANDING, false, true, true},
          {"click", Status::CLOSING, false, false, false},
          {"settle", Status::CLOSED, false, false, false}}},
        {"the tool started from code opens its slot; a start while open changes nothing",
         {{"run", Status::EXPANDING, true, true, true},
          {"settle", Status::EXPANDED, true, true, true},
          {"run", Status::EXPANDED, true, true, true},
          {"click", Status::CLOSING, false, false, false}}},
        {"the menu asking to be shown opens its slot",
         {{"expand", Status::EXPANDING, false, true, true},
          {"settle", Status::EXPANDED, true, true, true},
          {"expand", Status::EXPANDED, true, true, true}}},
        {"the tool stopping by itself closes its slot",
         {{"click", Status::EXPANDING, false, true, true},
          {"settle", Status::EXPANDED, true, true, true},
          {"close", Status::CLOSING, false, false, false},
          {"settle", Status::CLOSED, false, false, false},
          {"click", Status::EXPANDING, false, true, true}}},
    };
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // A new session for each scenario keeps the slot states and prompts of one from leaking
        // into the next.
        ToolbarSession s;
        s.buildToolbar();
        auto slot = s.menuSlotOf(s.drawing);
        ASSERT_TRUE(slot);
        int heard = 0;
        // The address of the counter serves as the listener's owner and the event type as its
        // name, which keeps the three listeners distinct.
        for (const char* type : {ExtensionEvent::EXPAND, ExtensionEvent::RUN, ExtensionEvent::CLOSE})
            slot->addEventListener(type, rt::ListenerId{&heard, type}, [&](rt::Event&) { ++heard; });
        // The actions capture the session and the slot by reference, so the map must not outlive
        // this pass of the loop.
        const std::map<std::string, std::function<void()>> actions = {
            {"click", [&] { s.clickIcon(s.drawing); }},
            {"frame", [&] { s.driver.advance(17); }},
            {"settle", [&] { s.settle(); }},
            {"run", [&] { runFromCode(s.drawing); }},
            {"close", [&] { closeFromCode(s.drawing); }},
            {"expand", [&] {
                 slot->menu()->dispatchEvent(std::make_shared<ExtensionEvent>(ExtensionEvent::EXPAND));
             }},
        };
        for (size_t i = 0; i < scenario.steps.size(); ++i) {
            const Step& step = scenario.steps[i];
            SCOPED_TRACE(std::to_string(i) + " " + step.action);
            // at() throws for a name that is not in the map, so a misspelt action fails the test
            // instead of being skipped.
            actions.at(step.action)();
            EXPECT_EQ(slot->status(), step.status);
            EXPECT_EQ(s.drawing->running(), step.running);
            EXPECT_EQ(s.iconOf(s.drawing)->activited(), step.pressed);
            EXPECT_EQ(slot->menu()->visible(), step.menuShown);
        }
        EXPECT_GT(heard, 0);
        // Normal opening and closing must not raise a report to the user.
        EXPECT_TRUE(s.host->prompts.empty());
    }
}

// Watches the opening frame by frame to pin down the moment the tool starts. Width, icon position
// and status must all have arrived, and the tool must start in the step that completes them.
TEST(ExtensionSlotTest, TheToolRunsOnlyAtTheOpenWidthWithTheIconSettledAt8) {
    ToolbarSession s;
    s.buildToolbar();
    auto slot = s.menuSlotOf(s.drawing);
    s.clickIcon(s.drawing);
    EXPECT_EQ(slot->targetWidth(), 281);
    int frames = 0;
    // The limit of 100 frames, 1700 ms at 17 ms each, ends the loop if the tool does not start;
    // the assertion after it then fails instead of the test hanging.
    while (!s.drawing->running() && frames++ < 100) {
        // At this point the tool is not running, so the slot must not be completely open yet. One
        // or two of the three conditions may already hold, but not all of them together.
        EXPECT_FALSE(slot->width() == 281 && s.iconOf(s.drawing)->x() == 8 && slot->status() == Status::EXPANDED);
        s.driver.advance(17);
    }
    ASSERT_TRUE(s.drawing->running());
    EXPECT_EQ(slot->width(), 281);
    EXPECT_EQ(s.iconOf(s.drawing)->x(), 8);
    // The menu beside the icon, as high as the slot less 16.
    s.driver.runRenderPass(true);
    // The sum is 61, counted from the icon's settled position at 8.
    EXPECT_EQ(slot->menu()->x(), 8 + 50 + 3);
    EXPECT_EQ(slot->menu()->y(), 8);
    // With the top at 8 and 16 taken off the height, the menu ends 8 above the bottom of the slot.
    EXPECT_EQ(slot->menu()->height(), TOOLBAR_HEIGHT - 16);
}

// A button runs its tool again on each click and does not stay pressed. A toggle alternates, so
// its three clicks go on, off and on, and the icon follows.
TEST(ExtensionSlotTest, PlainSlotsRunOnEveryClickOrToggle) {
    const struct {
        const char* control;
        std::vector<std::pair<bool, bool>> afterClicks;  // running, pressed
    } cases[] = {
        {"button", {{true, false}, {true, false}, {true, false}}},
        {"toggle", {{true, true}, {false, false}, {true, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        ToolbarSession s;
        // The toolbar is built here by hand, so it holds the one extension under test and no other
        // tool can affect it.
        s.toolbar = create<PresentExtensions>();
        s.toolbar->setSize(300, TOOLBAR_HEIGHT);
        ground::addChild(s.toolbar);
        auto ext = create<PlainExtension>(ExtensionType::COMPATIBLE, c.control);
        s.toolbar->addExtension(ext);
        s.driver.runRenderPass(true);
        auto slot = s.slotOf(ext);
        ASSERT_TRUE(slot);
        // A plain slot has no menu to open, and its status stays empty instead of being CLOSED.
        EXPECT_EQ(slot->status(), "");
        for (const auto& [running, pressed] : c.afterClicks) {
            s.clickIcon(ext);
            EXPECT_EQ(ext->running(), running);
            EXPECT_EQ(s.iconOf(ext)->activited(), pressed);
        }
        // Closed and run from code without a word: the icon stays as it was.
        const bool pressed = s.iconOf(ext)->activited();
        // close() and run() are called straight on the extension, with no event for the slot to
        // hear, so the icon must not change.
        ext->close();
        ext->run();
        EXPECT_EQ(s.iconOf(ext)->activited(), pressed);
    }
}

// The span is measured on each axis alone and has to be more than 10. A move of (10, -10) is no
// drag although it covers about 14 px, while (10.5, 3) is one because of its x.
TEST(ExtensionSlotTest, APressMovedMoreThan10PxStartsADrag) {
    const struct {
        double dx, dy;
        bool drag;
    } cases[] = {{10, 0, false}, {11, 0, true}, {0, -10, false}, {0, -11, true},
                 {-11, 0, true}, {10, -10, false}, {10.5, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        ToolbarSession s;
        s.buildToolbar();
        int drags = 0;
        auto slot = s.slotOf(s.resource);
        slot->addEventListener(ExtensionEvent::ICON_DRAG, rt::ListenerId{&drags, "drag"}, [&](rt::Event&) { ++drags; });
        s.pressAndMove(s.resource, c.dx, c.dy);
        // Once per press, however far it goes on.
        const rt::Point p = s.iconCentre(s.resource);
        // A second move with the pointer still down; the count must stay at 1 for a drag that has
        // already started.
        s.driver.pointerMove(p.x + c.dx, p.y + c.dy);
        EXPECT_EQ(drags, c.drag ? 1 : 0);
        EXPECT_EQ(ExtensionsContainer::draggedSlot() == slot, c.drag);
        s.driver.pointerUp(p.x + c.dx, p.y + c.dy);
        // The release clears the dragged slot, and it must be null after a plain press too.
        EXPECT_EQ(ExtensionsContainer::draggedSlot(), nullptr);
        // A release ends the watch: a move after it is no drag.
        s.driver.pointerMove(p.x + 40, p.y);
        EXPECT_EQ(drags, c.drag ? 1 : 0);
    }
}

// Each case lacks one part a slot needs. The extension goes through the toolbar first and then
// into a slot made directly, and both ways have to report it.
TEST(ExtensionSlotTest, WhatIsMissingIsReportedAndGetsNoSlot) {
    const struct {
        const char* name;
        std::function<std::shared_ptr<IExtension>()> make;
        const char* shown;
        // Marks the case that needs a MenuSlot, since a missing menu is reported there and not by
        // the plain slot.
        bool menuSlot = false;
    } cases[] = {
        {"nothing", [] { return nullptr; },
         "Extension verify error ext cannot be null. | location: tools::PresentExtensions/addExtension"},
        {"no control", [] { return create<PlainExtension>(ExtensionType::PAPER, "none"); },
         "Extension verify error [object PlainExtension].control cannot be null. | location: "
         "tools::ExtensionSlot/_configUI"},
        {"no icon", [] { return create<PlainExtension>(ExtensionType::PAPER, "toggle", false); },
         "Extension verify error [object PlainExtension].control.icon cannot be null. | location: "
         "tools::ExtensionSlot/_configUI"},
        {"no menu", [] { return create<PlainExtension>(ExtensionType::PAPER, "menu", true, false); },
         "Extension verify error [object PlainExtension].control.menu cannot be null. | location: "
         "tools::MenuSlot/_configUI", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolbarSession s;
        s.buildToolbar();
        const auto ext = c.make();
        s.toolbar->addExtension(ext);
        // The three tools of the built toolbar remain, so the refused extension was not counted.
        EXPECT_EQ(s.toolbar->extensionsCount(), 3);
        ASSERT_EQ(s.host->prompts.size(), 1u);
        EXPECT_EQ(s.host->prompts[0], std::string(c.shown) + " | reference code: 10036");
        if (ext) {
            EXPECT_EQ(s.slotOf(ext), nullptr);
        }
        // A slot that was not built does nothing.
        std::shared_ptr<ExtensionSlot> lone =
            c.menuSlot ? create<MenuSlot>(ext, 0.3) : create<ExtensionSlot>(ext);
        EXPECT_FALSE(lone->built());
        ASSERT_EQ(s.host->prompts.size(), 2u);
        // A null extension is reported by whoever receives it: addExtension for the toolbar, the
        // constructor for a slot made directly. The other cases give the same text both times,
        // because it comes from _configUI.
        const std::string slotShown = ext ? std::string(c.shown)
                                          : "Extension verify error ext cannot be null. | location: "
                                            "tools::ExtensionSlot/ExtensionSlot";
        EXPECT_EQ(s.host->prompts[1], slotShown + " | reference code: 10036");
        // These calls have no result to compare; the test passes if an unbuilt slot gets through
        // them without touching the parts it lacks.
        lone->stop();
        lone->slide();
        lone->updateSize();
    }
}

// The drawing slot is moved into a floating container while the resource slot stays in the
// toolbar, so the two tools can exclude each other only by a rule that reaches across containers.
TEST(ExtensionSlotTest, OnePaperToolAtATimeAcrossAFloatingAndTheToolbarsContainer) {
    const struct {
        const char* name;
        bool drawingFirst;
        bool settleFirst;
    } cases[] = {
        {"drawing floating open, then the resource tool", true, true},
        {"resource tool open, then the floating drawing tool", false, true},
        {"drawing still opening, then the resource tool", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolbarSession s;
        s.buildToolbar();
        // The drawing tool's slot dragged off the toolbar onto the pages.
        s.pressAndMove(s.drawing, 0, -20);
        s.driver.pointerMove(500, 300);
        s.driver.pointerUp(500, 300);
        ASSERT_EQ(FloatContainer::floatingContainers().size(), 1u);
        auto floating = FloatContainer::floatingContainers()[0];
        ASSERT_EQ(floating->extensionsCount(), 1);
        auto drawingSlot = s.menuSlotOf(s.drawing), resourceSlot = s.menuSlotOf(s.resource);
        ASSERT_TRUE(floating->containsExtension(drawingSlot));

        // The two tools have different pointer types, so one side is converted to give the
        // conditional a common type.
        auto first = c.drawingFirst ? s.drawing : std::shared_ptr<IExtension>(s.resource);
        auto second = c.drawingFirst ? std::shared_ptr<IExtension>(s.resource) : s.drawing;
        s.clickIcon(first);
        // Without settling, the second click arrives while the first slot is still opening. The
        // first tool must then end up closed without having to be running first.
        if (c.settleFirst) {
            s.settle();
            ASSERT_TRUE(first->running());
        }
        s.clickIcon(second);
        s.settle();
        EXPECT_TRUE(second->running());
        EXPECT_FALSE(first->running());
        EXPECT_EQ(s.menuSlotOf(first)->status(), Status::CLOSED);
        EXPECT_FALSE(s.iconOf(first)->activited());
        EXPECT_EQ(s.menuSlotOf(second)->status(), Status::EXPANDED);
        // Each container knows its own open slot, or none.
        EXPECT_EQ(floating->openSlot(), c.drawingFirst ? nullptr : drawingSlot);
        EXPECT_EQ(s.toolbar->openSlot(), c.drawingFirst ? resourceSlot : nullptr);
        // The audio player runs beside either; in the toolbar it takes the
        // place of the open resource tool, one open slot per container.
        s.clickIcon(s.audio);
        s.settle();
        EXPECT_TRUE(s.audio->running());
        // If drawing was opened last, it runs on in its floating container, since the audio slot
        // opens in the toolbar. If it was opened first, the resource tool had already stopped it.
        EXPECT_EQ(s.drawing->running(), !c.drawingFirst);
        // False in each case for different reasons: with drawing first, the audio player has just
        // replaced the resource tool, and otherwise the drawing tool had stopped it before.
        EXPECT_FALSE(s.resource->running());
    }
}

} // namespace
