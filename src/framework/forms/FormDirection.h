#pragma once

// Where a bubble's body lies from the tip of its arrow.
class FormDirection {
public:
    FormDirection() = delete;

    // Above the tip: the arrow points down at the spot.
    static constexpr int UP = -1;
    // Below the tip: the arrow points up at the spot.
    static constexpr int DOWN = 1;
};
