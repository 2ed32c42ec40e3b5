/*
 * Holds one open book at a time and announces its opening and closing. The page event comes from a
 * zero-delay timeout, which the next opening, close(), finalize() and the destructor cancel so
 * that it cannot speak for an earlier book.
 */
#include "contentDisplay/BookWindow.h"

#include "framework/content/IBook.h"
#include "framework/events/ContentWindowEvent.h"

BookWindow::BookWindow() = default;

BookWindow::~BookWindow() { dropPending(); }

void BookWindow::openBook(std::shared_ptr<IBook> book, std::shared_ptr<ICover> cover, int initPageIndex,
                          int blockSize) {
    if (_finalized || !book) return;
    dropPending();
    if (_book) _book->close();
    _book = std::move(book);
    _cover = std::move(cover);
    _initPageIndex = initPageIndex;
    _blockSize = blockSize;
    _book->open();
    // Keeps the window alive while listeners run, as one may drop the last reference.
    auto keep = shared_from_this();
    dispatchEvent(ContentWindowEvent(ContentWindowEvent::OPEN));
    std::weak_ptr<BookWindow> weak = std::static_pointer_cast<BookWindow>(keep);
    _pageLoaded = rt::Scheduler::instance().setTimeout(0, [weak] {
        auto window = weak.lock();
        if (!window) return;
        window->_pageLoaded = 0;
        // A listener of the open event may have closed the book before this timeout was even set.
        if (window->_book) window->dispatchEvent(ContentWindowEvent(ContentWindowEvent::PAGES_LOADED));
    });
}

void BookWindow::close() {
    if (_finalized) return;
    dropPending();
    if (_book) _book->close();
    _book.reset();
    _cover.reset();
    auto keep = shared_from_this();
    dispatchEvent(rt::Event(CLOSE));
}

void BookWindow::finalize() {
    if (_finalized) return;
    // Set first, so that calls coming back in while the book closes return at once.
    _finalized = true;
    dropPending();
    if (_book) _book->close();
    _book.reset();
    _cover.reset();
}

void BookWindow::dropPending() {
    if (_pageLoaded) rt::Scheduler::instance().clearTimeout(_pageLoaded);
    _pageLoaded = 0;
}
