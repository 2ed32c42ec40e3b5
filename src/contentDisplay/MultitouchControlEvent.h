#pragma once

#include "runtime/core/Event.h"

#include <string>

// A swipe seen by the gesture engine: the direction the finger moved.
class MultitouchControlEvent : public rt::EventOf<MultitouchControlEvent> {
public:
    static constexpr const char* FLIP = "multitouchControlFlip";
    static constexpr int LEFT = -1;
    static constexpr int RIGHT = 1;

    explicit MultitouchControlEvent(std::string type, int direction, bool bubbles = false, bool cancelable = false)
        : EventOf(std::move(type), bubbles, cancelable), direction(direction) {}

    int direction;
};
