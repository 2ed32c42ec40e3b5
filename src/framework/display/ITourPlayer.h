#pragma once

// The automatic tour of a window: each next() zooms to the next stop of
// the book (the window's tool "tour").
class ITourPlayer {
public:
    virtual ~ITourPlayer() = default;
    // Stops of a prepared tour, and the current one.
    virtual unsigned orderCount() const = 0;
    virtual unsigned order() const = 0;
    virtual void reset() = 0;
    virtual void prev() = 0;
    virtual void next() = 0;
};
