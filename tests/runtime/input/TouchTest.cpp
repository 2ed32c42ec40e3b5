/*
 * Checks how fingers turn into touch events and mouse events on two boxes that lie apart. In raw
 * mode each finger gives touch events, and the first one drives the pointer as well; with the mode
 * off, the first finger gives mouse events and no touch events. The mouse button can stand in for
 * a finger, and with Ctrl it can add a second, mirrored one. Tests compare the merged log, so the
 * interleaving of the two kinds of event is fixed too.
 */
#include "InputTestObjects.h"

#include "runtime/input/InputDispatcher.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/input/TouchEvent.h"
#include "runtime/testing/TestDriver.h"

#include <gtest/gtest.h>

using namespace rt;
using namespace inputtest;

namespace {

// Touch and mouse types are watched together so that their relative order shows in one log.
const std::vector<std::string> kTypes = {
    TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_END, MouseEvent::MOUSE_DOWN,
    MouseEvent::MOUSE_UP,    MouseEvent::CLICK,      MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_OVER,
    MouseEvent::MOUSE_OUT,   MouseEvent::ROLL_OVER,  MouseEvent::ROLL_OUT};

class Touch : public ::testing::Test {
protected:
    Touch() {
        driver.stage().addChild(left);
        right->setX(100);
        driver.stage().addChild(right);
        log.watch(*left, "left", kTypes);
        log.watch(*right, "right", kTypes);
    }
    TestDriver driver{200, 200};
    std::shared_ptr<Box> left = named<Box>("left", Rect{0, 0, 50, 50});
    std::shared_ptr<Box> right = named<Box>("right", Rect{0, 0, 50, 50});
    EventLog log;
};

} // namespace

TEST_F(Touch, RawModeFirstFingerGivesTouchAroundTheFullPointerSequence) {
    driver.setTouchMode(true);
    // The finger appears out of nowhere, so the pointer first enters left and then presses. No
    // mouseMove is expected.
    driver.touchBegin(7, 10, 10);
    EXPECT_EQ(log.take(), "left:touchBegin left:rollOver left:mouseOver left:mouseDown");
    driver.touchMove(7, 20, 20);
    EXPECT_EQ(log.take(), "left:touchMove left:mouseMove");
    // Touch events wrap the mouse events: touchBegin came first, touchEnd comes last. A lifted
    // finger leaves nothing hovering, so the outs follow the click.
    driver.touchEnd(7, 20, 20);
    EXPECT_EQ(log.take(), "left:mouseUp left:click left:mouseOut left:rollOut left:touchEnd");
}

TEST_F(Touch, RawModeOtherFingersGiveTouchEventsOnly) {
    driver.setTouchMode(true);
    std::vector<std::pair<int, bool>> seen;
    // Listens on the stage, which hears the touches on both boxes as they bubble, and notes the id
    // and whether the finger is the primary one.
    driver.stage().addEventListener(TouchEvent::TOUCH_BEGIN, ListenerId{this, "b"}, [&](Event& e) {
        auto* t = e.as<TouchEvent>();
        seen.emplace_back(t->touchPointID, t->isPrimaryTouchPoint);
    });
    driver.touchBegin(1, 10, 10);
    // Drops the first finger's events, pointer sequence included, to leave the second finger's
    // alone.
    log.take();
    driver.touchBegin(2, 110, 10);
    driver.touchMove(2, 120, 20);
    driver.touchEnd(2, 120, 20);
    EXPECT_EQ(log.take(), "right:touchBegin right:touchMove right:touchEnd");
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, true}, {2, false}}));
    // The pointer stays with the first finger.
    EXPECT_DOUBLE_EQ(driver.stage().mouseX(), 10);
    driver.touchEnd(1, 10, 10);
}

TEST_F(Touch, OffModeOnlyTheFirstFingerGivesPointerEvents) {
    // Raw mode is not switched on here. Finger 2 comes, moves and lifts between finger 1's events
    // without leaving a trace in the log.
    driver.touchBegin(1, 10, 10);
    driver.touchBegin(2, 110, 10);
    driver.touchMove(2, 115, 10);
    driver.touchMove(1, 12, 10);
    driver.touchEnd(2, 115, 10);
    driver.touchEnd(1, 12, 10);
    EXPECT_EQ(log.take(),
              "left:rollOver left:mouseOver left:mouseDown left:mouseMove left:mouseUp left:click left:mouseOut "
              "left:rollOut");
}

TEST_F(Touch, TouchEndGoesToWhatIsUnderTheFingerWhenItLifts) {
    driver.setTouchMode(true);
    driver.touchBegin(1, 10, 10);
    driver.touchBegin(2, 20, 20);
    log.take();
    // Finger 2 began on left but lifts over right without a move in between; the end goes to right
    // and left hears nothing.
    driver.touchEnd(2, 110, 10);
    EXPECT_EQ(log.take(), "right:touchEnd");
    // The pointer is taken to the lifting point first, so left is left and right entered before
    // the mouseUp. There is no click, since the press was on left.
    driver.touchEnd(1, 120, 10);
    EXPECT_EQ(log.take(), "left:mouseOut left:rollOut right:rollOver right:mouseOver right:mouseUp right:mouseOut "
                          "right:rollOut right:touchEnd");
}

