/*
 * Checks the mouse events that moves, presses, releases and wheel turns produce on a small tree of
 * boxes. The driver plays the pointer, the dispatcher finds the target under it, and listeners
 * write what they hear into a shared log that is read and emptied after each step. Both the
 * targets and the order of events are fixed by the expected text, including which events bubble
 * and what happens when a listener changes the tree in the middle of a click.
 */
#include "InputTestObjects.h"

#include "runtime/input/InputDispatcher.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/testing/TestDriver.h"

#include <gtest/gtest.h>

using namespace rt;
using namespace inputtest;

namespace {

const std::vector<std::string> kAllPointer = {
    MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP,  MouseEvent::CLICK,    MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_OVER,
    MouseEvent::MOUSE_OUT,  MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT, MouseEvent::MOUSE_WHEEL};

// stage
//   left   container drawing (0,0)-(50,50)
//     leftInner  container drawing (10,10)-(30,30)
//   right  container at (100,0), drawing (0,0)-(50,50)
class PointerEvents : public ::testing::Test {
protected:
    PointerEvents() {
        driver.stage().addChild(left);
        left->addChild(leftInner);
        // Puts right at (100,0)-(150,50), clear of left, so a move between them crosses from one
        // branch of the tree to another.
        right->setX(100);
        driver.stage().addChild(right);
    }
    TestDriver driver{200, 200};
    std::shared_ptr<Box> left = named<Box>("left", Rect{0, 0, 50, 50});
    std::shared_ptr<Box> leftInner = named<Box>("leftInner", Rect{10, 10, 20, 20});
    std::shared_ptr<Box> right = named<Box>("right", Rect{0, 0, 50, 50});
    EventLog log;
};

} // namespace

TEST_F(PointerEvents, ClickOnlyWhenPressAndReleaseHaveOneTarget) {
    struct Case {
        Point press, release;
        const char* clicks;
    } cases[] = {
        {{5, 5}, {5, 5}, "left"},
        {{5, 5}, {40, 40}, "left"},       // moved, but still on the same target
        {{5, 5}, {105, 5}, ""},           // released on another object
        {{15, 15}, {5, 5}, ""},           // pressed on a child, released on its parent
        {{5, 5}, {15, 15}, ""},           // the reverse
        {{150, 150}, {160, 190}, "stage"} // bare stage
    };
    // Must come before the loop below, which reads the name for the listener's id; the table
    // expects "stage".
    driver.stage().setName("stage");
    for (DisplayObject* d : std::vector<DisplayObject*>{&driver.stage(), left.get(), leftInner.get(), right.get()}) {
        d->addEventListener(MouseEvent::CLICK, ListenerId{this, d->name()}, [this, d](Event& e) {
            // A click bubbles, so without this check a click on left would also be noted for the
            // stage. The bare name goes into the log, which is why the table holds names without
            // an event type.
            if (e.phase() == EventPhase::AtTarget) log.lines.push_back(d->name());
        });
    }
    for (const auto& c : cases) {
        driver.pointerMove(c.press.x, c.press.y);
        driver.pointerDown(c.press.x, c.press.y);
        driver.pointerMove(c.release.x, c.release.y);
        driver.pointerUp(c.release.x, c.release.y);
        // take() also empties the log, so each row starts afresh.
        EXPECT_EQ(log.take(), c.clicks) << "press (" << c.press.x << "," << c.press.y << ") release (" << c.release.x
                                        << "," << c.release.y << ")";
    }
}

TEST_F(PointerEvents, ReleaseGoesToWhatIsUnderThePointerAndUpComesBeforeClick) {
    log.watch(*left, "left", {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK});
    log.watch(*right, "right", {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK});
    driver.click(5, 5);
    EXPECT_EQ(log.take(), "left:mouseDown left:mouseUp left:click");
    // Left took the press and right the release, so neither gets a click.
    driver.drag(5, 5, 105, 5);
    EXPECT_EQ(log.take(), "left:mouseDown right:mouseUp");
}

TEST_F(PointerEvents, OverOutAndRollFollowThePointerAlsoWithTheButtonHeld) {
    const std::vector<std::string> types = {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT, MouseEvent::ROLL_OVER,
                                            MouseEvent::ROLL_OUT};
    log.watch(*left, "left", types);
    log.watch(*leftInner, "inner", types);
    log.watch(*right, "right", types);
    // Starts over bare stage, which is not watched, so the first entry into left is seen in full.
    driver.pointerMove(190, 190);
    EXPECT_EQ(log.take(), "");
    driver.pointerMove(5, 5);
    EXPECT_EQ(log.take(), "left:rollOver left:mouseOver");
    // A move within the same target gives no over, out or roll events.
    driver.pointerMove(6, 6);
    EXPECT_EQ(log.take(), "");
    // Going from left into its child leaves left as a target but not as an area: it gets mouseOut
    // but no rollOut.
    driver.pointerMove(15, 15);
    // Roll events stay at their target; over and out bubble.
    EXPECT_EQ(log.take(), "left:mouseOut inner:rollOver inner:mouseOver left:mouseOver(b)");
    driver.pointerDown(15, 15);
    // Leaving for another branch rolls out from the inside outwards, child before parent, and then
    // enters the new object. The held button changes nothing in this.
    driver.pointerMove(105, 5);
    EXPECT_EQ(log.take(), "inner:mouseOut left:mouseOut(b) inner:rollOut left:rollOut right:rollOver right:mouseOver");
    driver.pointerUp(105, 5);
    EXPECT_EQ(log.take(), "");
    driver.pointerMove(190, 190);
    EXPECT_EQ(log.take(), "right:mouseOut right:rollOut");
    // Entering a nested object from outside rolls over the parent first, then the child.
    driver.pointerMove(20, 20);
    EXPECT_EQ(log.take(), "left:rollOver inner:rollOver inner:mouseOver left:mouseOver(b)");
    // The pointer leaving the window gives the same outs as a move off the boxes, with nothing
    // entered afterwards.
    driver.input().pointerLeave();
    EXPECT_EQ(log.take(), "inner:mouseOut left:mouseOut(b) inner:rollOut left:rollOut");
}

