#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

// Holds replies to a byte rate, so that a reader on the same machine sees its
// pages load the way they would over a slow network. Each reply keeps its own
// pace; a wait lasts one chunk's worth of time at most and ends at once when
// the server stops.
class TransferPace {
public:
    using Clock = std::chrono::steady_clock;

    // bytesPerSecond 0: no pacing.
    explicit TransferPace(std::size_t bytesPerSecond);

    bool paced() const { return _rate > 0; }
    // How much one write of a paced reply holds: about a tenth of a second's worth.
    std::size_t chunk(std::size_t largest) const;
    // Waits until `sent` bytes are due since `start`; false once the server stops.
    bool waitUntilDue(Clock::time_point start, std::size_t sent);
    void stop();

private:
    const std::size_t _rate;
    std::mutex _mutex;
    std::condition_variable _stopped;
    bool _stopping = false;
};
