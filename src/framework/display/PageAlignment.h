#pragma once

// Where a page's content lies against the page loader's origin.
class PageAlignment {
public:
    PageAlignment() = delete;

    // The page extends to the right of the origin.
    static constexpr const char* LEFT = "left";
    // The page's right edge lies on the origin.
    static constexpr const char* RIGHT = "right";
};
