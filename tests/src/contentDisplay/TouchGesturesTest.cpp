// Touch scripts on a window's tools: swipes, the closing gesture, pinches
// and pans, and switching the tools off in the middle of a gesture. A
// 1024 × 768 window shows one page of 800 × 1000 at the fit zoom 0.766
// (stage x 205.6 to 818.4); a sticker lies on the page at stage x 435 to 665,
// y 307 to 384, and the toolbar covers the stage from y 676 down.
#include "ToolFixture.h"

#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"

#include <cmath>
#include <limits>

using namespace tool_test;

namespace {

constexpr double kSame = std::numeric_limits<double>::quiet_NaN();

struct Script {
    const char* name;
    const char* steps;
    const char* heard;
    double scale = kSame; // after the script; NaN: the fit zoom
};

class TouchGesturesTest : public ToolFixture {
protected:
    void SetUp() override {
        build(1024, 768, 800, 1000);
        addSticker(300, -100, 300, 100);
        addToolbar(676);
    }
};

TEST_F(TouchGesturesTest, Scripts) {
    const Script scripts[] = {
        {"a swipe of 151 px within 599 ms turns forward", "d 1 600 200 m 1 520 200 +599 u 1 449 200",
         "changePosition flipToLeft"},
        {"one of exactly 150 px does not", "d 1 600 200 m 1 520 200 +100 u 1 450 200", "changePosition"},
        {"one that takes 600 ms does not", "d 1 600 200 +600 u 1 449 200", "changePosition"},
        {"a swipe to the right turns back", "d 1 300 200 +100 u 1 500 200", "changePosition flipToRight"},
        {"one lifting over the toolbar does not turn", "d 1 600 600 +100 u 1 400 700", "changePosition"},
        {"one from and to a sticker neither pans nor turns", "d 1 440 340 +100 u 1 640 340", ""},
        {"one from the page over a sticker turns: the page is a picture by then", "d 1 800 340 +100 u 1 600 340",
         "changePosition flipToLeft"},
        {"a quick pinch whose last finger lifts 200 px away turns",
         "d 1 400 300 d 2 600 300 m 2 700 300 u 2 700 300 +100 u 1 200 300", "changePosition flipToLeft", 1},
        {"three fingers pinched together within 999 ms close",
         "d 1 300 200 d 2 700 200 d 3 500 600 +999 u 1 490 400 u 2 510 400 u 3 500 420",
         "goto bookshelf changePosition"},
        {"within 1000 ms they do not",
         "d 1 300 200 d 2 700 200 d 3 500 600 +1000 u 1 490 400 u 2 510 400 u 3 500 420", "changePosition"},
        {"three fingers lifting as wide as they came down do not close",
         "d 1 300 200 d 2 700 200 d 3 500 600 +100 u 2 700 200 u 3 500 600 u 1 300 200", "changePosition"},
        {"a two-finger tap after a slow three-finger pinch does not close",
         "d 1 300 200 d 2 700 200 d 3 500 600 +1000 u 1 490 400 u 2 510 400 u 3 500 420 "
         "d 4 500 300 d 5 520 300 +10 u 5 510 300 u 4 505 300",
         "changePosition changePosition"},
        {"spreading stops at the maximum zoom", "d 1 400 300 d 2 600 300 m 2 1000 300 u 2 1000 300 u 1 400 300",
         "changePosition", 1},
        {"pinching stops at the fit zoom", "d 1 300 300 d 2 700 300 m 2 320 300 u 2 320 300 u 1 300 300",
         "changePosition", kSame},
        {"fingers on one spot change nothing", "d 1 500 300 d 2 500 300 m 2 700 300 u 2 700 300 u 1 500 300",
         "changePosition", kSame},
        {"a finger down before the tools came on is not followed",
         "off d 9 500 300 on d 1 520 300 m 9 800 300 u 9 800 300 u 1 530 300", "changePosition"},
    };
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.name);
        run(script.steps);
        EXPECT_EQ(take(), script.heard);
        EXPECT_EQ(engine()->touchCount(), 0);
        EXPECT_FALSE(engine()->snapshotHolder());
        EXPECT_TRUE(content->visible());
        EXPECT_DOUBLE_EQ(zoom()->zoom(), std::isnan(script.scale) ? 0.766 : script.scale);
        // Back to the fit view for the next script.
        zoom()->restore();
        settle();
        heard.clear();
    }
}

TEST_F(TouchGesturesTest, FingersDownShowOneBitmapOfThePagesInThePlaceOfTheContent) {
    run("d 1 500 200 d 2 520 200");
    auto holder = engine()->snapshotHolder();
    ASSERT_TRUE(holder);
    EXPECT_FALSE(content->visible());
    EXPECT_EQ(holder->parent(), manager.get());
    EXPECT_EQ(manager->getChildIndex(holder.get()), manager->numChildren() - 1);
    // The page alone, at its own size: the sticker on it is drawn in.
    EXPECT_EQ(engine()->snapshotBounds(), (rt::Rect{0, -500, 800, 1000}));
    ASSERT_EQ(holder->numChildren(), 1);
    auto bitmap = std::dynamic_pointer_cast<rt::Bitmap>(holder->getChildAt(0));
    ASSERT_TRUE(bitmap && bitmap->bitmapData());
    EXPECT_EQ(bitmap->bitmapData()->width(), 800);
    EXPECT_EQ(bitmap->bitmapData()->getPixel(10, 10), 0xC04040u);
    EXPECT_EQ(bitmap->bitmapData()->getPixel(310, 410), 0x40C040u);
    EXPECT_DOUBLE_EQ(holder->scaleX(), 0.766);
    // A spread's worth of spreading: the bitmap takes the scale, the content later.
    run("m 2 720 200");
    EXPECT_DOUBLE_EQ(holder->scaleX(), 1);
    EXPECT_DOUBLE_EQ(content->scaleX(), 0.766);
    run("u 2 720 200 u 1 500 200");
    EXPECT_TRUE(content->visible());
    EXPECT_DOUBLE_EQ(content->scaleX(), 1);
    EXPECT_EQ(take(), "changePosition");
}

