#pragma once

// The states of a button; also the middle part of the names of the theme's
// button graphics ("button_" + status + "_" + id).
class ButtonStatus {
public:
    ButtonStatus() = delete;

    // At rest.
    static constexpr const char* NORMAL = "normal";
    // Pointer over the button, or released on it.
    static constexpr const char* OVER = "over";
    // Pressed, or a switched-on toggle.
    static constexpr const char* DOWN = "down";
};
