#pragma once

#include "runtime/core/Event.h"

#include <string>

// The end of a page swap of the slide manager ("beforeFlip" is never sent).
class FlipEvent : public rt::EventOf<FlipEvent> {
public:
    static constexpr const char* BEFORE_FLIP = "beforeFlip";
    static constexpr const char* AFTER_FLIP = "afterFlip";

    explicit FlipEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : EventOf(std::move(type), bubbles, cancelable) {}
};
