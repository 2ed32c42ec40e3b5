/*
 * Checks the test driver, which stands in for the window, clock and input devices of a stage.
 * Frames, scheduler time and key or mouse input move when a test asks for them, while real Qt
 * events are processed during waitUntil(). The scheduler is a shared instance, and the clock test
 * expects it to read 0 once a driver is made.
 */
#include "runtime/core/Scheduler.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/testing/TestDriver.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace rt;

TEST(TestDriver, ResizeIsAnnouncedAtTheFirstFrameOfANewStage) {
    TestDriver driver(320, 240);
    int resizes = 0;
    driver.stage().addEventListener("resize", ListenerId{&resizes, "r"}, [&](Event&) { ++resizes; });
    EXPECT_EQ(resizes, 0);
    driver.runFrame();
    EXPECT_EQ(resizes, 1);
    driver.runFrames(3);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(driver.stage().stageWidth(), 320);
}

TEST(TestDriver, WaitingProcessesQtEventsWithoutMovingTheClock) {
    TestDriver driver;
    // This call is due at 10 ms of scheduler time. The wait below takes about 20 ms of real time,
    // and the scheduler clock must still read 0 after it.
    Scheduler::instance().setTimeout(10, [] {});
    bool fired = false;
    QTimer::singleShot(20, [&] { fired = true; });
    EXPECT_TRUE(driver.waitUntil([&] { return fired; }, 2000));
    EXPECT_EQ(Scheduler::instance().now(), 0);
    // A predicate that never holds gives up at the bound.
    EXPECT_FALSE(driver.waitUntil([] { return false; }, 30));
    driver.advance(100);
    EXPECT_EQ(Scheduler::instance().now(), 100);
}

TEST(TestDriver, TypesKeysAndClicks) {
    TestDriver driver;
    std::string typed;
    std::vector<int> codes;
    driver.stage().addEventListener(KeyboardEvent::KEY_DOWN, ListenerId{&typed, "k"}, [&](Event& e) {
        typed += e.as<KeyboardEvent>()->text;
        codes.push_back(e.as<KeyboardEvent>()->keyCode);
    });
    driver.type("Hi 2");
    EXPECT_EQ(typed, "Hi 2");
    // Key codes are those of the upper-case letter, whatever the case typed, while text keeps the
    // case.
    EXPECT_EQ(codes, (std::vector<int>{'H', 'I', ' ', '2'}));

    int clicks = 0;
    driver.stage().addEventListener(MouseEvent::CLICK, ListenerId{&clicks, "c"}, [&](Event&) { ++clicks; });
    driver.click(5, 5);
    // Press and release both land on the bare stage, so the drag counts as a click too.
    driver.drag(5, 5, 50, 50);
    EXPECT_EQ(clicks, 2);
}

TEST(TestDriver, RendersTheStageToAnImageAndAPng) {
    TestDriver driver(64, 32);
    auto sprite = std::make_shared<Sprite>();
    sprite->graphics().beginFill(0xFF0000);
    sprite->graphics().drawRect(0, 0, 16, 16);
    sprite->graphics().endFill();
    driver.stage().addChild(sprite);
    QImage image = driver.render();
    EXPECT_EQ(image.size(), QSize(64, 32));
    // The mask drops the alpha byte, so just the colour is compared. The point (4, 4) is inside
    // the 16 by 16 square; (40, 20) is outside it and shows the white background.
    EXPECT_EQ(image.pixel(4, 4) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(40, 20) & 0xFFFFFF, 0xFFFFFFu);
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/stage.png";
    ASSERT_TRUE(driver.savePng(path));
    EXPECT_EQ(QImage(QString::fromStdString(path)).size(), QSize(64, 32));
}
