// Gestures on a content window showing a book: a zoomed page does not turn,
// the visible area follows pans and pinches, the bitmap shows the placed
// pages only, a turn with fingers down gives the content back; and a
// picture of a zoomed spread.
#include "WindowFixture.h"

#include "app/globalEventDispatcher.h"
#include "contentDisplay/ContentContainer.h"
#include "contentDisplay/MultitouchControl.h"
#include "contentDisplay/MultitouchTool.h"
#include "contentDisplay/ToolManager.h"
#include "framework/content/INeedle.h"
#include "framework/content/ISpine.h"
#include "framework/events/Commands.h"
#include "runtime/input/InputDispatcher.h"

#include <QCoreApplication>
#include <QDir>

#include <iostream>

using namespace window_test;

namespace {

class WindowGesturesTest : public WindowFixture {
protected:
    WindowGesturesTest() { globalEventDispatcher::init(driver.stagePtr()); }
    void TearDown() override {
        WindowFixture::TearDown();
        globalEventDispatcher::init(nullptr);
    }

    // Opened, every page in, the view at rest.
    std::shared_ptr<ContentWindow> shown(const std::shared_ptr<Book>& book, bool cover, int index, int block) {
        auto window = makeWindow();
        openShown(*window, book, cover, index, block);
        driver.advance(3000);
        return window;
    }
    // Two fingers from (x0 ± 100, y) spread to a distance d, then lifted where
    // they started: no swipe.
    void pinch(double x0, double y, double d) {
        driver.touchBegin(1, x0 - 100, y);
        driver.touchBegin(2, x0 + 100, y);
        driver.touchMove(2, x0 - 100 + d, y);
        driver.touchEnd(2, x0 - 100 + d, y);
        driver.touchEnd(1, x0 - 100, y);
    }
    void swipe(double x0, double x1, double y) {
        driver.touchBegin(3, x0, y);
        driver.advance(50);
        driver.touchEnd(3, x1, y);
    }
    static MultitouchControl& engine(ContentWindow& window) { return *window.toolManager()->zoomTool()->control(); }
};

void expectArea(const std::optional<rt::Rect>& area, const rt::Rect& expected) {
    ASSERT_TRUE(area);
    EXPECT_NEAR(area->x, expected.x, 1e-9);
    EXPECT_NEAR(area->y, expected.y, 1e-9);
    EXPECT_NEAR(area->width, expected.width, 1e-9);
    EXPECT_NEAR(area->height, expected.height, 1e-9);
}

TEST_F(WindowGesturesTest, AZoomedPageDoesNotTurnAndTheVisibleAreaFollowsPansAndPinches) {
    auto b = book(6, false);
    auto window = shown(b, false, -1, 1);
    auto needle = b->spine()->needle();
    ASSERT_EQ(needle->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(window->zoom(), 0.766);
    expectArea(window->visibleArea(), {0, -0.5, 1, 1});

    // Spread to the maximum zoom 1: 1024 × 768 of the page's 800 × 1000.
    pinch(512, 384, 600);
    EXPECT_DOUBLE_EQ(window->zoom(), 1);
    expectArea(window->visibleArea(), {0, -0.384, 1, 0.768});
    swipe(800, 400, 300);
    EXPECT_EQ(needle->currentIndex(), 0);
    EXPECT_EQ(view(*window), "[p0]");

    // A pan down shows the page's top edge at the window's top.
    driver.touchBegin(1, 500, 300);
    driver.touchMove(1, 500, 600);
    driver.touchEnd(1, 500, 600);
    expectArea(window->visibleArea(), {0, -0.5, 1, 0.768});

    // Back at the fit zoom the swipe turns.
    pinch(512, 384, 20);
    EXPECT_DOUBLE_EQ(window->zoom(), 0.766);
    swipe(800, 400, 300);
    EXPECT_EQ(needle->currentIndex(), 1);
}

TEST_F(WindowGesturesTest, WithoutATouchScreenCtrlDragPinchesUpToZoomOneAndBack) {
    auto b = book(6, false);
    auto window = shown(b, false, -1, 1);
    const rt::Modifiers ctrl{.ctrl = true};
    // The second finger mirrored about the centre: 176 px apart, then 376.
    driver.drag(600, 384, 700, 384, 4, ctrl);
    EXPECT_DOUBLE_EQ(window->zoom(), 1);
    // Back to 96 apart; the pointer's finger, lifting last, has moved less
    // than a swipe.
    driver.drag(700, 384, 560, 384, 4, ctrl);
    EXPECT_DOUBLE_EQ(window->zoom(), 0.766);
    EXPECT_EQ(b->spine()->needle()->currentIndex(), 0);
    EXPECT_EQ(driver.input().fingersDown(), 0);
}

TEST_F(WindowGesturesTest, TheBitmapShowsThePlacedPagesOnly) {
    // The cover alone on the right of a spread, and something beyond it.
    auto window = shown(book(6, true), true, -1, 2);
    ASSERT_EQ(view(*window), "[- p0]");
    auto beyond = std::make_shared<rt::Sprite>();
    beyond->graphics().beginFill(0x00FF00);
    beyond->graphics().drawRect(700, -600, 500, 300);
    beyond->graphics().endFill();
    std::static_pointer_cast<rt::DisplayObjectContainer>(window->container())->addChild(beyond);
    driver.touchBegin(1, 600, 300);
    driver.touchBegin(2, 700, 300);
    EXPECT_EQ(engine(*window).snapshotBounds(), (rt::Rect{0, -500, 800, 1000}));
    EXPECT_FALSE(window->container()->visible());
    driver.touchEnd(2, 700, 300);
    driver.touchEnd(1, 600, 300);
    EXPECT_TRUE(window->container()->visible());
}

TEST_F(WindowGesturesTest, ATurnWithFingersDownGivesTheContentBack) {
    auto b = book(6, false);
    auto window = shown(b, false, -1, 1);
    driver.touchBegin(1, 600, 300);
    driver.touchMove(1, 620, 320);
    ASSERT_TRUE(engine(*window).snapshotHolder());
    commander::dispatchCommand(Commands::FLIP_TO_LEFT, CommandState::EXECUTE, true);
    EXPECT_EQ(b->spine()->needle()->currentIndex(), 1);
    EXPECT_FALSE(engine(*window).snapshotHolder());
    EXPECT_TRUE(window->container()->visible());
    EXPECT_FALSE(window->focused());
    driver.touchEnd(1, 400, 320);
    driver.advance(100);
    EXPECT_TRUE(waitFor([&] { return window->contentInited(); }));
    driver.advance(3000);
    EXPECT_TRUE(window->focused());
    EXPECT_EQ(view(*window), "[p1]");
    EXPECT_DOUBLE_EQ(window->zoom(), 0.766);
    EXPECT_NEAR(window->container()->x(), -306.4, 1e-9);
    EXPECT_DOUBLE_EQ(window->container()->y(), 0);
}

TEST_F(WindowGesturesTest, ScreenshotOfAZoomedSpread) {
    auto b = book(6, true);
    auto window = makeWindow();
    window->openBook(b, std::make_shared<ICover>(), 1, 2);
    EXPECT_TRUE(waitFor([&] { return viewLoaded(*window, lastFolder); }));
    driver.advance(ContentWindow::INIT_MOVE_DELAY_MS + 100);
    EXPECT_TRUE(waitFor([&] { return window->contentInited(); }));
    driver.advance(3000);
    ASSERT_EQ(view(*window), "[p1 p2]");
    EXPECT_DOUBLE_EQ(window->zoom(), 0.6388);
    // Spread about the window's centre to 0.9, then panned back a little.
    const double d = 200 * 0.9 / 0.6388;
    pinch(512, 384, d);
    driver.touchBegin(1, 700, 400);
    driver.touchMove(1, 640, 400);
    driver.touchEnd(1, 640, 400);
    driver.advance(100);
    EXPECT_NEAR(window->zoom(), 0.9, 1e-9);
    // The pinch's midpoint moved by half the spread; the spine stays in view.
    EXPECT_NEAR(window->container()->x(), (d - 200) / 2 - 60, 1e-9);

    const QImage image = driver.render();
    const QString dir = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(dir);
    const QString path = dir + "/zoomed-spread.png";
    ASSERT_TRUE(driver.savePng(path.toStdString()));
    std::cout << "screenshot: " << path.toStdString() << "\n";
    // The pages fill the window: no corner shows the white stage.
    for (auto [x, y] : {std::pair{2, 2}, {1021, 2}, {2, 765}, {1021, 765}})
        EXPECT_NE(image.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
}

} // namespace