TEST_F(Touch, MouseButtonDrivesTheFirstFingerAndStaysOver) {
    driver.setTouchMode(true);
    int id = -1;
    driver.stage().addEventListener(TouchEvent::TOUCH_BEGIN, ListenerId{this, "b"},
                                    [&](Event& e) { id = e.as<TouchEvent>()->touchPointID; });
    driver.pointerMove(10, 10);
    // Drops the events of hovering onto left, so the log starts at the press.
    log.take();
    driver.pointerDown(10, 10);
    driver.pointerMove(12, 12);
    driver.pointerUp(12, 12);
    // A mouse stays where it is after the release, so no mouseOut or rollOut follows, unlike a
    // lifted finger.
    EXPECT_EQ(log.take(),
              "left:touchBegin left:mouseDown left:touchMove left:mouseMove left:mouseUp left:click left:touchEnd");
    // The finger driven by the mouse button has the id 0.
    EXPECT_EQ(id, 0);
    driver.setTouchMode(false);
    driver.click(12, 12);
    EXPECT_EQ(log.take(), "left:mouseMove left:mouseDown left:mouseUp left:click");
}

TEST_F(Touch, UnknownFingersAreIgnored) {
    driver.setTouchMode(true);
    // No finger 9 has begun, so its move and end have nothing to act on.
    driver.touchMove(9, 10, 10);
    driver.touchEnd(9, 10, 10);
    driver.touchBegin(3, 10, 10);
    driver.touchBegin(3, 110, 10); // the same id again
    EXPECT_EQ(driver.input().fingersDown(), 1);
    log.take();
    // The repeated begin over right did not replace the finger: it lifts as the one that pressed
    // left, so left gets its click.
    driver.touchEnd(3, 10, 10);
    EXPECT_EQ(driver.input().fingersDown(), 0);
    EXPECT_EQ(log.take(), "left:mouseUp left:click left:mouseOut left:rollOut left:touchEnd");
}

TEST_F(Touch, CtrlDragAddsASecondFingerMirroredAboutTheStageCentre) {
    // What the stage heard of the touches, as "type id x,y".
    std::vector<std::string> seen;
    for (const char* type : {TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_END})
        driver.stage().addEventListener(type, ListenerId{this, type}, [&](Event& e) {
            auto* t = e.as<TouchEvent>();
            // The "p" marks the primary finger. Coordinates are cut to whole numbers to keep the
            // text short; the ones used here are whole already.
            seen.push_back(e.type() + " " + std::to_string(t->touchPointID) + (t->isPrimaryTouchPoint ? "p " : " ") +
                           std::to_string(int(t->stageX)) + "," + std::to_string(int(t->stageY)));
        });
    // The stage is 200 by 200, so the mirrored point is (200 - x, 200 - y): (30,40) gives
    // (170,160) and (60,20) gives (140,180). The mirrored finger has the id -1.
    const Modifiers ctrl{.ctrl = true};
    struct Row {
        const char* name;
        // The touch mode and the mirror switch for the row. The pinch needs both of them and Ctrl.
        bool raw, mirror;
        Modifiers held;
        std::vector<std::string> touches;
    };
    const Row rows[] = {
        {"Ctrl+drag pinches about the centre; the pointer's finger lifts last", true, true, ctrl,
         {"touchBegin 0p 30,40", "touchBegin -1 170,160", "touchMove 0p 60,20", "touchMove -1 140,180",
          "touchEnd -1 140,180", "touchEnd 0p 60,20"}},
        {"a plain drag is one finger", true, true, {}, {"touchBegin 0p 30,40", "touchMove 0p 60,20", "touchEnd 0p 60,20"}},
        {"with a touch screen Ctrl changes nothing", true, false, ctrl,
         {"touchBegin 0p 30,40", "touchMove 0p 60,20", "touchEnd 0p 60,20"}},
        {"with touch input off there are no fingers", false, true, ctrl, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        seen.clear();
        driver.setTouchMode(row.raw);
        InputDispatcher::setMirrorFinger(row.mirror);
        driver.pointerDown(30, 40, row.held);
        // Ctrl may be let go during the drag: the second finger stays.
        driver.pointerMove(60, 20);
        driver.pointerUp(60, 20);
        EXPECT_EQ(seen, row.touches);
        EXPECT_EQ(driver.input().fingersDown(), 0);
        // The fixture's log is not compared here; it is emptied so that it does not pile up over
        // the rows.
        log.take();
    }
    // A device finger cannot move or lift the mirrored one.
    driver.setTouchMode(true);
    InputDispatcher::setMirrorFinger(true);
    driver.pointerDown(30, 40, ctrl);
    // The id of the mirrored finger, sent as if from a device. Both calls are ignored, so two
    // fingers remain down until the pointer lifts.
    driver.touchMove(-1, 10, 10);
    driver.touchEnd(-1, 10, 10);
    EXPECT_EQ(driver.input().fingersDown(), 2);
    driver.pointerUp(30, 40);
}
