#pragma once

// How a command button sends its command.
class ButtonType {
public:
    ButtonType() = delete;

    // A switch: each click turns it on ("standby") or off ("rest").
    static constexpr const char* TOGGLE = "toggle";
    // Fires its command once per click ("execute").
    static constexpr const char* COMMON = "common";
};
