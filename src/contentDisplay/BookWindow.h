#pragma once

#include "runtime/core/Scheduler.h"
#include "runtime/display/Sprite.h"

#include <memory>

class IBook;
class ICover;

// The reading screen's window while the page display does not exist yet:
// it opens and closes its book and announces what the flow and the covers
// rely on: ContentWindowEvent "open" at the end of openBook, "pageLoaded"
// on the next tick (its first view counts as in at once), and "close".
class BookWindow : public rt::Sprite {
public:
    static constexpr const char* CLOSE = "close";

    BookWindow();
    ~BookWindow() override;

    // None while closed.
    std::shared_ptr<IBook> book() const { return _book; }
    std::shared_ptr<ICover> cover() const { return _cover; }
    int initPageIndex() const { return _initPageIndex; }
    int blockSize() const { return _blockSize; }

    // A book already open here is closed first.
    void openBook(std::shared_ptr<IBook> book, std::shared_ptr<ICover> cover = nullptr, int initPageIndex = 1,
                  int blockSize = 2);
    // Closes the book (when one is open) and announces "close".
    void close();
    // Closes the book without a word; nothing is announced afterwards.
    void finalize();

private:
    void dropPending();

    std::shared_ptr<IBook> _book;
    std::shared_ptr<ICover> _cover;
    int _initPageIndex = 1;
    int _blockSize = 2;
    rt::Scheduler::TimeoutId _pageLoaded = 0;
    bool _finalized = false;
};
