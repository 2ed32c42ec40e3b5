#pragma once

#include "framework/events/CommandState.h"
#include "runtime/core/Event.h"

#include <optional>
#include <string>

// A command on the command bus: its type is the command's name. A listener
// vetoes a cancelable command with preventDefault().
class CommandEvent : public rt::EventOf<CommandEvent> {
public:
    explicit CommandEvent(std::string command, bool bubbles = false, bool cancelable = false,
                          std::string state = CommandState::EXECUTE, std::optional<std::string> id = std::nullopt)
        : EventOf(std::move(command), bubbles, cancelable), state(std::move(state)), id(std::move(id)) {}

    std::string state;
    std::optional<std::string> id;
};
