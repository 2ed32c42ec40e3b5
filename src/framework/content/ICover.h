#pragma once

#include <memory>

class IBook;

namespace rt {
class Loader;
}

// The cover a book was opened from: the reader takes its picture and book.
class ICover {
public:
    virtual ~ICover() = default;

    // The display loader that holds the cover image.
    virtual std::shared_ptr<rt::Loader> loader() const = 0;
    virtual std::shared_ptr<IBook> book() const = 0;
};
