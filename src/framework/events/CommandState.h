#pragma once

// The state a command travels with: a one-shot request, a switch going on
// or off, or a vetoed request being withdrawn.
class CommandState {
public:
    CommandState() = delete;

    static constexpr const char* EXECUTE = "execute";
    static constexpr const char* STANDBY = "standby";
    static constexpr const char* REST = "rest";
    static constexpr const char* CANCEL = "cancel";
};
