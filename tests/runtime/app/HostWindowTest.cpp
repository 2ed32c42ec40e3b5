/*
 * Hands Qt events to a real HostWindow and checks what reaches the stage, a button on it and the
 * Application instance. The fixture places a 40 by 40 button at 20, 10 in a 200 by 120 window.
 * Mouse, touch, key and close events are sent straight to the window, so their effects can be read
 * as soon as the call returns. Showing, resizing and painting depend on the event loop and are
 * waited for.
 */
#include "runtime/app/Application.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/host/HostWindow.h"
#include "runtime/input/InputDispatcher.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/input/TouchEvent.h"
#include "runtime/testing/TestDriver.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>

#include <gtest/gtest.h>

using namespace rt;

namespace {

// Members are built in the order they are declared and destroyed in reverse, so the driver is
// there before the stage and the window and goes after them.
class HostWindowTest : public ::testing::Test {
protected:
    HostWindowTest() {
        button->graphics().beginFill(0x00FF00);
        button->graphics().drawRect(0, 0, 40, 40);
        button->graphics().endFill();
        button->setPosition(20, 10);
        stage->addChild(button);
        window.resize(200, 120);
        // The stage takes over the window's size here, before the window is ever shown; the first
        // test relies on that.
        window.setStage(stage);
    }
    // Listeners on the shared Application hold locals of the test by reference and must not
    // outlive it.
    ~HostWindowTest() override { Application::instance().removeListenersOf(this); }
    void send(QEvent& e) { QCoreApplication::sendEvent(&window, &e); }

    TestDriver driver;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<Sprite> button = std::make_shared<Sprite>();
    HostWindow window;
};

} // namespace

TEST_F(HostWindowTest, TakesItsSizeAndPaintsOnlyWhenChanged) {
    EXPECT_EQ(stage->stageWidth(), 200);
    EXPECT_EQ(stage->stageHeight(), 120);
    window.show();
    ASSERT_TRUE(driver.waitUntil([&] { return window.isExposed(); }, 2000));
    // Once the window is exposed, a marked stage has to be painted, which ends its need for a
    // paint.
    stage->markChanged();
    driver.runFrame();
    ASSERT_TRUE(driver.waitUntil([&] { return !stage->needsPaint(); }, 2000));
    window.resize(300, 150);
    ASSERT_TRUE(driver.waitUntil([&] { return stage->stageWidth() == 300; }, 2000));
    EXPECT_EQ(stage->stageHeight(), 150);
}

TEST_F(HostWindowTest, MouseInputBecomesPointerEventsAtStageCoordinates) {
    std::vector<std::string> heard;
    Point at;
    for (const char* t : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK})
        button->addEventListener(t, ListenerId{this, t}, [&](Event& e) {
            heard.push_back(e.type());
            at = {e.as<MouseEvent>()->localX, e.as<MouseEvent>()->localY};
        });
    // Window position 30, 25 less the button's 20, 10 is 10, 15 in the button.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 25), QPointF(30, 25), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    send(press);
    // The release comes one pixel further right and still makes a click. The last event heard
    // therefore leaves 11, 15 in the local position. Left is the button that changed, while the
    // held buttons are already none.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(31, 25), QPointF(31, 25), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    send(release);
    EXPECT_EQ(heard, (std::vector<std::string>{"mouseDown", "mouseUp", "click"}));
    EXPECT_DOUBLE_EQ(at.x, 11);
    EXPECT_DOUBLE_EQ(at.y, 15);
    // Other buttons are not the pointer.
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(30, 25), QPointF(30, 25), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    // A right press must add no event to the three heard and must not count as the pointer being
    // down.
    send(right);
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_FALSE(stage->input().pointerButtonDown());
}

TEST_F(HostWindowTest, TouchScreenPointsBecomeFingers) {
    InputDispatcher::setTouchMode(true);
    // Describes a touch screen for the events to name, with up to ten points and no buttons.
    QPointingDevice screen("test screen", 99, QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                           QInputDevice::Capability::Position, 10, 0);
    std::vector<std::string> heard;
    for (const char* t : {TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_END, MouseEvent::MOUSE_DOWN})
        button->addEventListener(t, ListenerId{this, t}, [&](Event& e) { heard.push_back(e.type()); });
    QTouchEvent begin(QEvent::TouchBegin, &screen, Qt::NoModifier,
                      {QEventPoint(5, QEventPoint::Pressed, QPointF(30, 25), QPointF(30, 25))});
    send(begin);
    // The same point id, 5, in both events makes them one finger going down and up.
    QTouchEvent end(QEvent::TouchEnd, &screen, Qt::NoModifier,
                    {QEventPoint(5, QEventPoint::Released, QPointF(30, 25), QPointF(30, 25))});
    send(end);
    // The finger also acts as the mouse: mouseDown follows touchBegin. Mouse releases are not
    // listened for here, so none shows in the list.
    EXPECT_EQ(heard, (std::vector<std::string>{"touchBegin", "mouseDown", "touchEnd"}));
}

TEST_F(HostWindowTest, KeysAndTheBackKey) {
    std::vector<int> codes;
    // Key events are heard on the Application, with no object on the stage focused.
    Application::instance().addEventListener(KeyboardEvent::KEY_DOWN, ListenerId{this, "k"},
                                             [&](Event& e) { codes.push_back(e.as<KeyboardEvent>()->keyCode); });
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
    send(back);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    send(escape);
    EXPECT_EQ(codes, (std::vector<int>{Keys::BACK, Keys::ESCAPE}));
}

TEST_F(HostWindowTest, ClosingTheWindowAnnouncesExitingThenQuits) {
    int exiting = 0;
    Application::instance().addEventListener("exiting", ListenerId{this, "x"}, [&](Event&) { ++exiting; });
    QCloseEvent close;
    send(close);
    EXPECT_EQ(exiting, 1);
    EXPECT_TRUE(driver.quitRequested());
    // Refusing the close event keeps Qt from closing the window itself; leaving goes through the
    // quit that the driver saw.
    EXPECT_FALSE(close.isAccepted());
}
