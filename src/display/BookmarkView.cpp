/*
 * Keeps a row or grid of tiles in step with the bookmarks element of a book's stored document.
 * Tiles work on the records inside that element, so caption edits land in the document directly.
 * Taking down a tile and deleting its record are separate steps, which lets a reload or the end of
 * the view drop tiles without losing bookmarks. If the document is replaced, the element is
 * fetched again and the tiles are rebuilt. A tapped tile sets the page mode, then the page, then
 * the zoom, which may have to wait for the pages to load.
 */
#include "display/BookmarkView.h"

#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "app/_LanguageManager.h"
#include "app/_ProfileManager.h"
#include "app/commander.h"
#include "display/Bookmark.h"
#include "display/BookmarkRecord.h"
#include "framework/content/IBook.h"
#include "framework/content/IBookMetadata.h"
#include "framework/content/INeedle.h"
#include "framework/content/ISpine.h"
#include "framework/core/create.h"
#include "framework/display/IContentWindow.h"
#include "framework/events/BookmarkEvent.h"
#include "framework/events/CommandState.h"
#include "framework/events/Commands.h"
#include "framework/events/ContentWindowEvent.h"
#include "framework/utils/XmlDocument.h"
#include "preference/BookSession.h"

#include <algorithm>

namespace {

// Together with the view's address this identifies the one-time zoom listener, so it can be
// removed without touching other listeners on the window.
constexpr const char* FOCUS_KEY = "bookmarkFocus";

} // namespace

BookmarkView::BookmarkView(std::shared_ptr<IBook> book, std::shared_ptr<IContentWindow> window)
    : _book(std::move(book)), _window(window) {}

BookmarkView::~BookmarkView() = default;

void BookmarkView::setWindow(const std::shared_ptr<IContentWindow>& window) {
    if (_window.lock() == window) return;
    // A zoom still waiting for the old window's pages is dropped with it. Setting the same window
    // again keeps it waiting.
    _clearPendingFocus();
    _window = window;
}

// --- Building ---

void BookmarkView::_configUI() {
    ViewForm::_configUI();
    if (profileManager) {
        _profile = profileManager;
        _bookSession = profileManager->bookSession();
    }
    // The element must be taken before load can make tiles from it. Without a session or an ISBN
    // it stays null.
    _takeSource();
    load(_src);
    const auto title = languageManager ? languageManager->getResourceString(CAPTION) : std::nullopt;
    setTitle(title.value_or(""));
}

void BookmarkView::_configListeners() {
    ViewForm::_configListeners();
    // The profile manager and the session can outlive this view, so they get weak listeners that
    // don't keep it alive.
    auto self = std::dynamic_pointer_cast<BookmarkView>(shared_from_this());
    if (auto profile = _profile.lock())
        profile->addWeakEventListener(_ProfileManager::CHANGE, self, &BookmarkView::handlerProfileChange);
    if (auto session = _bookSession.lock())
        session->addWeakEventListener(BookSession::COMPLETE, self, &BookmarkView::handlerSessionComplete);
}

void BookmarkView::_clearListeners() {
    if (auto profile = _profile.lock()) profile->removeListenersOf(this);
    if (auto session = _bookSession.lock()) session->removeListenersOf(this);
    // The window's listener isn't covered by the two removals above and has to be taken off
    // separately.
    _clearPendingFocus();
    ViewForm::_clearListeners();
}

void BookmarkView::_destoryUI() {
    // Drops the tiles but not their records, so closing the view leaves the bookmarks in the
    // document.
    clearAll();
    _src = XmlNode();
    _book.reset();
    _window.reset();
    ViewForm::_destoryUI();
}

// --- The record ---

std::shared_ptr<BookSession> BookmarkView::_session() const { return _bookSession.lock(); }

std::string BookmarkView::_isbn() const {
    auto metadata = _book ? _book->metadata() : nullptr;
    // An empty result stands for no ISBN, and _takeSource then doesn't look for a stored element.
    return metadata ? metadata->ISBN().value_or("") : "";
}

std::shared_ptr<INeedle> BookmarkView::_needle() const {
    auto spine = _book ? _book->spine() : nullptr;
    return spine ? spine->needle() : nullptr;
}

// The document's own element; an empty one is stored first when it has none.
void BookmarkView::_takeSource() {
    // Reset first, so that each early return leaves a null element and not one from an earlier
    // document.
    _src = XmlNode();
    auto session = _session();
    const std::string isbn = _isbn();
    if (!session || isbn.empty()) return;
    auto found = session->loadMetadata(BookmarkRecord::BOOKMARKS, isbn);
    if (found.empty()) {
        session->saveMetadata(BookmarkRecord::BOOKMARKS, isbn, XmlDocument::create(BookmarkRecord::BOOKMARKS).root());
        // Loaded again to get the node the session holds; the one passed to saveMetadata belongs
        // to a document of its own.
        found = session->loadMetadata(BookmarkRecord::BOOKMARKS, isbn);
    }
    if (!found.empty()) _src = found.front();
}

