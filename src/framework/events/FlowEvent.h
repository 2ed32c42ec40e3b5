#pragma once

#include "runtime/core/Event.h"

#include <optional>
#include <string>

// A stage-wide request to the application flow for one of its steps
// (FlowStep), sent through globalEventDispatcher.
class FlowEvent : public rt::EventOf<FlowEvent> {
public:
    static constexpr const char* GOTO = "goto";

    explicit FlowEvent(std::string type, std::optional<std::string> step = std::nullopt, bool bubbles = false,
                       bool cancelable = false)
        : EventOf(std::move(type), bubbles, cancelable), step(std::move(step)) {}

    std::optional<std::string> step;
};
