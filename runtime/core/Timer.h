#pragma once

#include "runtime/core/EventDispatcher.h"
#include "runtime/core/Scheduler.h"

namespace rt {

struct TimerEvents {
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";
};

// A repeating timer on the scheduler: "timer" each tick, "timerComplete"
// after the last of repeatCount ticks (0 repeats without end). A run
// restarted from its last tick's listeners does not complete.
class Timer : public EventDispatcher {
public:
    explicit Timer(double delayMs, int repeatCount = 0);
    ~Timer() override;

    double delay() const { return delay_; }
    void setDelay(double ms);
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int n) { repeatCount_ = n; }
    int currentCount() const { return currentCount_; }
    bool running() const { return pending_ != 0; }

    void start();
    void stop();
    // Stops and sets the count back to 0.
    void reset();

private:
    void schedule();
    void fire();

    double delay_;
    int repeatCount_;
    int currentCount_ = 0;
    Scheduler::TimeoutId pending_ = 0;
    // Counts starts, so a tick can tell its run was restarted meanwhile.
    std::uint64_t run_ = 0;
};

} // namespace rt
