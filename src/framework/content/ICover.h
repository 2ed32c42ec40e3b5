#pragma once

#include <memory>

class IBook;

namespace rt {
class Loader;
}

// A cover of the bookshelf that a book is opened from. A content window only
// asks whether one was given: the opening then starts from the cover page.
// The bookshelf's covers also give their picture and their book; a bare
// cover gives neither.
class ICover {
public:
    virtual ~ICover() = default;

    // The display loader that holds the cover image.
    virtual std::shared_ptr<rt::Loader> loader() const { return nullptr; }
    virtual std::shared_ptr<IBook> book() const { return nullptr; }
};
