/*
 * Chains one-shot scheduler timeouts into a repeating timer: each tick but the last books the next
 * one before listeners hear of it, and a nonzero pending_ is what counts as running.
 */
#include "runtime/core/Timer.h"

#include <algorithm>
#include <cmath>

namespace rt {

Timer::Timer(double delayMs, int repeatCount) : delay_(delayMs), repeatCount_(repeatCount) {}

Timer::~Timer() { stop(); }

void Timer::setDelay(double ms) {
    delay_ = ms;
    if (running()) {
        stop();
        start();
    }
}

void Timer::start() {
    if (running()) return;
    ++run_;
    schedule();
}

void Timer::stop() {
    if (pending_) Scheduler::instance().clearTimeout(pending_);
    pending_ = 0;
}

void Timer::reset() {
    stop();
    currentCount_ = 0;
}

void Timer::schedule() {
    // Whole milliseconds, at least 1: 0.4 gives 1 and 16.6 gives 17.
    auto ms = static_cast<std::int64_t>(std::max(1.0, std::round(delay_)));
    pending_ = Scheduler::instance().setTimeout(ms, [this] { fire(); });
}

void Timer::fire() {
    pending_ = 0;
    ++currentCount_;
    bool last = repeatCount_ > 0 && currentCount_ >= repeatCount_;
    // Booked before dispatching, so a listener's stop() or setDelay() acts on the next tick.
    if (!last) schedule();
    // Hold ourselves when shared: a listener may release the timer.
    auto hold = weak_from_this().lock();
    const std::uint64_t run = run_;
    dispatchEvent(Event(TimerEvents::TIMER));
    if (last && run == run_) dispatchEvent(Event(TimerEvents::TIMER_COMPLETE));
}

} // namespace rt
