/*
 * Shows the page thumbnails and the bookmarks of the open book, one list at a time. openBook takes
 * the previous book's two views off and fetches the new book's from two caches under a common key,
 * creating them when missing. Clicks in either view come back here as events and hide it, while
 * the add-bookmark command arrives through the commander. Views are reused between books, so their
 * listeners are attached on each opening and removed on each change.
 */
#include "app/PageView.h"

#include "app/commander.h"
#include "display/Bookmark.h"
#include "display/BookmarkView.h"
#include "display/PagesViewMode.h"
#include "display/ThumbnailView.h"
#include "framework/content/IBook.h"
#include "framework/content/IBookMetadata.h"
#include "framework/core/create.h"
#include "framework/display/IContentWindow.h"
#include "framework/events/BookmarkEvent.h"
#include "framework/events/ClipEvent.h"
#include "framework/events/CommandEvent.h"
#include "framework/events/Commands.h"

namespace {

// A book's key in the caches: its ISBN, else its folder.
std::string keyOf(const IBook& book) {
    // Both the metadata and the ISBN in it may be absent; either way the folder serves as key.
    auto metadata = book.metadata();
    auto isbn = metadata ? metadata->ISBN() : std::nullopt;
    return isbn ? *isbn : book.dir();
}

} // namespace

PageView::PageView() : _viewMode(PagesViewMode::THUMBNAIL) {}

PageView::~PageView() = default;

void PageView::_configListeners() {
    UIObject::_configListeners();
    // Paired with the removal in _clearListeners, which undoes the steps in reverse order.
    commander::addCommandListener(Commands::BOOKMARK_ADD, this, &PageView::handlerBookmarkAdd);
}

void PageView::_clearListeners() {
    commander::removeCommandListener(Commands::BOOKMARK_ADD, this, &PageView::handlerBookmarkAdd);
    UIObject::_clearListeners();
}

// --- Opening a book ---

void PageView::openBook(const std::shared_ptr<IBook>& book, const std::shared_ptr<IContentWindow>& window) {
    if (!book || finalized()) return;
    // Opening the same book again keeps both views and their visibility; only the bookmark view is
    // given the possibly different window.
    if (book == _book) {
        if (_bookmarkView) _bookmarkView->setWindow(window);
        return;
    }
    const std::string key = keyOf(*book);
    // Set before render, since _arrange does nothing while there is no book.
    _book = book;
    _putThumbnailView(book, key);
    _putBookmarkView(book, window, key);
    render();
}

void PageView::_putThumbnailView(const std::shared_ptr<IBook>& book, const std::string& key) {
    // The old view is detached while the member still points to it; afterwards only the cache may
    // know it.
    _takeOff(_thumbnailView.get());
    _thumbnailView = std::dynamic_pointer_cast<ThumbnailView>(_thumbnailViews.getItem(key));
    if (!_thumbnailView) {
        _thumbnailView = create<ThumbnailView>(book);
        // A new view starts hidden, so opening a book does not bring up a list by itself.
        _thumbnailView->hide();
        _thumbnailViews.addItem(_thumbnailView, key);
    }
    auto self = std::dynamic_pointer_cast<PageView>(shared_from_this());
    // Needed for cached views too, because _takeOff removed this object's listeners when they were
    // last replaced.
    _thumbnailView->addWeakEventListener(ClipEvent::THUMBNAIL_CLICK, self, &PageView::handlerThumbnailClick);
    addChild(_thumbnailView);
}

void PageView::_putBookmarkView(const std::shared_ptr<IBook>& book, const std::shared_ptr<IContentWindow>& window,
                                const std::string& key) {
    _takeOff(_bookmarkView.get());
    _bookmarkView = std::dynamic_pointer_cast<BookmarkView>(_bookmarkViews.getItem(key));
    if (!_bookmarkView) {
        _bookmarkView = create<BookmarkView>(book, window);
        _bookmarkView->hide();
        _bookmarkViews.addItem(_bookmarkView, key);
    }
    // A view from the cache may still hold the window of an earlier opening.
    _bookmarkView->setWindow(window);
    auto self = std::dynamic_pointer_cast<PageView>(shared_from_this());
    _bookmarkView->addWeakEventListener(BookmarkEvent::BOOKMARK_CLICK, self, &PageView::handlerBookmarkApplied);
    addChild(_bookmarkView);
}

