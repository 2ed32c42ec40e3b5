/*
 * Checks which part of the window is painted again: all of it on the first show and after a
 * resize, but only the surroundings of the old and new place when an object moves. A HostWindow
 * subclass records the region of each paint event before passing it on. The test waits until the
 * stage has no paint pending before it judges the record, and clears the record between steps.
 */
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/host/HostWindow.h"
#include "runtime/testing/TestDriver.h"

#include <QPaintEvent>

#include <gtest/gtest.h>

#include <vector>

using namespace rt;

namespace {

// Remembers the part of the window each paint was asked for.
class RecordingWindow : public HostWindow {
public:
    std::vector<QRegion> painted;

protected:
    void paintEvent(QPaintEvent* e) override {
        painted.push_back(e->region());
        HostWindow::paintEvent(e);
    }
};

std::shared_ptr<Sprite> square(double x, double y) {
    auto s = std::make_shared<Sprite>();
    s->graphics().beginFill(0x00AA00);
    s->graphics().drawRect(0, 0, 20, 20);
    s->setPosition(x, y);
    return s;
}

TEST(HostWindowRepaint, AChangePaintsWhereTheObjectWasAndIsAndAResizePaintsAll) {
    TestDriver driver;
    auto stage = std::make_shared<Stage>();
    auto moving = square(10, 10);
    stage->addChild(square(150, 80));
    stage->addChild(moving);
    RecordingWindow window;
    window.resize(240, 160);
    window.setStage(stage);
    window.show();
    ASSERT_TRUE(driver.waitUntil([&] { return window.isExposed() && !window.painted.empty(); }, 2000));
    ASSERT_TRUE(driver.waitUntil([&] { return !stage->needsPaint(); }, 2000));
    EXPECT_EQ(window.painted.front().boundingRect(), QRect(0, 0, 240, 160)) << "the first show paints all";

    // Qt paints a window whole once more after showing it, whatever it is
    // asked for.
    moving->setY(11);
    // This move uses up that whole repaint, so that the next one can show a partial one.
    driver.runFrame();
    ASSERT_TRUE(driver.waitUntil([&] { return window.painted.size() > 1 && !stage->needsPaint(); }, 2000));

    window.painted.clear();
    moving->setX(40);
    driver.runFrame();
    ASSERT_TRUE(driver.waitUntil([&] { return !window.painted.empty() && !stage->needsPaint(); }, 2000));
    QRegion all;
    // One change may arrive as several paints, so their regions are joined before the check.
    for (const QRegion& r : window.painted) all += r;
    // Old place 10..30, new 40..60, a couple of pixels of edge around.
    EXPECT_TRUE(all.boundingRect().contains(QRect(10, 11, 50, 20)));
    // The square that stays at 150, 80 lies outside this rectangle, so repainting it as well would
    // fail here.
    EXPECT_TRUE(QRect(5, 5, 60, 30).contains(all.boundingRect())) << "only where it was and is";

    window.painted.clear();
    window.resize(300, 200);
    ASSERT_TRUE(driver.waitUntil([&] { return stage->stageWidth() == 300 && !window.painted.empty(); }, 2000));
    ASSERT_TRUE(driver.waitUntil([&] { return !stage->needsPaint(); }, 2000));
    QRegion afterResize;
    for (const QRegion& r : window.painted) afterResize += r;
    EXPECT_EQ(afterResize.boundingRect(), QRect(0, 0, 300, 200));
}

} // namespace
