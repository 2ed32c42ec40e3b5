// Hit targets and button states with the real drawing classes.
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Shape.h"
#include "runtime/display/SimpleButton.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/input/InputDispatcher.h"
#include "runtime/loader/Loader.h"
#include "runtime/text/TextField.h"
#include "runtime/testing/TestDriver.h"

#include <gtest/gtest.h>

using namespace rt;

namespace {

std::shared_ptr<Shape> square(double x, double y, double size, double alpha = 1) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0x336699, alpha);
    s->graphics().drawRect(x, y, size, size);
    s->graphics().endFill();
    return s;
}

} // namespace

TEST(DrawnTargets, AlphaZeroFillsHitAndShapesCountForTheirParent) {
    TestDriver driver(200, 200);
    auto sprite = std::make_shared<Sprite>();
    sprite->graphics().beginFill(0xFFFFFF, 0); // an invisible tap area
    sprite->graphics().drawRect(0, 0, 50, 50);
    sprite->graphics().endFill();
    auto holder = std::make_shared<Sprite>();
    holder->setX(100);
    holder->addChild(square(0, 0, 40, 0));
    driver.stage().addChild(sprite);
    driver.stage().addChild(holder);
    EXPECT_EQ(driver.input().targetAt({25, 25}), sprite);
    EXPECT_EQ(driver.input().targetAt({120, 20}), holder);
    EXPECT_EQ(driver.input().targetAt({75, 25}).get(), &driver.stage());
}

TEST(DrawnTargets, ABitmapCountsForItsLoader) {
    TestDriver driver(200, 200);
    auto loader = std::make_shared<Loader>();
    auto bitmap = std::make_shared<Bitmap>(std::make_shared<BitmapData>(30, 30));
    loader->addChild(bitmap);
    driver.stage().addChild(loader);
    EXPECT_EQ(driver.input().targetAt({10, 10}), loader);
    loader->setMouseEnabled(false);
    EXPECT_EQ(driver.input().targetAt({10, 10}).get(), &driver.stage());
}

TEST(DrawnTargets, ButtonStatesFollowThePointer) {
    TestDriver driver(200, 200);
    auto button = std::make_shared<SimpleButton>(square(0, 0, 40), square(0, 0, 40), square(0, 0, 40), square(0, 0, 40));
    button->setPosition(10, 10);
    driver.stage().addChild(button);
    struct Step {
        const char* action;
        Point at;
        ButtonState expected;
    } steps[] = {
        {"move", {20, 20}, ButtonState::Over}, {"down", {20, 20}, ButtonState::Down},
        {"move", {100, 100}, ButtonState::Up}, {"move", {25, 25}, ButtonState::Down},
        {"up", {25, 25}, ButtonState::Over},   {"move", {150, 20}, ButtonState::Up},
        {"down", {150, 20}, ButtonState::Up},  {"move", {20, 20}, ButtonState::Up}, // pressed elsewhere
        {"up", {20, 20}, ButtonState::Over},
    };
    for (const auto& s : steps) {
        std::string action = s.action;
        if (action == "move") driver.pointerMove(s.at.x, s.at.y);
        if (action == "down") driver.pointerDown(s.at.x, s.at.y);
        if (action == "up") driver.pointerUp(s.at.x, s.at.y);
        EXPECT_EQ(button->state(), s.expected) << action << " at (" << s.at.x << ", " << s.at.y << ")";
    }
    // A finger that lifts leaves the button up; a disabled button is left alone.
    driver.touchBegin(1, 20, 20);
    EXPECT_EQ(button->state(), ButtonState::Down);
    driver.touchEnd(1, 20, 20);
    EXPECT_EQ(button->state(), ButtonState::Up);
    button->setEnabled(false);
    driver.pointerMove(21, 21);
    driver.pointerDown(21, 21);
    EXPECT_EQ(button->state(), ButtonState::Up);
    driver.pointerUp(21, 21);
}

TEST(DrawnTargets, PressingAnInputFieldFocusesItAndKeysEditIt) {
    TestDriver driver(200, 200);
    auto field = std::make_shared<TextField>();
    field->setType(TextFieldType::Input);
    field->setWidth(100);
    field->setHeight(20);
    field->setPosition(10, 10);
    driver.stage().addChild(field);
    driver.click(100, 25); // an empty field is still hit over its whole box
    EXPECT_EQ(driver.stage().focus(), field);
    driver.type("ok");
    EXPECT_EQ(field->text(), "ok");
    driver.click(150, 150);
    EXPECT_EQ(driver.stage().focus(), nullptr);
    driver.type("no");
    EXPECT_EQ(field->text(), "ok");
}
