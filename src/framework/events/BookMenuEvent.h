#pragma once

#include "runtime/core/Event.h"

#include <memory>

class IBook;
class ICover;

// The bookshelf screen asks for a book to be opened, with the cover it was
// tapped on.
class BookMenuEvent : public rt::EventOf<BookMenuEvent> {
public:
    static constexpr const char* BOOK_OPEN = "bookOpen";

    BookMenuEvent(std::string type, std::shared_ptr<IBook> book, std::shared_ptr<ICover> cover = nullptr,
                  bool bubbles = false, bool cancelable = false)
        : EventOf(std::move(type), bubbles, cancelable), book(std::move(book)), cover(std::move(cover)) {}

    std::shared_ptr<IBook> book;
    std::shared_ptr<ICover> cover;
};
