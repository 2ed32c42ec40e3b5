#pragma once

// A cover of the bookshelf that a book is opened from. A content window only
// asks whether one was given: the opening then starts from the cover page.
class ICover {
public:
    virtual ~ICover() = default;
};
