/*
 * Moves a display object frame by frame and checks where it is, when it completes and what it
 * leaves registered. One fixture pairs an object with a transition and numbers the frames it runs,
 * so a completion can be tied to its frame. A second builds on it for dragging: a press, then
 * startMove with bounds, pointer moves that set the target, frames that pull the object after it,
 * and stopMove or finalize to end. Both need a live session, since frames and pointer input come
 * from its driver.
 */
#include "../display/UiTestSupport.h"

#include "framework/effects/MoveTransition.h"
#include "runtime/display/Sprite.h"
#include "runtime/input/MouseEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using ui_test::UiSession;

// The listener captures this and the fixture's address is its listener id, so a Mover is built in
// place and not copied.
struct Mover {
    std::shared_ptr<rt::Sprite> object = std::make_shared<rt::Sprite>();
    std::shared_ptr<MoveTransition> transition;
    int completions = 0;
    int completedOnFrame = -1;
    int frame = 0;

    Mover(UiSession& session, double frameRate, double acceleration = 0.1) {
        session.stage().addChild(object);
        transition = std::make_shared<MoveTransition>(object, frameRate, 60, acceleration);
        transition->addEventListener(MoveTransition::COMPLETE, rt::ListenerId{this, "complete"}, [this](rt::Event&) {
            ++completions;
            completedOnFrame = frame;
        });
    }
    void frames(UiSession& session, int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the frame runs, so a completion during the first frame is stored as
            // frame 1; -1 means none has happened.
            ++frame;
            session.driver.runFrame();
        }
    }
};

TEST(MoveTransitionTest, ConstantStepsLandOnTheirFrame) {
    // The distance is 100 - 8 = 92, and the speed is a share of it per frame at 60 frames a
    // second. At 0.05 that is 4.6, landing after 20 frames; at 30 frames a second the step doubles
    // to 9.2 and lands after 10, so the duration in seconds stays the same. In the last row 0.5
    // doubles to the whole 92.
    const struct {
        double frameRate;
        double speed;
        double step;
        int landingFrame;
    } cases[] = {
        {60, 0.05, 4.6, 20},
        {30, 0.05, 9.2, 10},
        // A step of the whole distance or more lands at once.
        {60, 1, 92, 1},
        {30, 0.5, 92, 1},
    };
    for (const auto& c : cases) {
        UiSession session;
        Mover m(session, c.frameRate);
        m.object->setX(8);
        m.transition->moveTo(100, 0, c.speed);
        EXPECT_TRUE(m.transition->moving());
        m.frames(session, 1);
        if (c.landingFrame > 1) {
            EXPECT_NEAR(m.object->x(), 8 + c.step, 1e-9) << c.frameRate << " " << c.speed;
        }
        // Runs nothing when the landing frame is 1, as that frame has already passed.
        m.frames(session, c.landingFrame - 1);
        EXPECT_EQ(m.completedOnFrame, c.landingFrame) << c.frameRate << " " << c.speed;
        EXPECT_EQ(m.object->x(), 100);
        EXPECT_FALSE(m.transition->moving());
        // Further frames after landing must not announce the completion again.
        m.frames(session, 3);
        EXPECT_EQ(m.completions, 1);
    }
}