TEST_F(PointerEvents, RelatedObjectNamesWhereThePointerCameFrom) {
    std::shared_ptr<InteractiveObject> related;
    right->addEventListener(MouseEvent::MOUSE_OVER, ListenerId{this, "over"},
                            [&](Event& e) { related = e.as<MouseEvent>()->relatedObject.lock(); });
    driver.pointerMove(5, 5);
    driver.pointerMove(105, 5);
    EXPECT_EQ(related, left);
}

TEST_F(PointerEvents, StageHearsEveryPressMoveAndRelease) {
    int downs = 0, moves = 0, ups = 0;
    driver.stage().addEventListener(MouseEvent::MOUSE_DOWN, ListenerId{this, "d"}, [&](Event&) { ++downs; });
    driver.stage().addEventListener(MouseEvent::MOUSE_MOVE, ListenerId{this, "m"}, [&](Event&) { ++moves; });
    driver.stage().addEventListener(MouseEvent::MOUSE_UP, ListenerId{this, "u"}, [&](Event&) { ++ups; });
    // The last argument is the number of steps between press and release: 3 here and 2 below, each
    // drag adding one move to reach its press point.
    driver.drag(15, 15, 105, 5, 3);   // child, then another object
    driver.drag(150, 150, 5, 5, 2);   // bare stage
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(moves, (1 + 3) + (1 + 2)); // the move to the press point, then the steps
    EXPECT_EQ(ups, 2);
}

TEST_F(PointerEvents, CoordinatesModifiersAndWheel) {
    // With right at x 100 and scaled by 2, stage (120,30) is local ((120 - 100) / 2, 30 / 2) =
    // (10,15).
    right->setScaleX(2);
    right->setScaleY(2);
    // Only a place to copy the heard event into; the listener overwrites it whole.
    MouseEvent seen(MouseEvent::MOUSE_DOWN);
    right->addEventListener(MouseEvent::MOUSE_DOWN, ListenerId{this, "d"},
                            [&](Event& e) { seen = *e.as<MouseEvent>(); });
    Modifiers shift;
    shift.shift = true;
    driver.pointerDown(120, 30, shift);
    EXPECT_DOUBLE_EQ(seen.stageX, 120);
    EXPECT_DOUBLE_EQ(seen.stageY, 30);
    EXPECT_DOUBLE_EQ(seen.localX, 10);
    EXPECT_DOUBLE_EQ(seen.localY, 15);
    EXPECT_TRUE(seen.shiftKey);
    EXPECT_FALSE(seen.ctrlKey);
    EXPECT_TRUE(seen.buttonDown);
    driver.pointerUp(120, 30);
    EXPECT_DOUBLE_EQ(driver.stage().mouseX(), 120);
    EXPECT_DOUBLE_EQ(driver.stage().mouseY(), 30);

    int delta = 0;
    EventDispatcher* target = nullptr;
    // Listens on the stage while the wheel turns over leftInner: the event bubbles up with its
    // target unchanged and the delta keeps its sign.
    driver.stage().addEventListener(MouseEvent::MOUSE_WHEEL, ListenerId{this, "w"}, [&](Event& e) {
        delta = e.as<MouseEvent>()->delta;
        target = e.target();
    });
    driver.wheel(15, 15, -3);
    EXPECT_EQ(delta, -3);
    EXPECT_EQ(target, leftInner.get());
}

TEST_F(PointerEvents, AListenerThatRemovesThePressedObjectStopsTheClick) {
    log.watch(*left, "left", {MouseEvent::MOUSE_UP, MouseEvent::CLICK});
    // Added after the log's own listener, so mouseUp is noted before left goes. The fixture still
    // owns left, so it stays alive off the stage, but the click that would follow is not sent to
    // it.
    left->addEventListener(MouseEvent::MOUSE_UP, ListenerId{this, "remove"},
                           [this](Event&) { driver.stage().removeChild(left); });
    driver.click(5, 5);
    EXPECT_EQ(log.take(), "left:mouseUp");
}
