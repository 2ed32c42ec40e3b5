#pragma once

#include "runtime/core/Event.h"

#include <string>

// A paper entering ("highlight") or leaving ("de-highlight") its cursor's view.
class PaperEvent : public rt::EventOf<PaperEvent> {
public:
    static constexpr const char* HIGHLIGHT = "highlight";
    static constexpr const char* DE_HIGHLIGHT = "de-highlight";

    explicit PaperEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : EventOf(std::move(type), bubbles, cancelable) {}
};
