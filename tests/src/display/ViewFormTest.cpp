/*
 * Tests how ViewForm changes between its strip and its full height, using a form with no content
 * of its own. Switching the mode arranges the body once at once, then the height eases over the
 * following frames with another arrangement on each. CountingForm records those arrangements, so
 * the tests can tell a finished, retargeted or abandoned resize from one still running.
 */
#include "PageIndexTestSupport.h"

#include "display/ViewForm.h"
#include "framework/display/CommonButton.h"

#include <gtest/gtest.h>

namespace {

using page_index_test::PageIndexSession;

// Counts the body arrangements and the sizes they saw.
class CountingForm : public ViewForm {
public:
    int arrangements = 0;
    std::vector<double> heights;

protected:
    void _arrangeBody() override {
        ++arrangements;
        // Taken during the call, so the list shows the height that each arrangement worked with.
        heights.push_back(height());
    }
};

struct ViewFormFixture {
    PageIndexSession s;
    std::shared_ptr<CountingForm> form = create<CountingForm>();

    ViewFormFixture() {
        form->setPosition(5, 500);
        ground::addChild(form);
        // Negative heights extend upwards from y 500: the strip reaches up to 240, the full form
        // up to 20.
        form->setSizes(600, -260, -480);
        form->show();
        s.driver.runRenderPass();
    }
    ~ViewFormFixture() {
        ground::removeChild(form);
        form->finalize();
    }
    // The button's origin in stage coordinates; it has to be asked for again after a resize, since
    // the button moves with the handle.
    rt::Point switcherOnStage() const {
        const auto& button = form->viewSwitcher();
        return button->localToGlobal({0, 0});
    }
};

TEST(ViewFormTest, ANewFormIsAStripThatStaysUpAndSwitchesAtTheMiddleOfItsHandle) {
    ViewFormFixture f;
    EXPECT_FALSE(f.form->fullDisplay());
    EXPECT_EQ(f.form->height(), -260);
    EXPECT_TRUE(f.form->horizontalMove());
    EXPECT_FALSE(f.form->verticalMove());
    EXPECT_TRUE(f.form->showScrollBarH());
    EXPECT_TRUE(f.form->showScrollBarV());
    EXPECT_EQ(f.form->viewSwitcher()->caption(), "Maxminize");
    // Half the width, the middle of the handle strip above the body.
    const rt::Point at = f.switcherOnStage();
    EXPECT_DOUBLE_EQ(at.x, 5 + 300);
    EXPECT_DOUBLE_EQ(at.y, 500 - 260 + 10);
    EXPECT_GT(f.form->viewSwitcher()->width(), 20);
    // A press outside leaves it shown.
    f.s.driver.click(900, 700);
    EXPECT_TRUE(f.form->visible());
    EXPECT_EQ(f.form->arrangements, 0);
}

TEST(ViewFormTest, TheSwitchEasesToTheOtherHeightAndArrangesTheBodyOnEveryFrame) {
    ViewFormFixture f;
    const rt::Point at = f.switcherOnStage();
    f.s.driver.click(at.x, at.y);
    EXPECT_TRUE(f.form->fullDisplay());
    EXPECT_EQ(f.form->viewSwitcher()->caption(), "Minminize");
    EXPECT_FALSE(f.form->horizontalMove());
    EXPECT_TRUE(f.form->verticalMove());
    EXPECT_TRUE(f.form->visible()) << "a tap on the switch is no tap on the handle";
    // Once at the mode change itself, then on each frame of the resize.
    EXPECT_EQ(f.form->arrangements, 1);
    f.s.driver.runFrames(120);
    EXPECT_EQ(f.form->height(), -480);
    EXPECT_GT(f.form->arrangements, 10);
    // Growing means more negative here, from -260 towards -480, so the values may not rise. Equal
    // neighbours are allowed.
    for (size_t i = 1; i < f.form->heights.size(); ++i) EXPECT_LE(f.form->heights[i], f.form->heights[i - 1]);
    EXPECT_EQ(f.form->heights.back(), -480);
    // The button follows the handle up.
    EXPECT_DOUBLE_EQ(f.switcherOnStage().y, 500 - 480 + 10);

    const int before = f.form->arrangements;
    f.s.driver.runFrames(10);
    EXPECT_EQ(f.form->arrangements, before) << "nothing after the resize ends";
    const rt::Point up = f.switcherOnStage();
    f.s.driver.click(up.x, up.y);
    f.s.driver.runFrames(120);
    EXPECT_FALSE(f.form->fullDisplay());
    EXPECT_EQ(f.form->height(), -260);
    EXPECT_EQ(f.form->viewSwitcher()->caption(), "Maxminize");
}

TEST(ViewFormTest, SettingTheModeItIsInChangesNothing) {
    ViewFormFixture f;
    f.form->setFullDisplay(false);
    f.s.driver.runFrames(5);
    EXPECT_EQ(f.form->arrangements, 0);
    EXPECT_EQ(f.form->height(), -260);
    f.form->setFullDisplay(true);
    f.form->setFullDisplay(true);
    // No frame has run yet, so the one arrangement is that of the first switch; the repeated call
    // adds none.
    EXPECT_EQ(f.form->arrangements, 1);
}

TEST(ViewFormTest, NewSizesDuringTheEasingRetargetIt) {
    ViewFormFixture f;
    f.form->setFullDisplay(true);
    f.s.driver.runFrames(3);
    // Three frames in, the height is still on its way to -480. The easing has to end at the new
    // -400, not at the target it started with.
    f.form->setSizes(700, -260, -400);
    f.s.driver.runFrames(120);
    EXPECT_EQ(f.form->width(), 700);
    EXPECT_EQ(f.form->height(), -400);
    EXPECT_EQ(f.form->simpleHeight(), -260);
    EXPECT_EQ(f.form->fullHeight(), -400);
}

TEST(ViewFormTest, AFinalisedFormIsLeftByItsTransition) {
    // Works without the fixture, whose destructor would detach and finalize the form again.
    PageIndexSession s;
    auto form = create<CountingForm>();
    ground::addChild(form);
    form->setSizes(600, 260, 480);
    form->setFullDisplay(true);
    ground::removeChild(form);
    form->finalize();
    form->finalize();
    s.driver.runFrames(30);
    // The one arrangement comes from setFullDisplay. The frames run after finalize add none,
    // although the easing had not finished, and the second finalize has no effect on the count.
    EXPECT_EQ(form->arrangements, 1);
    EXPECT_TRUE(globalEventDispatcher::registrations().empty());
}

} // namespace