TEST(MoveTransitionTest, EasedMovesCoverAShareAndEndExactlyOnTarget) {
    // The default share is a tenth of the remaining distance per frame at 60 frames a second and a
    // fifth at 30, so 100 leaves 90 or 80 after one frame.
    const struct {
        double frameRate;
        double leftAfterFirst;
        double endsBelow;
    } cases[] = {{60, 90, 1}, {30, 80, 2}};
    for (const auto& c : cases) {
        UiSession session;
        Mover m(session, c.frameRate);
        m.transition->moveTo(0, 100);
        m.frames(session, 1);
        EXPECT_NEAR(100 - m.object->y(), c.leftAfterFirst, 1e-9);
        double before = 0;
        // The frame limit keeps a move that fails to complete from looping forever.
        while (m.completions == 0 && m.frame < 200) {
            before = 100 - m.object->y();
            m.frames(session, 1);
        }
        EXPECT_EQ(m.completions, 1);
        // The distance left before the final frame is under the limit, and dividing by the share
        // kept per frame gives the distance one frame earlier, which was not. Together they pin
        // the jump to the first possible frame: at 60, 100 × 0.9^43 is about 1.08 and 100 × 0.9^44
        // about 0.97, so frame 45 lands.
        EXPECT_LT(before, c.endsBelow);
        EXPECT_GE(before / (c.frameRate == 60 ? 0.9 : 0.8), c.endsBelow);
        EXPECT_EQ(m.object->y(), 100);
    }

    // A move to where the object is ends on the next frame.
    UiSession session;
    Mover m(session, 60);
    m.object->setPosition(5, 5);
    m.transition->moveTo(5, 5);
    m.frames(session, 1);
    EXPECT_EQ(m.completedOnFrame, 1);
}

TEST(MoveTransitionTest, ANonFiniteTargetIsIgnoredWithAWarning) {
    UiSession session;
    Mover m(session, 60);
    m.object->setX(10);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One bad coordinate is enough to refuse the move, on either axis and with or without a
    // constant speed.
    m.transition->moveTo(nan, 0);
    m.transition->moveTo(0, inf, 0.05);
    EXPECT_FALSE(m.transition->moving());
    const auto records = session.newRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0].find("Move target is not a finite number; ignored."), std::string::npos) << records[0];
    EXPECT_NE(records[0].find("MoveTransition/moveTo"), std::string::npos) << records[0];
    // Nothing steps.
    EXPECT_TRUE(globalEventDispatcher::registrations().empty());
    m.frames(session, 3);
    EXPECT_EQ(m.object->x(), 10);
    EXPECT_EQ(m.completions, 0);
}

// A container at (100, 100) with a child that counts its presses, dragged
// within (0, 0, 300, 300).
struct Dragged : Mover {
    std::shared_ptr<rt::Sprite> child = std::make_shared<rt::Sprite>();
    int childPresses = 0;

    // A quarter of the remaining distance per frame keeps the expected positions easy to work out
    // by hand.
    explicit Dragged(UiSession& session) : Mover(session, 60, 0.25) {
        object->setPosition(100, 100);
        child->graphics().beginFill(0x336699);
        child->graphics().drawRect(0, 0, 50, 50);
        object->addChild(child);
        child->addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::ListenerId{this, "press"},
                                [this](rt::Event&) { ++childPresses; });
    }
    // The press that starts a drag, as owners start it.
    void grab(UiSession& session, double x, double y) {
        // The press comes first because startMove is given only the bounds, not where the pointer
        // is.
        session.driver.pointerDown(x, y);
        transition->startMove({0, 0, 300, 300});
    }
    // Presses the middle of the 50 by 50 child at the object's present position, so it works
    // wherever the object has moved. It also moves the pointer, so a drag in progress needs a new
    // pointerMove before its target is checked.
    bool childTakesInput(UiSession& session) {
        const int before = childPresses;
        session.driver.pointerDown(object->x() + 25, object->y() + 25);
        session.driver.pointerUp(object->x() + 25, object->y() + 25);
        return childPresses > before;
    }
};

TEST(MoveTransitionTest, ADragWithinTheDeviationMovesNothing) {
    UiSession session;
    Dragged d(session);
    d.grab(session, 110, 110);
    // 14 along each axis is still within the deviation, while the 50 along x in the next test
    // engages the drag.
    session.driver.pointerMove(124, 124);
    d.frames(session, 3);
    EXPECT_EQ(d.object->x(), 100);
    EXPECT_FALSE(d.transition->dragging());
    // The grab's own move ends at rest with its completion.
    EXPECT_EQ(d.completions, 1);
    session.driver.pointerUp(124, 124);
    // Stopping a drag that did not engage adds no fling, so the object stays at 100.
    d.transition->stopMove();
    d.frames(session, 3);
    EXPECT_EQ(d.object->x(), 100);
    EXPECT_TRUE(d.childTakesInput(session));
}

