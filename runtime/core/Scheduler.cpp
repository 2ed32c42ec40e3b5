/*
 * Runs timeouts, frame events, the render pass and paint hooks from one clock, which is either
 * stepped by hand or follows elapsed real time. Both modes share tick(), which runs due timeouts
 * first, then broadcasts the frame events around the render pass and ends with the paint hooks.
 * Between frames, runDueTimeouts() alone serves timeouts that fall due. A pending timeout sits
 * either in nextTick_ or in both timeouts_ and dueOf_, and those two must change together.
 */
#include "runtime/core/Scheduler.h"

#include "runtime/core/EventDispatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace rt {

Scheduler& Scheduler::instance() {
    static Scheduler scheduler;
    return scheduler;
}

Scheduler::Scheduler() : elapsed_(std::make_unique<QElapsedTimer>()) { elapsed_->start(); }

std::int64_t Scheduler::now() const { return manual_ ? manualNow_ : elapsed_->elapsed() + realOffset_; }

Scheduler::TimeoutId Scheduler::setTimeout(std::int64_t delayMs, Task task) {
    TimeoutId id = nextId_++;
    // With a due time of now, the task could be picked up again by the loop in runDueTimeouts()
    // that is still running.
    if (runningTimeouts_ && delayMs <= 0) {
        nextTick_.emplace(id, std::move(task));
        return id;
    }
    std::int64_t due = now() + std::max<std::int64_t>(0, delayMs);
    timeouts_.emplace(std::make_pair(due, id), std::move(task));
    dueOf_[id] = due;
    // The new timeout may be due before the moment the timer is set for.
    if (!manual_) armRealTimer();
    return id;
}

void Scheduler::clearTimeout(TimeoutId id) {
    nextTick_.erase(id);
    auto it = dueOf_.find(id);
    if (it == dueOf_.end()) return;
    timeouts_.erase({it->second, id});
    dueOf_.erase(it);
}

bool Scheduler::isPending(TimeoutId id) const { return dueOf_.count(id) != 0 || nextTick_.count(id) != 0; }

void Scheduler::setFrameRate(double fps) {
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(fps > 0)) return;
    frameRate_ = fps;
    nextFrameAt_ = static_cast<double>(now()) + frameInterval();
}

void Scheduler::requestRender() {
    if (inRenderPass_) {
        renderAgain_ = true;
        return;
    }
    renderRequested_ = true;
}

Scheduler::PainterId Scheduler::addPaintHook(Task hook) {
    PainterId id = nextPainterId_++;
    paintHooks_.emplace(id, std::move(hook));
    return id;
}

void Scheduler::removePaintHook(PainterId id) { paintHooks_.erase(id); }

QDateTime Scheduler::localDateTime() const {
    // In manual mode a fixed date moves with the clock: fixed at 12:00:00, it reads 12:00:02 after
    // advance(2000).
    if (fixedDate_) return fixedDate_->addMSecs(manual_ ? manualNow_ : 0);
    return QDateTime::currentDateTime();
}

std::optional<std::int64_t> Scheduler::nextTimeoutAt() const {
    if (timeouts_.empty()) return std::nullopt;
    return timeouts_.begin()->first.first;
}

void Scheduler::runDueTimeouts(std::int64_t upTo) {
    // Restores the earlier value on exit, even by exception, so a nested run does not clear the
    // flag for the outer one.
    struct Running {
        bool& flag;
        bool was = flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = was; }
    } running(runningTimeouts_);
    // One at a time: a task may add or cancel others.
    while (!timeouts_.empty() && timeouts_.begin()->first.first <= upTo) {
        auto it = timeouts_.begin();
        TimeoutId id = it->first.second;
        // The task leaves both maps before it runs, so its own id is no longer pending and it may
        // freely set or clear timeouts.
        Task task = std::move(it->second);
        timeouts_.erase(it);
        dueOf_.erase(id);
        task();
    }
}

void Scheduler::runRenderPass(bool force) {
    if (!renderRequested_ && !force) return;
    renderRequested_ = false;
    inRenderPass_ = true;
    EventDispatcher::broadcast(Event("render"));
    inRenderPass_ = false;
    if (renderAgain_) {
        renderAgain_ = false;
        renderRequested_ = true;
    }
}

