#pragma once

// How the contents clips lay out: along one row (the strip) or in rows
// down the full height.
class PaperClipDirection {
public:
    PaperClipDirection() = delete;

    static constexpr const char* HORIZONTAL = "horizontal";
    static constexpr const char* VERTICAL = "vertical";
};
