#pragma once

#include "runtime/core/Event.h"

#include <string>

// A book cursor's moves and mode changes; listeners read the cursor itself.
class NeedleEvent : public rt::EventOf<NeedleEvent> {
public:
    static constexpr const char* BEFORE_MOVE = "beforeMove";
    static constexpr const char* AFTER_MOVE = "afterMove";
    static constexpr const char* CHANGE_PLAY_SIZE = "changeBlockSize";

    explicit NeedleEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : EventOf(std::move(type), bubbles, cancelable) {}
};
