#include "DisplayFixture.h"

#include "runtime/display/DropShadowFilter.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Shape.h"
#include "runtime/display/SimpleButton.h"

namespace rt::test {
namespace {

std::shared_ptr<Shape> square(Rgb color, double size = 10) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(color);
    s->graphics().drawRect(0, 0, size, size);
    return s;
}

class MovieClipTest : public DisplayFixture {
protected:
    // Three frames: a red square, a green one, and a drawn blue bar.
    std::shared_ptr<MovieClip> clip() {
        auto c = std::make_shared<MovieClip>();
        red = square(0xFF0000);
        green = square(0x00FF00);
        c->addFrame({{red}, nullptr});
        c->addFrame({{green}, nullptr});
        c->addFrame({{}, [](Graphics& g) {
                         g.beginFill(0x0000FF);
                         g.drawRect(0, 0, 30, 5);
                     }});
        return c;
    }
    std::shared_ptr<Shape> red, green;
};

TEST_F(MovieClipTest, PlaysOneFramePerEnterFrameAndWraps) {
    auto c = clip();
    EXPECT_EQ(c->totalFrames(), 3);
    EXPECT_EQ(c->currentFrame(), 1);
    EXPECT_EQ(c->getChildAt(0), red);
    Scheduler::instance().runFrame();
    EXPECT_EQ(c->currentFrame(), 2) << "plays off the stage too";
    EXPECT_EQ(c->numChildren(), 1);
    EXPECT_EQ(c->getChildAt(0), green);
    Scheduler::instance().runFrame();
    EXPECT_EQ(c->currentFrame(), 3);
    EXPECT_EQ(c->numChildren(), 0);
    EXPECT_NEAR(c->width(), 30, 1e-9);
    Scheduler::instance().runFrame();
    EXPECT_EQ(c->currentFrame(), 1);
    EXPECT_EQ(c->getChildAt(0), red);
    EXPECT_TRUE(c->graphics().isEmpty()) << "the drawn frame is gone";
}

TEST_F(MovieClipTest, StopGotoAndStep) {
    auto c = clip();
    c->stop();
    Scheduler::instance().runFrame();
    EXPECT_EQ(c->currentFrame(), 1);
    EXPECT_FALSE(c->isPlaying());
    c->gotoAndStop(3);
    EXPECT_EQ(c->currentFrame(), 3);
    c->nextFrame();
    EXPECT_EQ(c->currentFrame(), 3) << "no wrap";
    c->prevFrame();
    c->prevFrame();
    c->prevFrame();
    EXPECT_EQ(c->currentFrame(), 1);
    c->gotoAndStop(99);
    EXPECT_EQ(c->currentFrame(), 3);
    c->gotoAndPlay(2);
    EXPECT_TRUE(c->isPlaying());
    Scheduler::instance().runFrame();
    EXPECT_EQ(c->currentFrame(), 3);
    c->play();
    Scheduler::instance().runFrame();
    EXPECT_EQ(c->currentFrame(), 1);
}

TEST_F(MovieClipTest, CodeChildrenStayAboveTheFrames) {
    auto c = clip();
    c->stop();
    auto label = square(0x000000, 2);
    c->addChild(label);
    c->gotoAndStop(2);
    ASSERT_EQ(c->numChildren(), 2);
    EXPECT_EQ(c->getChildAt(0), green);
    EXPECT_EQ(c->getChildAt(1), label);
}

TEST_F(MovieClipTest, AOneFrameClipDoesNotListen) {
    auto c = std::make_shared<MovieClip>();
    c->addFrame({{square(0)}, nullptr});
    EXPECT_FALSE(c->hasEventListener(DisplayEvents::ENTER_FRAME));
    c->addFrame({{square(1)}, nullptr});
    EXPECT_TRUE(c->hasEventListener(DisplayEvents::ENTER_FRAME));
    c->stop();
    EXPECT_FALSE(c->hasEventListener(DisplayEvents::ENTER_FRAME));
}

class SimpleButtonTest : public DisplayFixture {};

TEST_F(SimpleButtonTest, ShowsItsStateAndHitsOnItsHitArea) {
    auto stage = makeStage(50, 50);
    auto hit = square(0, 20);
    hit->setPosition(-5, -5);
    auto button = std::make_shared<SimpleButton>(square(0xFF0000), square(0x00FF00), square(0x0000FF), hit);
    button->setPosition(10, 10);
    stage->addChild(button);
    EXPECT_TRUE(button->isInteractive());

    struct Case {
        ButtonState state;
        QRgb color;
    } cases[] = {{ButtonState::Up, 0xFFFF0000}, {ButtonState::Over, 0xFF00FF00}, {ButtonState::Down, 0xFF0000FF}};
    for (auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        stage->clearChanged();
        button->showState(c.state);
        EXPECT_EQ(button->state(), c.state);
        EXPECT_TRUE(near(stage->renderToImage().pixel(15, 15), c.color));
    }
    EXPECT_TRUE(stage->needsPaint());
    EXPECT_TRUE(button->hitTestPoint(7, 7, true)) << "the hit area reaches beyond the picture";
    EXPECT_FALSE(button->hitTestPoint(7, 7, false)) << "bounds are the picture's";
    EXPECT_NEAR(button->width(), 10, 1e-9);
    EXPECT_FALSE(button->hitTestPoint(30, 30, true));

    button->setEnabled(false);
    EXPECT_EQ(button->state(), ButtonState::Up);
}

TEST_F(SimpleButtonTest, AStateShowsItsShadowBeyondItsOwnBounds) {
    auto stage = makeStage(50, 50);
    auto down = square(0x0000FF);
    // Hard, red, 7 pixels right and down.
    down->setFilters({std::make_shared<DropShadowFilter>(10, 45, 0xFF0000, 1, 0, 0)});
    auto button = std::make_shared<SimpleButton>(square(0xFF0000), nullptr, down, square(0));
    button->setPosition(10, 10);
    stage->addChild(button);
    button->showState(ButtonState::Down);
    QImage image = stage->renderToImage();
    EXPECT_TRUE(near(image.pixel(15, 15), 0xFF0000FF));
    EXPECT_TRUE(near(image.pixel(25, 25), 0xFFFF0000)) << "the shadow, outside the state's 10 pixels";
}

} // namespace
} // namespace rt::test
