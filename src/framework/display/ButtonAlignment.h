#pragma once

// Where a graphic button's graphics and hit area lie around its origin.
class ButtonAlignment {
public:
    ButtonAlignment() = delete;

    static constexpr const char* CENTER = "center";
    static constexpr const char* LEFT_TOP = "leftTop";
};
