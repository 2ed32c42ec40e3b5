/*
 * Changes a control's size in eased steps, one per frame, and checks the sizes, the completion and
 * the end of stepping. The fixture joins a control that counts its setSize calls to a transition
 * and counts completions. Each test creates the session first, then calls resize and runs frames
 * by hand, because nothing changes between frames.
 */
#include "../display/UiTestSupport.h"

#include "framework/core/create.h"
#include "framework/display/UControl.h"
#include "framework/effects/ResizeTransition.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using ui_test::UiSession;

// Counts the sizes it is given.
class Sized : public UControl {
public:
    int sizes = 0;
    void setSize(double w, double h) override {
        ++sizes;
        // Passed on to the base so the size really changes; without it width and height would not
        // follow the transition.
        UControl::setSize(w, h);
    }
};

struct Resizer {
    std::shared_ptr<Sized> control = create<Sized>();
    std::shared_ptr<ResizeTransition> transition;
    int completions = 0;

    Resizer(double frameRate, double w, double h) {
        control->setSize(w, h);
        // Cleared after the starting size is set, so that sizes counts just what the transition
        // does.
        control->sizes = 0;
        transition = std::make_shared<ResizeTransition>(control, frameRate, 60);
        transition->addEventListener(ResizeTransition::COMPLETE, rt::ListenerId{this, "complete"},
                                     [this](rt::Event&) { ++completions; });
    }
};

TEST(ResizeTransitionTest, EasesTheSizeAndSetsTheTargetExactly) {
    UiSession session;
    Resizer r(60, 40, 40);
    r.transition->resize(40, 140);
    session.driver.runFrame();
    // A tenth of the 100 still to go is 10, so 40 becomes 50.
    EXPECT_DOUBLE_EQ(r.control->height(), 50);
    EXPECT_TRUE(r.control->invalidated());
    for (int i = 0; i < 100 && r.completions == 0; ++i) session.driver.runFrame();
    EXPECT_EQ(r.completions, 1);
    EXPECT_EQ(r.control->height(), 140);
    EXPECT_FALSE(r.transition->resizing());

    // At 30 frames a second a fifth of the rest per frame.
    Resizer half(30, 0, 0);
    half.transition->resize(100, 0);
    session.driver.runFrame();
    EXPECT_DOUBLE_EQ(half.control->width(), 20);
}

TEST(ResizeTransitionTest, ResizingToTheCurrentSizeEndsOnTheNextFrame) {
    UiSession session;
    Resizer r(60, 30, 20);
    r.transition->resize(30, 20);
    EXPECT_EQ(r.completions, 0);
    session.driver.runFrame();
    EXPECT_EQ(r.completions, 1);
    // Even with no distance to cover, the target size is set once, on the frame that completes.
    EXPECT_EQ(r.control->sizes, 1);
}

TEST(ResizeTransitionTest, NonFiniteSizesAndFinalizeStopEveryStep) {
    UiSession session;
    Resizer r(60, 10, 10);
    r.transition->resize(std::numeric_limits<double>::infinity(), 10);
    EXPECT_FALSE(r.transition->resizing());
    const auto records = session.newRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].find("ResizeTransition/resize"), std::string::npos) << records[0];

    r.transition->resize(100, 100);
    // One frame takes the width from 10 to 19, so finalize interrupts a resize that is under way.
    session.driver.runFrame();
    r.transition->finalize();
    r.transition->finalize();
    const double w = r.control->width();
    session.driver.runFrame();
    EXPECT_EQ(r.control->width(), w);
    EXPECT_TRUE(globalEventDispatcher::registrations().empty());

    // A transition of a control that owns it keeps neither alive.
    std::weak_ptr<Sized> gone = r.control;
    // This copy keeps the transition alive while the control's last owner lets go, so the expiry
    // shows that the transition does not own its control.
    auto transition = r.transition;
    r.control.reset();
    EXPECT_TRUE(gone.expired());
}

} // namespace
