/*
 * Exercises a relay that puts listeners on the stage and raises events there, with a simulated
 * driver supplying pointer, key, touch and frame input. The fixture builds a 300 by 200 stage
 * holding a nested button, binds the relay to that stage and lets the first resize pass. Tests
 * then register through the relay, cause an event, and compare what was heard with what the relay
 * still lists. The relay is reached without an instance, so its registrations outlive a fixture
 * and a test has to remove its own before it ends.
 */
#include "app/globalEventDispatcher.h"
#include "framework/core/ProgrammingError.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/input/TouchEvent.h"
#include "runtime/testing/TestDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Registrations = std::vector<std::pair<std::string, const void*>>;

// Reduces the relay's list to type and owner pairs in the order the relay gives them. Comparisons
// against it therefore check order too, while the name half of a listener id is left out.
Registrations held() {
    Registrations out;
    for (const auto& r : globalEventDispatcher::registrations()) out.emplace_back(r.type, r.owner);
    return out;
}

struct Relay : ::testing::Test {
    rt::TestDriver driver{300, 200};
    // Deep in the tree, as a screen's button is: its events reach the stage
    // only by bubbling.
    std::shared_ptr<rt::Sprite> button = std::make_shared<rt::Sprite>();

    // The tree is complete and on the stage before the relay is bound, so a press at 120, 120
    // lands on the button, which covers 100 to 150 both ways.
    void SetUp() override {
        auto screen = std::make_shared<rt::Sprite>();
        button->graphics().beginFill(0x000000);
        button->graphics().drawRect(0, 0, 50, 50);
        button->graphics().endFill();
        button->setPosition(100, 100);
        screen->addChild(button);
        driver.stage().addChild(screen);
        globalEventDispatcher::init(driver.stagePtr());
        driver.runFrame(); // the first resize goes out before the tests listen
    }
    // A listener left behind would carry over into the next test, so a leftover fails the test
    // that caused it.
    void TearDown() override { EXPECT_TRUE(globalEventDispatcher::registrations().empty()); }
};

// Logs the event name with the stage x cut to a whole number. Registered by plain address, an
// instance must outlive its registration; the weak form is tested separately with shared
// ownership.
struct DragFollower {
    std::vector<std::string> heard;
    void handlerMove(rt::MouseEvent& e) { heard.push_back("move " + std::to_string(int(e.stageX))); }
    void handlerUp(rt::MouseEvent& e) { heard.push_back("up " + std::to_string(int(e.stageX))); }
};

} // namespace

TEST_F(Relay, ForwardsTheStageWideEvents) {
    struct Case {
        const char* type;
        std::function<void(rt::TestDriver&)> raise;
    };
    // The rows share one driver and their order matters: the press row leaves the pointer down for
    // the move row, and the release row lifts it before touch input starts.
    const Case cases[] = {
        {"resize", [](rt::TestDriver& d) { d.stage().setStageSize(320, 240); }},
        {rt::KeyboardEvent::KEY_UP, [](rt::TestDriver& d) { d.keyUp('M', 'm', rt::Modifiers{true, false, false}); }},
        {rt::MouseEvent::MOUSE_DOWN, [](rt::TestDriver& d) { d.pointerDown(120, 120); }}, // on the button
        {rt::MouseEvent::MOUSE_MOVE, [](rt::TestDriver& d) { d.pointerMove(10, 10); }},  // on bare stage
        {rt::MouseEvent::MOUSE_UP, [](rt::TestDriver& d) { d.pointerUp(10, 10); }},
        {rt::TouchEvent::TOUCH_BEGIN,
         [](rt::TestDriver& d) {
             // Touch mode is on just for this row, and contact 1 is ended so that the second raise
             // can begin it again.
             d.setTouchMode(true);
             d.touchBegin(1, 120, 120);
             d.touchEnd(1, 120, 120);
             d.setTouchMode(false);
         }},
        {"enterFrame", [](rt::TestDriver& d) { d.runFrame(); }},
        {"render", [](rt::TestDriver& d) { d.runRenderPass(true); }},
    };
    for (const Case& c : cases) {
        int heard = 0;
        // Lambdas cannot be compared, so the owner's address and a name identify the registration.
        // The same id must be given again to remove it.
        const rt::ListenerId id{&heard, "count"};
        globalEventDispatcher::addEventListener(c.type, id, [&](rt::Event&) { ++heard; });
        c.raise(driver);
        // Exactly one, not at least one: an event passed on twice on its way up from the button
        // would give 2.
        EXPECT_EQ(heard, 1) << c.type;
        // Removed through the relay: heard no more, held no more.
        globalEventDispatcher::removeEventListener(c.type, id);
        EXPECT_TRUE(globalEventDispatcher::registrations().empty()) << c.type;
        // The same input goes in a second time, so a count still at 1 shows that the stage no
        // longer calls the listener.
        c.raise(driver);
        EXPECT_EQ(heard, 1) << c.type;
    }
}

