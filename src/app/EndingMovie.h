#pragma once

#include "app/FlowMovie.h"
#include "runtime/core/Scheduler.h"

#include <cstdint>

// The flow's ending: at its second frame it waits for a press anywhere on
// the stage, a key press or WAIT_MS, and ends at the first of the three.
class EndingMovie : public FlowMovie {
public:
    static constexpr const char* NAME = "EndingMovie";
    static constexpr const char* FILE_STEM = "ending";
    static constexpr std::int64_t WAIT_MS = 5000;

    ~EndingMovie() override;

    bool waiting() const { return _waiting; }

protected:
    void _onSecondFrame() override;
    void _stopWaiting() override;

private:
    void handlerAnything(rt::Event& event);

    bool _waiting = false;
    rt::Scheduler::TimeoutId _timer = 0;
};
