#include "../display/GroundTestSupport.h"

#include "framework/core/create.h"
#include "framework/display/ScrollBar.h"
#include "framework/forms/UForm.h"
#include "runtime/display/Sprite.h"
#include "runtime/input/InputDispatcher.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/text/TextField.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using ui_test::GroundSession;

std::shared_ptr<rt::Sprite> block(double w, double h, rt::Rgb color = 0x808080) {
    auto sprite = std::make_shared<rt::Sprite>();
    sprite->graphics().beginFill(color);
    sprite->graphics().drawRect(0, 0, w, h);
    sprite->graphics().endFill();
    return sprite;
}

// A form of 300 by 200 at (100, 100) on the stage: its body spans
// (104, 124) to (396, 296) on the stage.
struct FormFixture {
    GroundSession session;
    std::shared_ptr<UForm> form;

    explicit FormFixture(double height = 200) {
        form = create<UForm>();
        form->setPosition(100, 100);
        session.stage().addChild(form);
        form->setSize(300, height);
    }
    ~FormFixture() {
        form->finalize();
        session.stage().removeChild(form);
        EXPECT_TRUE(globalEventDispatcher::registrations().empty());
    }

    rt::Sprite& body() const { return static_cast<rt::Sprite&>(*form->getChildAt(0)); }
    rt::Sprite& handle() const { return static_cast<rt::Sprite&>(*form->getChildAt(2)); }
    rt::TextField& caption() const { return static_cast<rt::TextField&>(*form->getChildAt(3)); }
    // The bars once added, the last on top.
    std::shared_ptr<ScrollBar> bar(int fromTop = 0) const {
        return std::dynamic_pointer_cast<ScrollBar>(form->getChildAt(form->numChildren() - 1 - fromTop));
    }
    double barAlpha(const ScrollBar& bar) const { return bar.getChildAt(0)->alpha(); }

    // A vertically scrolled form with its bar and content of that height.
    std::shared_ptr<rt::Sprite> scrolling(double contentHeight) {
        form->setVerticalMove(true);
        form->setShowScrollBarV(true);
        auto content = block(280, contentHeight);
        form->addBodyChild(content);
        form->show();
        session.driver.runRenderPass();
        return content;
    }
    void settle() { session.driver.runFrames(120); }
};

TEST(UFormTest, OneFormIsShownAtATime) {
    FormFixture f;
    auto other = create<UForm>();
    other->setSize(100, 100);
    f.session.stage().addChild(other);

    f.form->show();
    EXPECT_EQ(UForm::showingForm(), f.form);
    other->show(true);
    EXPECT_EQ(UForm::showingForm(), other);
    EXPECT_FALSE(f.form->visible());
    EXPECT_TRUE(other->visible());
    // Hiding one that is not shown leaves the shown one.
    f.form->hide();
    EXPECT_EQ(UForm::showingForm(), other);

    // Showing brings a form to the front of its parent.
    f.form->show();
    EXPECT_EQ(f.session.stage().getChildIndex(f.form.get()), f.session.stage().numChildren() - 1);
    EXPECT_FALSE(other->visible());
    f.form->show();
    EXPECT_EQ(UForm::showingForm(), f.form);

    // Without a parent there is nothing to show it in.
    f.session.stage().removeChild(other);
    other->show();
    EXPECT_EQ(UForm::showingForm(), f.form);
    EXPECT_FALSE(other->visible());

    // A finalised form is no longer the shown one, and the class holds it
    // weakly.
    f.session.stage().addChild(other);
    other->show();
    other->finalize();
    other->finalize();
    EXPECT_EQ(UForm::showingForm(), nullptr);
    f.form->show();
    std::weak_ptr<UForm> weak = f.form;
    f.session.stage().removeChild(other);
    other.reset();
    EXPECT_EQ(UForm::showingForm(), f.form);
    f.form->finalize();
    EXPECT_EQ(UForm::showingForm(), nullptr);
}

