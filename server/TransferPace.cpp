/*
 * Works out how much a paced reply may write at once and when its next write is due; stop() wakes
 * the waiting replies.
 */
#include "TransferPace.h"

#include <algorithm>

TransferPace::TransferPace(std::size_t bytesPerSecond) : _rate(bytesPerSecond) {}

std::size_t TransferPace::chunk(std::size_t largest) const
{
    if (!paced())
        return largest;
    // At 32768 bytes per second a chunk is 3276 bytes; the lower bound of 1 keeps rates below 10
    // moving.
    return std::clamp<std::size_t>(_rate / 10, 1, largest);
}

bool TransferPace::waitUntilDue(Clock::time_point start, std::size_t sent)
{
    std::unique_lock lock(_mutex);
    if (!paced())
        return !_stopping;
    // Counted from the start of the reply, so delays do not add up: 50000 bytes at 10000 per
    // second are due after 5 seconds.
    const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(static_cast<double>(sent) / static_cast<double>(_rate)));
    _stopped.wait_until(lock, due, [this] { return _stopping; });
    return !_stopping;
}

void TransferPace::stop()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _stopped.notify_all();
}