TEST_F(Relay, DragFollowsThePointerAnywhereUntilRemoved) {
    DragFollower drag;
    // In this form the object and the member function together are the identity, so no listener id
    // is needed for adding or removing.
    globalEventDispatcher::addEventListener(rt::MouseEvent::MOUSE_MOVE, &drag, &DragFollower::handlerMove);
    globalEventDispatcher::addEventListener(rt::MouseEvent::MOUSE_UP, &drag, &DragFollower::handlerUp);
    // The same arguments again: still one registration each.
    globalEventDispatcher::addEventListener(rt::MouseEvent::MOUSE_MOVE, &drag, &DragFollower::handlerMove);
    EXPECT_EQ(held(), (Registrations{{"mouseMove", &drag}, {"mouseUp", &drag}}));

    driver.drag(110, 110, 290, 190, 2); // from the button out over bare stage
    // Two steps across 180 pixels are 90 each, giving 110, 200 and 290, then the release at 290. A
    // doubled move registration would show each move twice.
    EXPECT_EQ(drag.heard, (std::vector<std::string>{"move 110", "move 200", "move 290", "up 290"}));

    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_MOVE, &drag, &DragFollower::handlerMove);
    EXPECT_EQ(held(), (Registrations{{"mouseUp", &drag}}));
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_UP, &drag, &DragFollower::handlerUp);
    driver.drag(110, 110, 290, 190, 2);
    // The second drag adds nothing to the four entries already logged.
    EXPECT_EQ(drag.heard.size(), 4u);
}

TEST_F(Relay, CaptureFlagAndPriorityAreTheStages) {
    std::vector<std::string> order;
    int owner = 0;
    globalEventDispatcher::addEventListener("splitPanels", rt::ListenerId{&owner, "late"},
                                            [&](rt::Event&) { order.push_back("late"); });
    // Added after "late" but with priority 5, so it must run first; plain registration order would
    // give late, early.
    globalEventDispatcher::addEventListener("splitPanels", rt::ListenerId{&owner, "early"},
                                            [&](rt::Event&) { order.push_back("early"); }, false, 5);
    // A capture registration is a registration of its own, removed on its own.
    globalEventDispatcher::addEventListener("splitPanels", rt::ListenerId{&owner, "late"},
                                            [&](rt::Event&) { order.push_back("capture"); }, true);
    EXPECT_EQ(globalEventDispatcher::registrations().size(), 3u);
    // The capture flag is part of what is matched: with true it takes away the third registration
    // and leaves the "late" one added first.
    globalEventDispatcher::removeEventListener("splitPanels", rt::ListenerId{&owner, "late"}, true);
    EXPECT_EQ(globalEventDispatcher::registrations().size(), 2u);

    // The result is true because neither remaining listener cancels the event.
    EXPECT_TRUE(globalEventDispatcher::dispatchEvent(rt::Event("splitPanels")));
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late"}));
    globalEventDispatcher::removeEventListener("splitPanels", rt::ListenerId{&owner, "late"});
    globalEventDispatcher::removeEventListener("splitPanels", rt::ListenerId{&owner, "early"});
}

TEST_F(Relay, DispatchReachesStageListenersAndReportsCancelling) {
    // Listeners put on the stage directly hear what is raised through the relay.
    int direct = 0;
    driver.stage().addEventListener("goto", rt::ListenerId{&direct, "goto"}, [&](rt::Event& e) {
        ++direct;
        e.preventDefault();
    });
    // The last two arguments are bubbling and cancelable. Cancelling counts here, so the result is
    // false; in the next call the listener runs as well, but its preventDefault has no effect and
    // the result is true.
    EXPECT_FALSE(globalEventDispatcher::dispatchEvent(rt::Event("goto", false, true)));
    EXPECT_TRUE(globalEventDispatcher::dispatchEvent(rt::Event("goto", false, false)));
    EXPECT_EQ(direct, 2);
    driver.stage().removeEventListener("goto", rt::ListenerId{&direct, "goto"});
    // Cancelable again, but with the listener gone nobody cancels, so the result returns to true.
    EXPECT_TRUE(globalEventDispatcher::dispatchEvent(rt::Event("goto", false, true)));
}

TEST_F(Relay, WeakRegistrationNeverReachesAReleasedOwner) {
    auto drag = std::make_shared<DragFollower>();
    globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_MOVE, drag, &DragFollower::handlerMove);
    driver.pointerMove(5, 5);
    EXPECT_EQ(drag->heard, std::vector<std::string>{"move 5"});
    // Watches the object without owning it. If the registration held a shared pointer, the reset
    // below would not destroy the follower.
    std::weak_ptr<DragFollower> gone = drag;
    drag.reset();
    EXPECT_TRUE(gone.expired());
    // The entry disappears with its owner, without a call to remove it.
    EXPECT_TRUE(globalEventDispatcher::registrations().empty());
    driver.pointerMove(6, 6); // would touch freed memory if still registered
}

TEST_F(Relay, RegistrationsBelongToTheirStage) {
    int owner = 0;
    const rt::ListenerId id{&owner, "resize"};
    int heard = 0;
    globalEventDispatcher::addEventListener("resize", id, [&](rt::Event&) { ++heard; });
    // A new start-up on the same stage keeps them.
    globalEventDispatcher::init(driver.stagePtr());
    EXPECT_EQ(held(), (Registrations{{"resize", &owner}}));
    driver.stage().setStageSize(310, 210);
    // One call for one resize: binding the same stage again neither lost the listener nor added it
    // twice.
    EXPECT_EQ(heard, 1);
    globalEventDispatcher::removeEventListener("resize", id);

    // Without a stage nothing can be registered or raised; removing is harmless.
    globalEventDispatcher::init();
    EXPECT_THROW(globalEventDispatcher::addEventListener("resize", id, [](rt::Event&) {}), ProgrammingError);
    EXPECT_THROW(globalEventDispatcher::dispatchEvent(rt::Event("goto")), ProgrammingError);
    globalEventDispatcher::removeEventListener("resize", id);
    EXPECT_EQ(globalEventDispatcher::stage(), nullptr);
    // Binds the stage again, so TearDown meets the relay in the state SetUp left it.
    globalEventDispatcher::init(driver.stagePtr());
}
