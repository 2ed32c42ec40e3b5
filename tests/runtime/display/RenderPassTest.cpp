/*
 * Drives the shared Scheduler by hand and counts events and paints to pin down what happens in a
 * frame. Requests for a render pass are made on the stage, and frames run through runFrame() or by
 * advancing the clock. The tests cover merging and repeating of requests, the order of events
 * within a tick, resize events, skipped paints and the frame rate. Paint hooks go through
 * onPaint(), which remembers their ids so that they are removed after the test.
 */
#include "DisplayFixture.h"

#include "runtime/display/Sprite.h"

#include <string>
#include <vector>

namespace rt::test {
namespace {

class RenderPassTest : public DisplayFixture {
protected:
    void TearDown() override {
        // Hooks capture a test's local variables by reference, so one left registered would run on
        // dead variables in a later frame.
        for (auto id : hooks_) Scheduler::instance().removePaintHook(id);
    }
    void onPaint(std::function<void()> f) { hooks_.push_back(Scheduler::instance().addPaintHook(std::move(f))); }
    // The listener keeps a reference to n, so the counter must outlive any dispatch to o. Its
    // address also serves as part of the listener's id, which sets counters for the same type
    // apart.
    void count(DisplayObject& o, const std::string& type, int& n) {
        o.addEventListener(type, ListenerId{&n, type}, [&n](Event&) { ++n; });
    }
    std::vector<Scheduler::PainterId> hooks_;
};

TEST_F(RenderPassTest, RequestsCoalesceIntoOnePass) {
    auto stage = makeStage();
    auto onStage = std::make_shared<Sprite>();
    // Never added to the stage, yet it is expected to hear the render event.
    auto loose = std::make_shared<Sprite>();
    stage->addChild(onStage);
    int seenOnStage = 0, seenLoose = 0;
    count(*onStage, DisplayEvents::RENDER, seenOnStage);
    count(*loose, DisplayEvents::RENDER, seenLoose);

    Scheduler::instance().runFrame();
    EXPECT_EQ(seenOnStage, 0) << "no pass without a request";
    stage->invalidate();
    stage->invalidate();
    stage->invalidate();
    Scheduler::instance().runFrame();
    EXPECT_EQ(seenOnStage, 1);
    EXPECT_EQ(seenLoose, 1) << "the pass reaches listeners outside the tree";
    // The request was used up by the frame before, so the count stays at 1.
    Scheduler::instance().runFrame();
    EXPECT_EQ(seenOnStage, 1);
}

TEST_F(RenderPassTest, ARequestDuringThePassGivesOneMorePassNextTick) {
    auto stage = makeStage();
    auto control = std::make_shared<Sprite>();
    stage->addChild(control);
    int passes = 0;
    control->addEventListener(DisplayEvents::RENDER, ListenerId{this, "again"}, [&](Event&) {
        // Only the first pass asks again. The counts after the three frames are therefore 1, 2 and
        // 2.
        if (++passes == 1) stage->invalidate();
    });
    stage->invalidate();
    Scheduler::instance().runFrame();
    EXPECT_EQ(passes, 1) << "not again within the same tick";
    Scheduler::instance().runFrame();
    EXPECT_EQ(passes, 2);
    Scheduler::instance().runFrame();
    EXPECT_EQ(passes, 2);
}

TEST_F(RenderPassTest, OrderWithinATick) {
    auto stage = makeStage();
    auto sprite = std::make_shared<Sprite>();
    stage->addChild(sprite);
    std::vector<std::string> order;
    // Each listener copies its own type pointer but shares the one order list, so the list shows
    // the order across event types.
    for (const char* type : {DisplayEvents::ENTER_FRAME, DisplayEvents::FRAME_CONSTRUCTED, DisplayEvents::RENDER,
                             DisplayEvents::EXIT_FRAME})
        sprite->addEventListener(type, ListenerId{this, type}, [&order, type](Event&) { order.push_back(type); });
    onPaint([&] { order.push_back("paint"); });
    // Gets the first frame out of the way; what it recorded is cleared so that only the next tick
    // is compared.
    Scheduler::instance().advance(20); // the first frame is at 17 ms
    order.clear();

    // The request is made inside the timeout, which runs before the frame, so the render event
    // still falls into the same tick.
    Scheduler::instance().setTimeout(0, [&] {
        order.push_back("timeout");
        stage->invalidate();
    });
    // Moves the clock from 20 to 37 ms. The expected list has each entry once, so exactly one
    // frame must fall in that span.
    Scheduler::instance().advance(17);
    EXPECT_EQ(order, (std::vector<std::string>{"timeout", "enterFrame", "frameConstructed", "render", "exitFrame",
                                               "paint"}));
}

TEST_F(RenderPassTest, FirstSizeIsAnnouncedAtTheFirstFrame) {
    auto stage = std::make_shared<Stage>();
    int resizes = 0;
    count(*stage, DisplayEvents::RESIZE, resizes);
    // Two sizes before the first frame give a single event, and the later size, 640x480, is the
    // one kept.
    stage->setStageSize(320, 240);
    stage->setStageSize(640, 480);
    EXPECT_EQ(resizes, 0);
    Scheduler::instance().runFrame();
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(stage->stageWidth(), 640);
    Scheduler::instance().runFrame();
    EXPECT_EQ(resizes, 1);
    stage->setStageSize(800, 600);
    EXPECT_EQ(resizes, 2) << "later changes at once";
    // Setting the size it already has must not send another event.
    stage->setStageSize(800, 600);
    EXPECT_EQ(resizes, 2);
    EXPECT_EQ(stage->width(), 800);
    EXPECT_EQ(stage->height(), 600);
}

TEST_F(RenderPassTest, PaintOnlyWhenSomethingChanged) {
    auto stage = makeStage();
    auto sprite = std::make_shared<Sprite>();
    stage->addChild(sprite);
    int paints = 0;
    // Acts as a painter: it skips the frame when nothing changed and clears the mark after
    // painting. Without clearChanged() the next frame could not tell old changes from new ones.
    onPaint([&] {
        if (!stage->needsPaint()) return;
        ++paints;
        stage->clearChanged();
    });
    Scheduler::instance().runFrame();
    EXPECT_EQ(paints, 1);
    Scheduler::instance().runFrame();
    EXPECT_EQ(paints, 1);
    // Drawing in a child must reach the stage's own mark, because the hook asks only the stage.
    sprite->graphics().beginFill(0);
    sprite->graphics().drawRect(0, 0, 5, 5);
    Scheduler::instance().runFrame();
    EXPECT_EQ(paints, 2);
    stage->setColor(0x000000);
    Scheduler::instance().runFrame();
    EXPECT_EQ(paints, 3);
}

TEST_F(RenderPassTest, StageFrameRateIsTheSchedulers) {
    auto stage = makeStage();
    stage->setFrameRate(30);
    EXPECT_EQ(Scheduler::instance().frameRate(), 30);
    EXPECT_EQ(stage->frameRate(), 30);
    int frames = 0;
    count(*stage, DisplayEvents::ENTER_FRAME, frames);
    // A frame at 30 per second lasts 33.3 ms. A step rounded up to 34 ms would fit only 29 frames
    // into the second, so the count also checks that rounding does not add up.
    Scheduler::instance().advance(1000);
    EXPECT_EQ(frames, 30);
    // The rate lives in the Scheduler, not in this stage, so it is set back for whatever runs
    // next.
    stage->setFrameRate(60);
}

} // namespace
} // namespace rt::test
