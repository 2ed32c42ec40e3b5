#pragma once

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QElapsedTimer;

namespace rt {

// The event thread's clock. Everything timed (timeouts, timers, frames, the
// render pass) runs from here. In the application Qt's event loop drives it
// in real time; in tests the clock is manual and only advance()/runFrame()
// move it, while Qt's own events (network replies) are still processed.
class Scheduler {
public:
    using TimeoutId = std::uint64_t;
    using Task = std::function<void()>;

    static Scheduler& instance();

    // Milliseconds since the scheduler started (or since reset() in tests).
    std::int64_t now() const;

    // A zero delay asked for from a timeout's own task waits for the next
    // frame, so a task that re-arms itself cannot hold the loop.
    TimeoutId setTimeout(std::int64_t delayMs, Task task);
    void clearTimeout(TimeoutId id);
    bool isPending(TimeoutId id) const;

    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps);
    double frameInterval() const { return 1000.0 / frameRate_; }

    // Asks for a render pass before the next paint; many requests, one pass.
    // A request made during the pass schedules one more pass on the next tick.
    void requestRender();
    bool renderRequested() const { return renderRequested_; }

    // Called once per tick after the render pass (the host window paints).
    using PainterId = std::uint64_t;
    PainterId addPaintHook(Task hook);
    void removePaintHook(PainterId id);

    // The local date and time; tests can fix it.
    QDateTime localDateTime() const;
    void setFixedLocalDateTime(std::optional<QDateTime> fixed) { fixedDate_ = std::move(fixed); }

    // --- Manual mode (tests) ---
    // Resets to a fresh manual clock at 0, 60 frames a second, no pending work.
    void resetManual();
    bool isManual() const { return manual_; }
    // Runs every timeout and frame due within the next ms milliseconds, in
    // time order, and leaves the clock at now + ms.
    void advance(std::int64_t ms);
    // One tick at the current time: due timeouts, frame events, render, paint.
    void runFrame();
    // Only the render pass (when one was requested, or forced).
    void runRenderPass(bool force = false);
    // Processes pending Qt events (network replies) without moving the clock.
    void processQtEvents();

    // --- Real mode (application) ---
    void startRealTime();

private:
    Scheduler();
    void runDueTimeouts(std::int64_t upTo);
    void tick();
    void armRealTimer();
    std::optional<std::int64_t> nextTimeoutAt() const;

    // Keyed by (due time, id) so equal due times run in creation order.
    std::map<std::pair<std::int64_t, TimeoutId>, Task> timeouts_;
    std::map<TimeoutId, std::int64_t> dueOf_;
    // Zero-delay timeouts asked for while timeouts ran: due at the next tick.
    std::map<TimeoutId, Task> nextTick_;
    bool runningTimeouts_ = false;
    TimeoutId nextId_ = 1;

    bool manual_ = false;
    std::int64_t manualNow_ = 0;
    double frameRate_ = 60.0;
    double nextFrameAt_ = 0;
    bool renderRequested_ = false;
    bool inRenderPass_ = false;
    bool renderAgain_ = false;

    std::map<PainterId, Task> paintHooks_;
    PainterId nextPainterId_ = 1;

    std::optional<QDateTime> fixedDate_;
    std::unique_ptr<QElapsedTimer> elapsed_;
    QTimer* realTimer_ = nullptr;
    std::int64_t realOffset_ = 0;
};

} // namespace rt
