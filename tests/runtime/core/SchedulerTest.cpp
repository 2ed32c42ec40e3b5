#include "runtime/core/EventDispatcher.h"
#include "runtime/core/Scheduler.h"
#include "runtime/core/Timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rt;

namespace {

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        sched().resetManual();
        sched().setFrameRate(60);
    }
    static Scheduler& sched() { return Scheduler::instance(); }
};

class Listener : public EventDispatcher {};

} // namespace

TEST_F(SchedulerTest, TimeoutsRunInTimeOrderAndCanBeCancelled) {
    std::vector<std::string> order;
    sched().setTimeout(30, [&] { order.push_back("30@" + std::to_string(sched().now())); });
    auto cancelled = sched().setTimeout(20, [&] { order.push_back("cancelled"); });
    sched().setTimeout(10, [&] {
        order.push_back("10@" + std::to_string(sched().now()));
        sched().setTimeout(5, [&] { order.push_back("15@" + std::to_string(sched().now())); });
    });
    sched().clearTimeout(cancelled);
    EXPECT_FALSE(sched().isPending(cancelled));
    sched().advance(100);
    EXPECT_EQ(order, (std::vector<std::string>{"10@10", "15@15", "30@30"}));
    EXPECT_EQ(sched().now(), 100);
}

TEST_F(SchedulerTest, TimerRepeatCountsAndCompletion) {
    struct Case {
        int repeat;
        std::int64_t span;
        int ticks;
        int completes;
    } cases[] = {{3, 1000, 3, 1}, {0, 1000, 10, 0}, {1, 50, 0, 0}, {1, 100, 1, 1}};
    for (auto& c : cases) {
        sched().resetManual();
        Timer t(100, c.repeat);
        int ticks = 0, completes = 0;
        t.addEventListener(TimerEvents::TIMER, {&t, "t"}, [&](Event&) { ++ticks; });
        t.addEventListener(TimerEvents::TIMER_COMPLETE, {&t, "c"}, [&](Event&) { ++completes; });
        t.start();
        sched().advance(c.span);
        EXPECT_EQ(ticks, c.ticks) << "repeat " << c.repeat << " span " << c.span;
        EXPECT_EQ(completes, c.completes) << "repeat " << c.repeat << " span " << c.span;
        EXPECT_EQ(t.currentCount(), c.ticks);
    }
}

TEST_F(SchedulerTest, TimerStopAndResetKeepOrClearTheCount) {
    Timer t(100, 0);
    t.start();
    sched().advance(250);
    EXPECT_EQ(t.currentCount(), 2);
    t.stop();
    sched().advance(500);
    EXPECT_EQ(t.currentCount(), 2);
    t.start();
    sched().advance(100);
    EXPECT_EQ(t.currentCount(), 3);
    t.reset();
    EXPECT_EQ(t.currentCount(), 0);
    EXPECT_FALSE(t.running());
}

TEST_F(SchedulerTest, FramesFollowTheSetRate) {
    auto l = std::make_shared<Listener>();
    int frames = 0;
    l->addEventListener("enterFrame", {l.get(), "f"}, [&](Event&) { ++frames; });
    sched().advance(1000);
    EXPECT_EQ(frames, 60);
    sched().setFrameRate(24);
    frames = 0;
    sched().advance(1000);
    EXPECT_EQ(frames, 24);
}

TEST_F(SchedulerTest, TickOrderAndRenderPassCoalescing) {
    auto l = std::make_shared<Listener>();
    std::vector<std::string> order;
    int renders = 0;
    l->addEventListener("enterFrame", {l.get(), "e"}, [&](Event&) { order.push_back("enterFrame"); });
    l->addEventListener("frameConstructed", {l.get(), "c"}, [&](Event&) { order.push_back("constructed"); });
    l->addEventListener("render", {l.get(), "r"}, [&](Event&) {
        order.push_back("render");
        // A request during the pass gives exactly one more pass, next tick.
        if (++renders == 1) sched().requestRender();
    });
    auto hook = sched().addPaintHook([&] { order.push_back("paint"); });
    sched().setTimeout(0, [&] { order.push_back("timeout"); });
    sched().requestRender();
    sched().requestRender();
    sched().runFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"timeout", "enterFrame", "constructed", "render", "paint"}));
    EXPECT_TRUE(sched().renderRequested());
    order.clear();
    sched().runFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"enterFrame", "constructed", "render", "paint"}));
    order.clear();
    sched().runFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"enterFrame", "constructed", "paint"}));
    EXPECT_EQ(renders, 2);
    sched().removePaintHook(hook);
}

TEST_F(SchedulerTest, FixedLocalDateFollowsTheManualClock) {
    QDateTime fixed(QDate(2026, 3, 1), QTime(9, 30));
    sched().setFixedLocalDateTime(fixed);
    sched().advance(1500);
    EXPECT_EQ(sched().localDateTime(), fixed.addMSecs(1500));
}