TEST(MoveTransitionTest, AnEngagedDragFollowsWithinBoundsAndFlingsOnRelease) {
    UiSession session;
    Dragged d(session);
    d.grab(session, 110, 110);
    session.driver.pointerMove(160, 110);
    EXPECT_TRUE(d.transition->dragging());
    // The object was grabbed 10 from its origin and keeps that offset: 160 - 10 = 150.
    EXPECT_EQ(d.transition->targetX(), 150);
    EXPECT_FALSE(d.childTakesInput(session));
    // Far beyond the bounds: the target stops at the nearest bound.
    session.driver.pointerMove(900, -400);
    // Without the bounds the target would be (890, -410); each axis is limited on its own.
    EXPECT_EQ(d.transition->targetX(), 300);
    EXPECT_EQ(d.transition->targetY(), 0);
    session.driver.pointerMove(220, 110);
    d.frames(session, 1);
    // Lagging behind its target of 210 at 100 + 0.25 × 110.
    EXPECT_DOUBLE_EQ(d.object->x(), 127.5);
    d.transition->stopMove();
    // Release carries the target on by the distance the object still lags, 82.5, which gives 292.5
    // and stays inside the bound of 300.
    EXPECT_DOUBLE_EQ(d.transition->targetX(), 210 + (210 - 127.5));
    EXPECT_DOUBLE_EQ(d.transition->targetY(), 100);
    EXPECT_TRUE(d.childTakesInput(session));
    d.frames(session, 60);
    EXPECT_DOUBLE_EQ(d.object->x(), 292.5);

    // A fling that would leave the bounds stops at the bound.
    d.grab(session, 300, 110);
    session.driver.pointerMove(330, 110);
    session.driver.pointerMove(360, 110);
    d.frames(session, 1);
    d.transition->stopMove();
    // Grabbed at 300 with the object at 292.5, the offset is 7.5, so the pointer at 360 asks for
    // 352.5 and gets 300. One frame brings the object to 294.375, and the fling of 5.625 more is
    // cut back to 300.
    EXPECT_EQ(d.transition->targetX(), 300);
}

TEST(MoveTransitionTest, AnImmediateStopLeavesTheObjectWhereItIs) {
    UiSession session;
    Dragged d(session);
    d.grab(session, 110, 110);
    session.driver.pointerMove(200, 110);
    d.frames(session, 1);
    const int completions = d.completions;
    const double x = d.object->x();
    session.driver.pointerUp(200, 110);
    // An immediate stop drops the remaining distance instead of flinging, and announces no
    // completion.
    d.transition->stopMove(true);
    EXPECT_FALSE(d.transition->moving());
    d.frames(session, 10);
    EXPECT_EQ(d.object->x(), x);
    EXPECT_EQ(d.completions, completions);
    EXPECT_TRUE(d.childTakesInput(session));
}

TEST(MoveTransitionTest, FinalizeDuringADragGivesTheChildrenTheirInputBack) {
    UiSession session;
    Dragged d(session);
    d.grab(session, 110, 110);
    session.driver.pointerMove(200, 110);
    session.driver.pointerUp(200, 110);
    // Lifting the pointer does not end the drag by itself: until stopMove or finalize is called,
    // the child stays without input.
    ASSERT_FALSE(d.childTakesInput(session));
    d.transition->finalize();
    d.transition->finalize();
    EXPECT_TRUE(d.childTakesInput(session));
    const double x = d.object->x();
    session.driver.pointerMove(250, 150);
    d.frames(session, 5);
    EXPECT_EQ(d.object->x(), x);
    EXPECT_TRUE(globalEventDispatcher::registrations().empty());

    // A transition released mid-drag leaves nothing behind either.
    Dragged other(session);
    other.grab(session, 110, 110);
    session.driver.pointerMove(200, 110);
    session.driver.pointerUp(200, 110);
    // Here finalize is not called, so destroying the transition has to restore the child's input.
    other.transition.reset();
    session.driver.pointerMove(250, 150);
    other.frames(session, 5);
    EXPECT_TRUE(other.childTakesInput(session));
}

} // namespace