XmlNode BookmarkView::createBookmarkXML(const std::shared_ptr<INeedle>&, int pageIndex, int playSize,
                                        const rt::Rect& focus, const rt::Rect& area, const std::string& label) {
    return BookmarkRecord::create(pageIndex, playSize, focus, area, label);
}

// --- Tiles ---

void BookmarkView::load(const XmlNode& bookmarks) {
    auto needle = _needle();
    if (!needle) return;
    // Records that can't be shown get no tile, but they stay in the document.
    for (const XmlNode& record : bookmarks.children(BookmarkRecord::BOOKMARK)) addBookmarkByXML(record, needle);
}

std::shared_ptr<Bookmark> BookmarkView::addBookmarkByXML(const XmlNode& record,
                                                          const std::shared_ptr<INeedle>& needle) {
    // Nothing is created for a record without pages, so callers must expect a null result.
    if (finalized() || !needle || !Bookmark::showable(record, *needle)) return nullptr;
    auto tile = create<Bookmark>(record, needle);
    tile->addEventListener(BookmarkEvent::BOOKMARK_CLICK, this, &BookmarkView::handlerTileClick);
    tile->addEventListener(BookmarkEvent::BOOKMARK_DELETE, this, &BookmarkView::handlerTileDelete);
    tile->addEventListener(BookmarkEvent::AFTER_ADD, this, &BookmarkView::handlerTileAdded);
    // Placed before it joins the list, while the last entry is still the tile it has to follow.
    _place(*tile, _tiles.empty() ? nullptr : _tiles.back().get());
    addBodyChild(tile);
    _tiles.push_back(tile);
    _updateScrollRect();
    return tile;
}

std::shared_ptr<Bookmark> BookmarkView::addBookmark(const std::string& label) {
    auto window = _window.lock();
    auto needle = _needle();
    // The window must be showing this view's own book, because the needle's page and the window's
    // zoom are stored together.
    if (finalized() || !window || window->book() != _book || !needle) return nullptr;
    const auto area = window->visibleArea();
    if (!area) return nullptr;
    auto session = _session();
    // Without loaded metadata a new bookmark would have no stored document to go into, so the user
    // gets a notice and no tile appears.
    if (!session || !session->isMetadataLoaded(_isbn())) {
        if (debug) debug->throwError(NOT_KEPT_NOTICE);
        return nullptr;
    }
    // The document may have been replaced since this view took its element.
    _reloadIfReplaced(*session);
    // A reload just before this may have found no element.
    if (!_src) return nullptr;
    const XmlNode record =
        createBookmarkXML(needle, needle->currentIndex(), needle->playSize(), window->focus(), *area, label);
    // The tile gets the copy inside the document, not the loose record. A caption typed into the
    // loose one would never reach the stored bookmarks.
    const XmlNode stored = _src.appendCopy(record);
    return addBookmarkByXML(stored, needle);
}

// Deletes the bookmark for good, tile and record; a tile that isn't in the list is ignored. Use
// removeAt to take down the tile alone.
void BookmarkView::removeBookmark(const std::shared_ptr<Bookmark>& tile, bool rearrange) {
    const auto found = std::find(_tiles.begin(), _tiles.end(), tile);
    if (found == _tiles.end()) return;
    // Taken before the tile leaves: tile may be the list's own entry.
    const XmlNode record = tile->src();
    removeAt(static_cast<int>(found - _tiles.begin()), rearrange);
    _src.removeChild(record);
}

void BookmarkView::removeAt(int index, bool rearrange) {
    if (index < 0 || index >= static_cast<int>(_tiles.size())) return;
    // This reference keeps the tile alive once it is erased from the list, until its listeners are
    // off and it is finalized.
    auto tile = _tiles[static_cast<size_t>(index)];
    _tiles.erase(_tiles.begin() + index);
    removeBodyChild(tile);
    tile->removeListenersOf(this);
    tile->finalize();
    if (rearrange) _arrangeBody();
}

void BookmarkView::clearAll() {
    // Goes from the end so the remaining indexes stay valid, and leaves out rearranging, which
    // would be wasted on tiles about to go.
    for (int i = static_cast<int>(_tiles.size()) - 1; i >= 0; --i) removeAt(i);
}

// --- Placement ---

void BookmarkView::_place(Bookmark& tile, const Bookmark* last) const {
    if (!last) {
        if (fullDisplay()) tile.setPosition(0, SPAN);
        else tile.setPosition(SPAN, 0);
        return;
    }
    // In the single row, a last tile at x 8 that is 200 wide ends at 208, and the next one starts
    // at 216.
    const double end = last->x() + last->width();
    if (!fullDisplay()) tile.setPosition(end + SPAN, 0);
    else if (end + tile.width() > bodyArea().width) tile.setPosition(SPAN, last->y() + last->height() + SPAN);
    else tile.setPosition(end + SPAN, last->y());
}

