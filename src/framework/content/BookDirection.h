#pragma once

// A book's reading direction, as its metadata writes it.
class BookDirection {
public:
    BookDirection() = delete;

    static constexpr const char* LEFT_TO_RIGHT = "leftToRight";
    static constexpr const char* RIGHT_TO_LEFT = "rightToLeft";
};