void Scheduler::tick() {
    EventDispatcher::releaseGoneWeakListeners();
    const std::int64_t t = now();
    // Parked tasks become due at t under their old ids, so at t = 100 a timeout due at 90 still
    // runs before them.
    for (auto& [id, task] : nextTick_) {
        timeouts_.emplace(std::make_pair(t, id), std::move(task));
        dueOf_[id] = t;
    }
    nextTick_.clear();
    runDueTimeouts(t);
    EventDispatcher::broadcast(Event("enterFrame"));
    EventDispatcher::broadcast(Event("frameConstructed"));
    runRenderPass();
    EventDispatcher::broadcast(Event("exitFrame"));
    // Iterates a copy because hooks may add or remove hooks; one removed meanwhile is skipped, one
    // added waits for the next tick.
    auto hooks = paintHooks_;
    for (auto& [id, hook] : hooks)
        if (paintHooks_.count(id)) hook();
}

void Scheduler::runFrame() {
    processQtEvents();
    tick();
    nextFrameAt_ = static_cast<double>(now()) + frameInterval();
}

// Paint hooks survive the reset and ids keep counting, so an id from before cannot match a later
// timeout.
void Scheduler::resetManual() {
    manual_ = true;
    manualNow_ = 0;
    timeouts_.clear();
    dueOf_.clear();
    nextTick_.clear();
    runningTimeouts_ = false;
    renderRequested_ = renderAgain_ = inRenderPass_ = false;
    frameRate_ = 60.0;
    nextFrameAt_ = frameInterval();
    fixedDate_.reset();
    if (realTimer_) realTimer_->stop();
}

void Scheduler::advance(std::int64_t ms) {
    const std::int64_t target = manualNow_ + std::max<std::int64_t>(0, ms);
    for (;;) {
        processQtEvents();
        auto nextTimeout = nextTimeoutAt();
        // Rounds up to whole milliseconds: at 60 frames a second, frames fall at 17, 34 and 50.
        // The small subtraction keeps a rounding error just above 50 from giving 51.
        auto nextFrame = static_cast<std::int64_t>(std::ceil(nextFrameAt_ - 1e-9));
        std::int64_t next = nextTimeout ? std::min(*nextTimeout, nextFrame) : nextFrame;
        if (next > target) break;
        manualNow_ = std::max(manualNow_, next);
        if (nextFrame <= manualNow_) {
            // Moved on before tick(), so a frame rate set by a listener keeps the frame time it
            // computes.
            nextFrameAt_ += frameInterval();
            tick();
        } else {
            runDueTimeouts(manualNow_);
        }
    }
    manualNow_ = target;
}

void Scheduler::processQtEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Scheduler::startRealTime() {
    // Lets now() carry on from the manual time: manual 500 with 2000 elapsed gives an offset of
    // -1500.
    if (manual_) realOffset_ = manualNow_ - elapsed_->elapsed();
    manual_ = false;
    if (!realTimer_) {
        realTimer_ = new QTimer(QCoreApplication::instance());
        realTimer_->setSingleShot(true);
        realTimer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(realTimer_, &QTimer::timeout, [this] {
            std::int64_t t = now();
            // Accepts a frame up to a millisecond early, as armRealTimer() cuts off fractions: for
            // a frame at 16.67, a wake at 15 already ticks.
            if (t + 1 >= static_cast<std::int64_t>(nextFrameAt_)) {
                tick();
                // Skip missed frames instead of bursting to catch up.
                nextFrameAt_ = std::max(nextFrameAt_ + frameInterval(), static_cast<double>(now()) + 1.0);
            } else {
                runDueTimeouts(t);
            }
            armRealTimer();
        });
    }
    nextFrameAt_ = static_cast<double>(now()) + frameInterval();
    armRealTimer();
}

// Sleeps until the next frame or the earliest timeout, whichever is first; overdue work gives a
// wait of 0. The timer is single-shot, so its handler must call this again after each wake.
void Scheduler::armRealTimer() {
    if (manual_ || !realTimer_) return;
    double next = nextFrameAt_;
    if (auto t = nextTimeoutAt()) next = std::min(next, static_cast<double>(*t));
    auto wait = static_cast<int>(std::max(0.0, next - static_cast<double>(now())));
    realTimer_->start(wait);
}

} // namespace rt