TEST(UFormTest, TheGeometryFollowsTheSignOfTheHeight) {
    const struct {
        double height;
        double top;        // of the form and its handle and caption
        rt::Rect body;
    } cases[] = {
        {200, 0, {4, 24, 292, 172}},
        // Upward from the origin, the handle at the top of the rectangle.
        {-200, -200, {4, -176, 292, 172}},
        {0, 0, {4, 24, 292, -28}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        FormFixture f(c.height);
        f.form->setTitle("Bookmarks");
        f.session.driver.runRenderPass();
        EXPECT_EQ(f.form->bodyArea(), c.body);
        EXPECT_EQ(*f.handle().graphics().bounds(false), (rt::Rect{0, c.top, 300, 20}));
        if (c.height != 0) {
            EXPECT_EQ(*f.form->graphics().bounds(false), (rt::Rect{0, c.top, 300, std::abs(c.height)}));
        }
        EXPECT_EQ(f.caption().x(), 10);
        EXPECT_EQ(f.caption().y(), c.top);
        EXPECT_EQ(f.caption().width(), 280);
        EXPECT_EQ(f.caption().text(), "Bookmarks");
        EXPECT_EQ(f.body().x(), 4);
        EXPECT_EQ(f.body().y(), c.body.y);
        EXPECT_FALSE(f.form->draggable());
    }
}

TEST(UFormTest, AnUpwardFormFillsItsHandleGradientOverTheHandle) {
    for (double height : {200.0, -200.0}) {
        SCOPED_TRACE(height);
        FormFixture f(height);
        f.form->setPosition(100, 300);
        f.session.driver.runRenderPass();
        const QImage image = f.session.driver.render();
        const double top = 300 + (height > 0 ? 0 : height);
        // The theme's last colour at the top of the handle, its first at the
        // bottom.
        const QColor upper = image.pixelColor(250, static_cast<int>(top) + 2);
        const QColor lower = image.pixelColor(250, static_cast<int>(top) + 18);
        EXPECT_LT(upper.red() + 10, lower.red());
    }
}

TEST(UFormTest, ContentThatFitsScrollsNothing) {
    FormFixture f;
    f.scrolling(100);
    EXPECT_EQ(f.form->maxScrollY(), 0);
    auto bar = f.bar();
    ASSERT_TRUE(bar);
    f.session.driver.pointerMove(200, 200);
    f.session.driver.advance(17 * 50);
    EXPECT_EQ(f.barAlpha(*bar), 0);
    f.session.driver.drag(200, 150, 200, 60, 6);
    f.settle();
    EXPECT_EQ(f.body().y(), 24);
}

TEST(UFormTest, DraggingTheBodyScrollsItWithAFlingAndTheBarFollows) {
    FormFixture f;
    f.scrolling(600);
    ASSERT_EQ(f.form->maxScrollY(), 428);
    auto bar = f.bar();
    auto& driver = f.session.driver;

    // Over the form the bar fades in.
    driver.pointerMove(200, 250);
    driver.advance(17 * 43);
    EXPECT_EQ(f.barAlpha(*bar), 1);

    // Released at once, 100 up: it runs on as far again.
    driver.drag(200, 250, 200, 150, 4);
    EXPECT_TRUE(f.session.driver.input().dragged() == nullptr);
    f.settle();
    EXPECT_DOUBLE_EQ(f.body().y(), 24 - 200);
    EXPECT_DOUBLE_EQ(bar->position(), 200);

    // Past the end it stops at the end of the range.
    driver.drag(200, 250, 200, -100, 5);
    f.settle();
    EXPECT_DOUBLE_EQ(f.body().y(), 24 - 428);
    EXPECT_DOUBLE_EQ(bar->position(), 428);

    // Out of the form, with nothing moving, the bar fades out.
    driver.pointerMove(700, 500);
    driver.advance(17 * 43);
    EXPECT_EQ(f.barAlpha(*bar), 0);

    // Back to the start at once.
    f.form->setScrollY(0);
    EXPECT_EQ(f.body().y(), 24);
    EXPECT_EQ(bar->getChildAt(0)->y(), 0);
}

TEST(UFormTest, ASmallPressLeavesTheChildrensClicksAndTextAndBarsStartNoBodyDrag) {
    FormFixture f;
    auto content = f.scrolling(600);
    auto& driver = f.session.driver;
    int clicks = 0;
    content->addEventListener(rt::MouseEvent::CLICK, rt::ListenerId{&clicks, "click"}, [&](rt::Event&) { ++clicks; });
    driver.drag(200, 250, 200, 235, 3);
    f.settle();
    EXPECT_EQ(f.body().y(), 24);
    EXPECT_EQ(clicks, 1);

    // A text field in the body stays editable: no drag from it.
    auto field = std::make_shared<rt::TextField>();
    field->setPosition(0, 100);
    field->setWidth(200);
    field->setHeight(40);
    field->setBackground(true);
    f.form->addBodyChild(field);
    driver.drag(150, 240, 150, 100, 5);
    f.settle();
    EXPECT_EQ(f.body().y(), 24);
    EXPECT_TRUE(f.form->visible());

    // The bar's handle takes its own press; the body follows it, eased.
    auto bar = f.bar();
    driver.pointerDown(386, 130);
    ASSERT_TRUE(bar->dragging());
    driver.pointerMove(386, 160);
    driver.pointerMove(386, 180);
    driver.runFrame();
    const double position = bar->position();
    EXPECT_GT(position, 0);
    EXPECT_GT(f.body().y(), 24 - position);
    f.settle();
    EXPECT_NEAR(f.body().y(), 24 - position, 1);
    driver.pointerUp(386, 180);
    f.settle();
    EXPECT_NEAR(f.body().y(), 24 - position, 1);
}

TEST(UFormTest, AnAutoHidingFormHidesOnAPressOutsideIt) {
    FormFixture f;
    auto child = block(50, 50);
    f.form->addBodyChild(child);
    f.form->show();
    f.session.driver.runRenderPass();
    auto& driver = f.session.driver;

    driver.click(120, 140); // on a child of the form
    EXPECT_TRUE(f.form->visible());
    // Something lying over the form, not inside it.
    auto cover = block(40, 40);
    cover->setPosition(300, 200);
    f.session.stage().addChild(cover);
    driver.click(310, 210);
    EXPECT_FALSE(f.form->visible());
    EXPECT_TRUE(globalEventDispatcher::registrations().empty());

    // A click on the handle hides it too.
    f.form->show();
    driver.click(250, 110);
    EXPECT_FALSE(f.form->visible());

    // Without auto-hide a press outside leaves it.
    f.form->setAutoHide(false);
    f.form->show();
    driver.click(700, 500);
    EXPECT_TRUE(f.form->visible());
    f.form->setAutoHide(true);
    driver.click(700, 500);
    EXPECT_FALSE(f.form->visible());

    // Shown off the stage, it hides on the next press anywhere.
    f.session.stage().removeChild(cover);
    auto holder = std::make_shared<rt::Sprite>();
    holder->addChild(f.form);
    f.form->show();
    EXPECT_TRUE(f.form->visible());
    driver.click(700, 500);
    EXPECT_FALSE(f.form->visible());
    f.session.stage().addChild(f.form);
}

TEST(UFormTest, AFormFinalisedDuringADragEndsItAndLeavesNoListeners) {
    for (bool onTheBar : {false, true}) {
        SCOPED_TRACE(onTheBar);
        FormFixture f;
        f.scrolling(600);
        auto& driver = f.session.driver;
        if (onTheBar) {
            driver.pointerDown(386, 130);
            ASSERT_TRUE(f.bar()->dragging());
        } else {
            driver.pointerDown(200, 250);
            driver.pointerMove(200, 200);
            ASSERT_FALSE(f.body().mouseChildren());
        }
        auto body = std::static_pointer_cast<rt::Sprite>(f.body().self());
        f.form->finalize();
        EXPECT_EQ(driver.input().dragged(), nullptr);
        EXPECT_TRUE(body->mouseChildren());
        EXPECT_TRUE(globalEventDispatcher::registrations().empty());
        const double y = body->y();
        driver.pointerMove(200, 100);
        driver.pointerUp(200, 100);
        f.settle();
        EXPECT_EQ(body->y(), y);
    }
}

} // namespace
