/*
 * Checks how the themed text button's size and caption affect each other, and what it draws as the
 * pointer comes, presses and leaves. Each test sets up a UiSession and then gets its buttons from
 * the theme manager. Sizes are read from the button and its caption field, while the state looks
 * are read as pixels of the rendered stage.
 */
#include "UiTestSupport.h"

#include "framework/display/CommonButton.h"
#include "runtime/display/DropShadowFilter.h"
#include "runtime/text/TextField.h"

#include <gtest/gtest.h>

#include <QColor>

#include <memory>

namespace {

using ui_test::UiSession;

// Relies on the caption being child 0; the cast gives null if that child is of another type.
std::shared_ptr<rt::TextField> captionOf(CommonButton& button) {
    return std::dynamic_pointer_cast<rt::TextField>(button.getChildAt(0));
}

TEST(CommonButtonTest, AnAutoSizedButtonFitsItsCaptionOnce) {
    UiSession session;
    auto button = ::themeManager->createCommonButton("Cancel");
    EXPECT_EQ(button->caption(), "Cancel");
    auto caption = captionOf(*button);
    ASSERT_TRUE(caption);
    button->setAutoSize(true);
    const double width = caption->width() + 2 * CommonButton::SPAN;
    EXPECT_DOUBLE_EQ(button->width(), width);
    EXPECT_EQ(button->height(), CommonButton::DEFAULT_HEIGHT);
    // Once auto-sized, the width ignores both a given size and a longer caption, so the new text
    // may be wider than the button.
    button->setSize(300, 50);
    EXPECT_DOUBLE_EQ(button->width(), width);
    button->setCaption("A much longer caption");
    EXPECT_DOUBLE_EQ(button->width(), width);
    EXPECT_EQ(button->caption(), "A much longer caption");
    EXPECT_GT(caption->width(), width);

    // Not auto-sized: the caption field takes the button's size.
    auto fixed = ::themeManager->createCommonButton("OK");
    fixed->setSize(100, 30);
    EXPECT_EQ(fixed->width(), 100);
    EXPECT_EQ(captionOf(*fixed)->width(), 100);
    EXPECT_EQ(captionOf(*fixed)->height(), 30);
    fixed->render();
    EXPECT_EQ(captionOf(*fixed)->x(), -50);
    EXPECT_EQ(captionOf(*fixed)->y(), -15);
}

TEST(CommonButtonTest, DrawsEveryStateFromTheTheme) {
    UiSession session;
    auto button = ::themeManager->createCommonButton("OK");
    button->setSize(100, 30);
    // Placed by its centre, the button covers 135 to 165 down, so the pixel sampled at row 162
    // lies 3 above its bottom edge.
    button->setPosition(200, 150);
    session.stage().addChild(button);
    session.driver.runRenderPass(true);
    EXPECT_EQ(*button->graphics().bounds(false), (rt::Rect{-50, -15, 100, 30}));

    // The theme's shadow, its only filter.
    ASSERT_EQ(button->filters().size(), 1u);
    auto shadow = std::dynamic_pointer_cast<rt::DropShadowFilter>(button->filters()[0]);
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->distance, 2);
    EXPECT_EQ(shadow->angle, 296);
    EXPECT_TRUE(shadow->inner);

    // Near the bottom edge the gradient's last colour shows, per state.
    auto bottom = [&] { return QColor::fromRgb(session.driver.render().pixel(200, 162)).rgb() & 0xFFFFFFu; };
    const auto normal = bottom();
    session.driver.pointerMove(200, 150);
    const auto over = bottom();
    session.driver.pointerDown(200, 150);
    const auto down = bottom();
    session.driver.pointerUp(200, 150);
    const auto released = bottom();
    session.driver.pointerMove(400, 400);
    EXPECT_NE(normal, over);
    EXPECT_NE(over, down);
    // The pointer is still over the button after the release, so the normal look returns only when
    // it has left.
    EXPECT_EQ(released, over);
    EXPECT_EQ(bottom(), normal);
    // Over the caption the button is still under the pointer.
    session.driver.pointerMove(200, 150);
    session.driver.pointerMove(201, 151);
    EXPECT_EQ(bottom(), over);
}

} // namespace
