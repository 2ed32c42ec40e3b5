#pragma once

// A prepared tour of a book. No book has one yet.
class ITour {
public:
    virtual ~ITour() = default;
};
