#pragma once

#include "framework/display/UIObject.h"
#include "framework/utils/MediaCacher.h"

#include <memory>
#include <string>

class BookmarkView;
class CommandEvent;
class IBook;
class IContentWindow;
class ThumbnailView;
class UForm;
namespace rt { class Event; }

// The page index over the windows track: the thumbnail view and the
// bookmark view of the focused window's book, one shown at a time, both
// growing upward from just above the toolbar. The views of the two most
// recently focused books are kept; a third book's views release the least
// recent ones. Bookmarks follow the focused window, also when it shows the
// book already in place. Handles "bookmarkAdd" once that window has shown
// its first view. Made with create<PageView>(); finalize releases every
// view it keeps.
class PageView : public UIObject {
public:
    static constexpr double SIMPLE_HEIGHT = 260;
    static constexpr int CACHE_SIZE = 2;

    PageView();
    ~PageView() override;

    // Puts the views of the book in place, taking them from the caches or
    // making them; for the book in place only the bookmarks' window changes.
    void openBook(const std::shared_ptr<IBook>& book, const std::shared_ptr<IContentWindow>& window);
    void showPages();
    void showBookmark();
    void hidePages();
    void hideBookmark();
    void togglePageList();
    void toggleBookmark();

    bool isPagesVisible() const;
    bool isBookmarkVisible() const;
    const std::shared_ptr<ThumbnailView>& thumbnailView() const { return _thumbnailView; }
    const std::shared_ptr<BookmarkView>& bookmarkView() const { return _bookmarkView; }
    const std::shared_ptr<IBook>& book() const { return _book; }
    // 1 to 20 for both caches; another value is reported and changes nothing.
    void setCacheCount(int count);
    int cacheCount() const { return _bookmarkViews.size(); }
    // The ISBNs whose views are kept, least recent first.
    std::vector<std::string> cachedBooks() const { return _bookmarkViews.ids(); }
    const std::string& viewMode() const { return _viewMode; }


protected:
    void _configListeners() override;
    void _clearListeners() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override {}

private:
    void _putThumbnailView(const std::shared_ptr<IBook>& book, const std::string& key);
    void _putBookmarkView(const std::shared_ptr<IBook>& book, const std::shared_ptr<IContentWindow>& window,
                          const std::string& key);
    void _takeOff(UForm* view);
    void _toFront();
    void handlerThumbnailClick(rt::Event& event);
    void handlerBookmarkApplied(rt::Event& event);
    void handlerBookmarkAdd(CommandEvent& event);

    std::shared_ptr<IBook> _book;
    std::shared_ptr<ThumbnailView> _thumbnailView;
    std::shared_ptr<BookmarkView> _bookmarkView;
    MediaCacher _thumbnailViews{CACHE_SIZE};
    MediaCacher _bookmarkViews{CACHE_SIZE};
    std::string _viewMode;
};
