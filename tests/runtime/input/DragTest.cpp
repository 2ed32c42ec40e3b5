#include "InputTestObjects.h"

#include "runtime/input/InputDispatcher.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/testing/TestDriver.h"

#include <gtest/gtest.h>

using namespace rt;
using namespace inputtest;

namespace {

class Drag : public ::testing::Test {
protected:
    Drag() {
        item->setPosition(10, 50);
        driver.stage().addChild(item);
    }
    TestDriver driver{400, 300};
    std::shared_ptr<Box> item = named<Box>("item", Rect{0, 0, 20, 20});
};

} // namespace

TEST_F(Drag, BoundsHoldTheObjectInsideTheBox) {
    struct Case {
        const char* what;
        std::optional<Rect> bounds;
        Point to;
        Point expected;
    } cases[] = {
        {"no bounds: keeps the grab offset", std::nullopt, {65, 10}, {60, 5}},
        {"zero-height box: y stays on the line", Rect{0, 50, 100, 0}, {65, 10}, {60, 50}},
        {"zero-height box, far right and below", Rect{0, 50, 100, 0}, {500, 300}, {100, 50}},
        {"zero-height box, far left", Rect{0, 50, 100, 0}, {-50, 80}, {0, 50}},
        {"zero-width box", Rect{30, 0, 0, 200}, {65, 10}, {30, 5}},
        {"box given with negative sizes", Rect{100, 200, -100, -150}, {500, 500}, {100, 200}},
        {"inside the box", Rect{0, 0, 300, 300}, {45, 75}, {40, 70}},
    };
    for (const auto& c : cases) {
        item->setPosition(10, 50);
        driver.pointerMove(15, 55);
        driver.pointerDown(15, 55);
        item->startDrag(false, c.bounds);
        driver.pointerMove(c.to.x, c.to.y);
        EXPECT_DOUBLE_EQ(item->x(), c.expected.x) << c.what;
        EXPECT_DOUBLE_EQ(item->y(), c.expected.y) << c.what;
        item->stopDrag();
        driver.pointerUp(c.to.x, c.to.y);
    }
}

TEST_F(Drag, LockCentreSnapsAtOnceAndFollows) {
    driver.pointerMove(30, 35);
    item->startDrag(true);
    EXPECT_DOUBLE_EQ(item->x(), 30);
    EXPECT_DOUBLE_EQ(item->y(), 35);
    driver.pointerMove(40, 45);
    EXPECT_DOUBLE_EQ(item->x(), 40);
    EXPECT_DOUBLE_EQ(item->y(), 45);
    item->stopDrag();
}

TEST_F(Drag, MovesInTheParentsSpaceBeforeTheMoveIsDispatched) {
    auto holder = named<Box>("holder");
    holder->setPosition(100, 0);
    holder->setScaleX(2);
    holder->setScaleY(2);
    driver.stage().addChild(holder);
    holder->addChild(item);
    item->setPosition(0, 0);
    double seenX = -1;
    driver.stage().addEventListener(MouseEvent::MOUSE_MOVE, ListenerId{this, "m"}, [&](Event&) { seenX = item->x(); });
    driver.pointerMove(110, 10);
    item->startDrag();
    driver.pointerMove(130, 10);
    EXPECT_DOUBLE_EQ(item->x(), 10); // 20 stage pixels are 10 in the scaled parent
    EXPECT_DOUBLE_EQ(seenX, 10);
    item->stopDrag();
}

TEST_F(Drag, OnlyStopDragEndsIt) {
    driver.pointerMove(15, 55);
    driver.pointerDown(15, 55);
    item->startDrag();
    driver.pointerUp(25, 55);
    driver.pointerMove(35, 55);
    EXPECT_DOUBLE_EQ(item->x(), 30);
    item->stopDrag();
    driver.pointerMove(100, 100);
    EXPECT_DOUBLE_EQ(item->x(), 30);
    EXPECT_EQ(driver.input().dragged(), nullptr);
}

TEST_F(Drag, ASecondDragStopsTheFirst) {
    auto other = named<Box>("other", Rect{0, 0, 10, 10});
    driver.stage().addChild(other);
    driver.pointerMove(0, 0);
    item->startDrag();
    other->startDrag();
    driver.pointerMove(5, 5);
    EXPECT_DOUBLE_EQ(item->x(), 10);
    EXPECT_DOUBLE_EQ(other->x(), 5);
    other->stopDrag();
}

TEST_F(Drag, DropTargetIsTheObjectUnderThePointerWithoutTheDraggedOne) {
    auto bin = named<Box>("bin");
    auto binPicture = named<RectShape>("RESOURCE_BIN", Rect{0, 0, 50, 50});
    bin->setPosition(200, 200);
    bin->addChild(binPicture);
    driver.stage().addChildAt(bin, 0);
    auto label = named<RectShape>("label", Rect{0, 0, 20, 20});
    item->addChild(label);

    driver.pointerMove(15, 55);
    driver.pointerDown(15, 55);
    item->startDrag();
    EXPECT_EQ(item->dropTarget(), nullptr);
    driver.pointerMove(215, 215);
    EXPECT_EQ(item->dropTarget(), binPicture);
    driver.pointerUp(215, 215);
    item->stopDrag();
    // Still known after the drag: the drop step reads it after stopping.
    EXPECT_EQ(item->dropTarget(), binPicture);
    EXPECT_EQ(bin->dropTarget(), nullptr);
}

TEST_F(Drag, DragContinuesAfterTheObjectLeavesTheStageAndStopDragStillEndsIt) {
    driver.pointerMove(15, 55);
    item->startDrag();
    driver.stage().removeChild(item);
    item->stopDrag();
    EXPECT_EQ(driver.input().dragged(), nullptr);
}