void BookmarkView::_arrangeBody() {
    // With tiles 200 by 170 in a full display 500 wide, the first two go to x 8 and 216. The third
    // would end at 624, so it wraps to x 8, y 178. In the single row it would stay at x 424, y 0.
    double x = SPAN;
    double y = 0;
    for (const auto& tile : _tiles) {
        if (!fullDisplay()) {
            tile->setPosition(x, 0);
            x += tile->width() + SPAN;
            continue;
        }
        // A row holds at least one tile, however narrow the view.
        if (x > SPAN && x + tile->width() > bodyArea().width) {
            x = SPAN;
            y += tile->height() + SPAN;
        }
        tile->setPosition(x, y);
        x += tile->width() + SPAN;
    }
    _updateScrollRect();
}

// --- Applying and deleting ---

std::shared_ptr<Bookmark> BookmarkView::_tileOf(const rt::Event& event) const {
    // Matches the object the listener was added to, and returns the list's shared pointer so the
    // handler can hold the tile during its work.
    for (const auto& tile : _tiles)
        if (tile.get() == event.currentTarget()) return tile;
    return nullptr;
}

void BookmarkView::handlerTileClick(rt::Event& event) {
    auto tile = _tileOf(event);
    auto window = _window.lock();
    auto needle = _needle();
    if (!tile || !window || window->book() != _book || !needle) return;
    // The command below can lead to this view being finalized and released; the hold keeps it
    // valid until the handler returns, and the finalized check then stops the rest.
    auto hold = shared_from_this();
    // Kept to notice a mode change after the command. Such a change calls for the delayed zoom
    // even when goTo reports no move.
    const int modeBefore = window->blockSize();
    commander::dispatchCommand(tile->playSize() == 1 ? Commands::PAGE_MODE_SINGLE : Commands::PAGE_MODE_DOUBLE,
                               CommandState::EXECUTE, true);
    if (finalized()) return;
    const bool moved = needle->goTo(tile->pageIndex());
    // A view being loaded restores the fit zoom when it completes: the
    // bookmark's zoom comes after it.
    if (moved || window->blockSize() != modeBefore) _applyFocusLater(window, tile->focus());
    else window->setFocus(tile->focus());
    dispatchEvent(BookmarkEvent(BookmarkEvent::BOOKMARK_CLICK));
}

void BookmarkView::_applyFocusLater(const std::shared_ptr<IContentWindow>& window, const rt::Rect& focus) {
    // A second tap before the pages are loaded replaces the first, so a single zoom is waiting at
    // a time.
    _clearPendingFocus();
    _focusWindow = window;
    _pendingFocus = focus;
    // A weak pointer, because the window stores this listener and a strong one would keep the view
    // alive.
    std::weak_ptr<BookmarkView> weak = std::dynamic_pointer_cast<BookmarkView>(shared_from_this());
    window->addEventListener(ContentWindowEvent::PAGES_LOADED, rt::ListenerId{this, FOCUS_KEY}, [weak](rt::Event&) {
        auto self = weak.lock();
        if (!self) return;
        auto target = self->_focusWindow.lock();
        // Window and zoom are copied out before the pending state is cleared. Clearing comes
        // before setFocus so this runs once, and later page loads don't bring the bookmark's zoom
        // back.
        const rt::Rect focus = self->_pendingFocus;
        self->_clearPendingFocus();
        if (target) target->setFocus(focus);
    });
}

void BookmarkView::_clearPendingFocus() {
    if (auto window = _focusWindow.lock())
        window->removeEventListener(ContentWindowEvent::PAGES_LOADED, rt::ListenerId{this, FOCUS_KEY});
    // The stored rectangle may stay, since it is read only by the listener that was just removed.
    _focusWindow.reset();
}

void BookmarkView::handlerTileDelete(rt::Event& event) {
    // The local pointer keeps the tile alive while its own delete event is still being handled.
    if (auto tile = _tileOf(event)) removeBookmark(tile, true);
}

// Reached when Enter confirms the caption of a new bookmark; leaving the caption in another way
// keeps the view open.
void BookmarkView::handlerTileAdded(rt::Event&) { hide(); }

// --- Following the profile ---

void BookmarkView::_reload() {
    // Tiles go first, as they still refer to records of the element that is about to be exchanged.
    clearAll();
    _takeSource();
    load(_src);
}

void BookmarkView::_reloadIfReplaced(BookSession& session) {
    const auto current = session.loadMetadata(BookmarkRecord::BOOKMARKS, _isbn());
    // When the session still returns the same element the tiles are left as they are, so a caption
    // being edited isn't disturbed. A missing element also causes a reload, which stores an empty
    // one if it can.
    if (current.empty() || current.front() != _src) _reload();
}

// Rebuilds without comparing elements, unlike the session handler below.
void BookmarkView::handlerProfileChange(rt::Event&) { _reload(); }

// A reload that replaced the book's document leaves this view's element
// outside it.
void BookmarkView::handlerSessionComplete(rt::Event&) {
    auto session = _session();
    // The finalized check keeps a late event from building tiles in a view that is already taken
    // down.
    if (session && !finalized()) _reloadIfReplaced(*session);
}