TEST_F(TouchGesturesTest, SwitchingTheToolsOffMidGestureReleasesTheBitmapAndForgetsTheFingers) {
    run("d 1 400 300 d 2 600 300 m 2 700 300 m 1 350 250");
    auto holder = engine()->snapshotHolder();
    ASSERT_TRUE(holder);
    const double x = holder->x(), y = holder->y();
    run("off");
    EXPECT_FALSE(rt::InputDispatcher::touchMode());
    EXPECT_FALSE(engine()->snapshotHolder());
    EXPECT_EQ(holder->parent(), nullptr);
    EXPECT_TRUE(content->visible());
    EXPECT_DOUBLE_EQ(content->scaleX(), 1);
    EXPECT_DOUBLE_EQ(content->x(), x);
    EXPECT_DOUBLE_EQ(content->y(), y);
    EXPECT_EQ(take(), "changePosition");
    // The lifts come to no one; back on, the next swipe is a gesture of its own.
    run("m 1 100 250 u 1 100 250 u 2 700 300 on");
    EXPECT_EQ(take(), "");
    EXPECT_TRUE(rt::InputDispatcher::touchMode());
    zoom()->restore();
    settle();
    heard.clear();
    run("d 3 700 200 +50 u 3 400 200");
    EXPECT_EQ(take(), "changePosition flipToLeft");
}

TEST_F(TouchGesturesTest, ALiftDuringAnEasedMoveKeepsTheBitmapUntilTheMoveEnds) {
    zoom()->setZoom(1);
    settle();
    zoom()->restore();
    driver.runFrame();
    run("d 1 500 200 +10 u 1 500 200");
    ASSERT_TRUE(engine()->moving());
    auto holder = engine()->snapshotHolder();
    ASSERT_TRUE(holder);
    const double x = holder->x();
    settle();
    EXPECT_FALSE(engine()->snapshotHolder());
    EXPECT_TRUE(content->visible());
    EXPECT_DOUBLE_EQ(content->x(), x);
}

// A window of 1000 × 700 showing one page of 800 × 1000 at scale 1.28: the
// page is 1024 wide and 1280 high, so a pan keeps its origin between -524
// and -500 and between -290 and 290.
class PanClampTest : public ToolFixture {
protected:
    void SetUp() override {
        build(1000, 700, 800, 1000);
        engine()->scaleTo(1.28);
        content->setPosition(-512, 0);
    }
};

TEST_F(PanClampTest, APanStaysWithinThePageEdges) {
    struct Row {
        double dx, dy, x, y;
    };
    const Row rows[] = {
        {5, 0, -507, 0},   {100, 0, -500, 0},  {-5, 0, -517, 0},  {-100, 0, -524, 0},
        {0, 200, -512, 200}, {0, 400, -512, 290}, {0, -400, -512, -290}, {-40, -1000, -524, -290},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "by " << row.dx << ", " << row.dy);
        content->setPosition(-512, 0);
        driver.touchBegin(1, 500, 350);
        driver.touchMove(1, 500 + row.dx, 350 + row.dy);
        auto holder = engine()->snapshotHolder();
        ASSERT_TRUE(holder);
        EXPECT_NEAR(holder->x(), row.x, 1e-9);
        EXPECT_NEAR(holder->y(), row.y, 1e-9);
        driver.touchEnd(1, 500 + row.dx, 350 + row.dy);
        EXPECT_NEAR(content->x(), row.x, 1e-9);
        EXPECT_NEAR(content->y(), row.y, 1e-9);
        EXPECT_DOUBLE_EQ(content->scaleX(), 1.28);
        EXPECT_EQ(take(), "changePosition");
    }
}

TEST_F(PanClampTest, ContentThatFitsIsCentred) {
    // At 0.5 the page is 400 × 500: centred on both axes whatever the finger does.
    engine()->scaleTo(0.5);
    run("d 1 500 350 m 1 620 410");
    ASSERT_TRUE(engine()->snapshotHolder());
    EXPECT_DOUBLE_EQ(engine()->snapshotHolder()->x(), -200);
    EXPECT_DOUBLE_EQ(engine()->snapshotHolder()->y(), 0);
    run("u 1 620 410");
}

} // namespace

namespace {

TEST_F(TouchGesturesTest, AWindowSwitchedOffAfterAnotherCameOnLeavesThatOneItsFingers) {
    // The second window's tools come on as its book opens, then the first
    // loses the focus.
    auto otherContent = std::make_shared<ContentContainer>();
    otherContent->setPageSize(800, 1000);
    auto other = create<ToolManager>(otherContent, std::weak_ptr<IContentWindow>{});
    other->setPosition(512, 384);
    driver.stage().addChild(other);
    other->setSize(1024, 768);
    other->setEnabled(true);
    driver.runRenderPass();
    manager->setEnabled(false);
    EXPECT_TRUE(rt::InputDispatcher::touchMode());
    EXPECT_TRUE(other->zoomTool()->control()->enabled());
    run("d 1 700 200 +50 u 1 400 200");
    EXPECT_EQ(take(), "flipToLeft");
    other->setEnabled(false);
    EXPECT_FALSE(rt::InputDispatcher::touchMode());
    other->finalize();
}

} // namespace
