/*
 * Drives the shared Scheduler by a manual clock and checks what runs at which time. advance()
 * moves the clock and runs the timeouts and frames that fall due on the way, while runFrame()
 * carries out a single frame. Timer and the frame events are tested on top of this, with counters
 * or string logs filled by the callbacks. The scheduler outlives each test, so the fixture resets
 * it before every one, and whatever a test hooks in by reference to its locals must not fire
 * later.
 */
#include "runtime/core/EventDispatcher.h"
#include "runtime/core/Scheduler.h"
#include "runtime/core/Timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace rt;

namespace {

class SchedulerTest : public ::testing::Test {
protected:
    // The instance carries its state from test to test. The rate is set here as well, since one
    // test leaves it at 24 and others count on 60 frames a second.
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
    // Registered first but due last, so the expected order can come from the due times alone.
    // Inside a callback now() gives the due time, 30, and not the 100 the clock is being moved to.
    sched().setTimeout(30, [&] { order.push_back("30@" + std::to_string(sched().now())); });
    auto cancelled = sched().setTimeout(20, [&] { order.push_back("cancelled"); });
    sched().setTimeout(10, [&] {
        order.push_back("10@" + std::to_string(sched().now()));
        // Set at 10 ms with a delay of 5, it is due at 15 and still runs within the same
        // advance(), ahead of the one at 30.
        sched().setTimeout(5, [&] { order.push_back("15@" + std::to_string(sched().now())); });
    });
    sched().clearTimeout(cancelled);
    EXPECT_FALSE(sched().isPending(cancelled));
    sched().advance(100);
    EXPECT_EQ(order, (std::vector<std::string>{"10@10", "15@15", "30@30"}));
    EXPECT_EQ(sched().now(), 100);
}

// With a delay of 100 ms, a repeat of 3 ticks at 100, 200 and 300 and then completes. A repeat of
// 0 has no end: ten ticks in 1000 ms and no completion. The last two cases mark the border, as 50
// ms bring nothing and a tick due at exactly 100 ms counts.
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

TEST_F(SchedulerTest, AZeroDelayTimeoutReArmedFromItsOwnTaskRunsAgainAtTheNextFrame) {
    int runs = 0;
    Scheduler::TimeoutId pending = 0;
    // The function refers to itself by reference to re-arm, so it must stay in scope for as long
    // as a run is pending.
    std::function<void()> task = [&] {
        // Endless if it ran within the same loop.
        if (++runs < 100000) pending = sched().setTimeout(0, task);
    };
    sched().setTimeout(0, task);
    sched().runFrame();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(sched().isPending(pending));
    sched().runFrame();
    EXPECT_EQ(runs, 2);
    // Timeouts due between frames leave it for the frame.
    int other = 0;
    // This timeout is due at 5 ms, before the first timed frame. Running it must not pull the
    // waiting zero-delay task along.
    sched().setTimeout(5, [&] { ++other; });
    sched().advance(5);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(runs, 2);
    sched().advance(12);
    EXPECT_EQ(runs, 3) << "the frame at 16.7 ms";
    // From 17 to 1017 ms, frames 2 to 61 fall due, the last at about 1016.7 ms. These 60 runs on
    // top of the 3 give 63.
    sched().advance(1000);
    EXPECT_EQ(runs, 63) << "one run a frame";
    // Each run stores the id of the timeout it has just set, so pending names the one still
    // waiting.
    sched().clearTimeout(pending);
    EXPECT_FALSE(sched().isPending(pending));
    sched().runFrame();
    EXPECT_EQ(runs, 63);
}

// The handler restarts the timer during its second and last tick, at 200 ms. The old run must then
// not announce its completion, and the new one does so once if it ticks at all. After a reset the
// count starts at 0 and two ticks follow; without one it stays at 2, so a single further tick ends
// the run.
TEST_F(SchedulerTest, ATimerRestartedInItsLastTickDoesNotCompleteTheFinishedRun) {
    struct Case {
        const char* restart;
        std::function<void(Timer&)> run;
        int ticksAfter;  // in the next 500 ms
    } cases[] = {
        {"reset and start", [](Timer& t) { t.reset(); t.start(); }, 2},
        {"stop and start", [](Timer& t) { t.stop(); t.start(); }, 1},
        {"start", [](Timer& t) { t.start(); }, 1},
        {"start and stop", [](Timer& t) { t.start(); t.stop(); }, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.restart);
        sched().resetManual();
        auto t = std::make_shared<Timer>(100, 2);
        int ticks = 0, completes = 0;
        bool restarted = false;
        t->addEventListener(TimerEvents::TIMER, {t.get(), "t"}, [&](Event&) {
            ++ticks;
            // The flag is needed for the reset case, where the count reaches 2 a second time at
            // 400 ms and would restart the timer again.
            if (t->currentCount() == 2 && !restarted) {
                restarted = true;
                c.run(*t);
            }
        });
        t->addEventListener(TimerEvents::TIMER_COMPLETE, {t.get(), "c"}, [&](Event&) { ++completes; });
        t->start();
        sched().advance(200);
        EXPECT_EQ(ticks, 2);
        EXPECT_EQ(completes, 0);
        sched().advance(500);
        EXPECT_EQ(ticks, 2 + c.ticksAfter);
        EXPECT_EQ(completes, c.ticksAfter > 0 ? 1 : 0) << "the new run completes once";
    }
}

TEST_F(SchedulerTest, TimerStopAndResetKeepOrClearTheCount) {
    Timer t(100, 0);
    t.start();
    // Ticks fall at 100 and 200 ms; the 50 ms left over do not count as one.
    sched().advance(250);
    EXPECT_EQ(t.currentCount(), 2);
    t.stop();
    sched().advance(500);
    EXPECT_EQ(t.currentCount(), 2);
    // Starting after a stop goes on from the kept count, 2 to 3, whereas reset() below clears it
    // and also stops the timer.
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
    // Cleared so that the next 1000 ms are counted alone, at the new rate.
    frames = 0;
    sched().advance(1000);
    EXPECT_EQ(frames, 24);
}

// Fixes the order within a tick: timeouts, enterFrame, frameConstructed, render, paint hooks. Two
// requests before the tick give one render pass. The third tick has no request left, so render is
// missing while the paint hook still runs.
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
    // The hook refers to a local vector and the scheduler lives on, so leaving it registered would
    // have later frames write to a dead object.
    sched().removePaintHook(hook);
}

// The fixed time is a starting point and not a frozen value: 1500 ms on the manual clock turn
// 9:30:00 into 9:30:01.5.
TEST_F(SchedulerTest, FixedLocalDateFollowsTheManualClock) {
    QDateTime fixed(QDate(2026, 3, 1), QTime(9, 30));
    sched().setFixedLocalDateTime(fixed);
    sched().advance(1500);
    EXPECT_EQ(sched().localDateTime(), fixed.addMSecs(1500));
}
