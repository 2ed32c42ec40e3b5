#pragma once

#include "display/ViewForm.h"
#include "framework/utils/XmlNode.h"
#include "runtime/core/Geometry.h"

#include <memory>
#include <string>
#include <vector>

class Bookmark;
class BookmarkEvent;
class BookSession;
class IBook;
class IContentWindow;
class INeedle;
class _ProfileManager;
namespace rt { class Event; }

// The bookmark view of one book: a tile per record of the book's
// `bookmarks` element, which it edits in place inside the book's profile
// document (the profile's save carries it to the server). It adds a
// bookmark of its window's current view, applies a tapped one to that
// window (page mode, page, then the zoom once the window has loaded that
// view) and deletes one through its tile's button. It follows the profile:
// after an import, or after a reload that replaced the book's document, it
// shows the records anew. A bookmark is refused, with a notice, while the
// book's document has not loaded, since it could not be kept.
//
// Announces BookmarkEvent "bookmarkClick" once a bookmark was applied.
class BookmarkView : public ViewForm {
public:
    static constexpr const char* CAPTION = "ui.bookmark.caption";
    static constexpr double SPAN = 8;
    static constexpr const char* NOT_KEPT_NOTICE =
        "This book's saved data has not loaded yet, so a bookmark could not be kept. Please try again later.";

    BookmarkView(std::shared_ptr<IBook> book, std::shared_ptr<IContentWindow> window);
    ~BookmarkView() override;

    const std::shared_ptr<IBook>& book() const { return _book; }
    // Held weakly: a window released elsewhere takes no bookmarks.
    std::shared_ptr<IContentWindow> window() const { return _window.lock(); }
    void setWindow(const std::shared_ptr<IContentWindow>& window);
    // The `bookmarks` element in the profile document; null without a profile.
    const XmlNode& source() const { return _src; }

    // A tile for each record that can be shown, in document order.
    void load(const XmlNode& bookmarks);
    // The tile of one record, placed after the last; none for a record that
    // gives no pages or holds a number that is not finite (it stays stored).
    std::shared_ptr<Bookmark> addBookmarkByXML(const XmlNode& record, const std::shared_ptr<INeedle>& needle);
    static XmlNode createBookmarkXML(const std::shared_ptr<INeedle>& needle, int pageIndex, int playSize,
                                     const rt::Rect& focus, const rt::Rect& area, const std::string& label = "");
    // A bookmark of the window's current view as the last record; none while
    // the window has not shown its first view or the profile cannot keep it.
    std::shared_ptr<Bookmark> addBookmark(const std::string& label = "");
    // Deletes the tile and its record.
    void removeBookmark(const std::shared_ptr<Bookmark>& tile, bool rearrange = false);
    // Takes the tile at that place off and releases it; its record stays.
    void removeAt(int index, bool rearrange = false);
    void clearAll();

    const std::vector<std::shared_ptr<Bookmark>>& tiles() const { return _tiles; }

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _destoryUI() override;
    void _arrangeBody() override;

private:
    std::shared_ptr<BookSession> _session() const;
    std::string _isbn() const;
    std::shared_ptr<INeedle> _needle() const;
    void _takeSource();
    void _reload();
    // Shows the records anew when the session's document is no longer the
    // one this view took its element from.
    void _reloadIfReplaced(BookSession& session);
    void _place(Bookmark& tile, const Bookmark* last) const;
    void _applyFocusLater(const std::shared_ptr<IContentWindow>& window, const rt::Rect& focus);
    void _clearPendingFocus();
    void handlerTileClick(rt::Event& event);
    void handlerTileDelete(rt::Event& event);
    void handlerTileAdded(rt::Event& event);
    void handlerProfileChange(rt::Event& event);
    void handlerSessionComplete(rt::Event& event);
    std::shared_ptr<Bookmark> _tileOf(const rt::Event& event) const;

    std::shared_ptr<IBook> _book;
    std::weak_ptr<IContentWindow> _window;
    XmlNode _src;
    std::vector<std::shared_ptr<Bookmark>> _tiles;
    std::weak_ptr<_ProfileManager> _profile;
    std::weak_ptr<BookSession> _bookSession;
    // The window whose next "pageLoaded" applies a bookmark's zoom.
    std::weak_ptr<IContentWindow> _focusWindow;
    rt::Rect _pendingFocus;
};
