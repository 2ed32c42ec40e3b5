#pragma once

#include "framework/core/IObject.h"
#include "runtime/core/EventDispatcher.h"

#include <memory>
#include <vector>

class IBook;
class IPage;
class IPaper;
class ThumbnailLoader;

// The page thumbnails a view made, in the order made. The tiles belong to
// what shows them (a contents clip, a bookmark tile) and go with it; the
// collection only finds them again. The tiles of loadByBook, which nothing
// else shows, are the collection's own.
class ThumbnailCollection : public rt::EventDispatcher, public IObject {
public:
    ThumbnailCollection();
    ~ThumbnailCollection() override;

    std::shared_ptr<ThumbnailLoader> addThumbnailByPaper(const std::shared_ptr<IPaper>& paper);
    // None outside the list, and none for a tile that is gone.
    std::shared_ptr<ThumbnailLoader> getThumbnail(int index) const;
    // The tile at the page's spine index.
    std::shared_ptr<ThumbnailLoader> getThumbnailByPage(const IPage& page) const;
    int thumbnailsCount() const { return static_cast<int>(_thumbnails.size()); }
    // A tile for the cover item, when the book has one, then one for each
    // spine page; false for no book.
    bool loadByBook(const std::shared_ptr<IBook>& book);

    // Releases every tile still there. Idempotent.
    void finalize() override;

private:
    std::vector<std::weak_ptr<ThumbnailLoader>> _thumbnails;
    std::vector<std::shared_ptr<ThumbnailLoader>> _own;
    std::shared_ptr<IBook> _book;
};
