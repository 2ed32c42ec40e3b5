#pragma once

// The direction of a page turn.
class SlideDirection {
public:
    SlideDirection() = delete;

    static constexpr int NEXT = 1;
    static constexpr int PREV = -1;
};