// The view no longer reaches this one, and leaves it when shown here; the
// caches decide whether it is released.
void PageView::_takeOff(UForm* view) {
    if (!view) return;
    view->removeListenersOf(this);
    if (view->parent() == this) removeChild(view);
}

// --- Layout ---

// The toolbar stands at the bottom: both views grow upward from here.
void PageView::_arrange() {
    if (!_book) return;
    // Heights are negative because y counts upward from the toolbar's bottom: with _h at 600 the
    // last argument is -600.
    if (_thumbnailView) _thumbnailView->setSizes(_w, -SIMPLE_HEIGHT, -_h);
    if (_bookmarkView) _bookmarkView->setSizes(_w, -SIMPLE_HEIGHT, -_h);
}

void PageView::setCacheCount(int count) {
    // Both caches get the same limit, as each book puts one view into each.
    _thumbnailViews.setSize(count);
    _bookmarkViews.setSize(count);
}

// --- Showing and hiding ---

void PageView::_toFront() {
    // The last index is drawn on top: among 5 siblings this view moves to index 4. Without a
    // parent there is nothing to reorder.
    if (auto* layer = parent()) layer->setChildIndex(self(), layer->numChildren() - 1);
}

void PageView::showPages() {
    // Before a first book there is no view, and the request is dropped without touching the
    // bookmark list.
    if (!_thumbnailView) return;
    _toFront();
    _thumbnailView->show();
    if (_bookmarkView) _bookmarkView->hide();
}

void PageView::showBookmark() {
    if (!_bookmarkView) return;
    _toFront();
    _bookmarkView->show();
    if (_thumbnailView) _thumbnailView->hide();
}

void PageView::hidePages() {
    if (_thumbnailView) _thumbnailView->hide();
}

void PageView::hideBookmark() {
    if (_bookmarkView) _bookmarkView->hide();
}

void PageView::togglePageList() {
    // Decided by the view's actual visibility, so it stays right after a click in the list or the
    // other list has hidden it.
    if (isPagesVisible()) hidePages();
    else showPages();
}

void PageView::toggleBookmark() {
    if (isBookmarkVisible()) hideBookmark();
    else showBookmark();
}

bool PageView::isPagesVisible() const { return _thumbnailView && _thumbnailView->visible(); }

bool PageView::isBookmarkVisible() const { return _bookmarkView && _bookmarkView->visible(); }

void PageView::handlerThumbnailClick(rt::Event&) { hidePages(); }

void PageView::handlerBookmarkApplied(rt::Event&) { hideBookmark(); }

// --- Adding a bookmark ---

void PageView::handlerBookmarkAdd(CommandEvent&) {
    if (!_bookmarkView || finalized()) return;
    auto window = _bookmarkView->window();
    // Nothing to remember before the window has shown its first view.
    if (!window || window->book() != _book || !window->visibleArea()) return;
    auto tile = _bookmarkView->addBookmark();
    // When no tile was made, the lists stay as they are.
    if (!tile) return;
    // Shown first so that the tile is on screen when its editing starts.
    showBookmark();
    tile->edit();
}

// --- Release ---

void PageView::_destoryUI() {
    // Detached before the caches are cleared, so that views being released can no longer call back
    // into this object.
    _takeOff(_thumbnailView.get());
    _takeOff(_bookmarkView.get());
    _thumbnailViews.clear(true);
    _bookmarkViews.clear(true);
    // Current views are in the caches; finalising twice does nothing.
    if (_thumbnailView) _thumbnailView->finalize();
    if (_bookmarkView) _bookmarkView->finalize();
    _thumbnailView.reset();
    _bookmarkView.reset();
    _book.reset();
    // The base class comes last, once the views and the book have been let go.
    UIObject::_destoryUI();
}
