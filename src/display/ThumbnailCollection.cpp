/*
 * Keeps page tiles findable by the order in which they were added, through weak references. An
 * expired tile leaves its slot behind, so the later tiles keep their index. loadByBook adds
 * through the same path but stores a strong pointer as well, since otherwise nothing here would
 * hold its tiles.
 */
#include "display/ThumbnailCollection.h"

#include "display/ThumbnailLoader.h"
#include "framework/content/GuideType.h"
#include "framework/content/IBook.h"
#include "framework/content/IPage.h"
#include "framework/content/IPaper.h"
#include "framework/content/ISpine.h"
#include "framework/core/create.h"

ThumbnailCollection::ThumbnailCollection() = default;

ThumbnailCollection::~ThumbnailCollection() = default;

std::shared_ptr<ThumbnailLoader> ThumbnailCollection::addThumbnailByPaper(const std::shared_ptr<IPaper>& paper) {
    auto tile = create<ThumbnailLoader>(paper);
    _thumbnails.push_back(tile);
    return tile;
}

std::shared_ptr<ThumbnailLoader> ThumbnailCollection::getThumbnail(int index) const {
    if (index < 0 || index >= thumbnailsCount()) return nullptr;
    return _thumbnails[static_cast<size_t>(index)].lock();
}

std::shared_ptr<ThumbnailLoader> ThumbnailCollection::getThumbnailByPage(const IPage& page) const {
    return getThumbnail(page.index());
}

bool ThumbnailCollection::loadByBook(const std::shared_ptr<IBook>& book) {
    if (!book) return false;
    _book = book;
    auto keep = [this](const std::shared_ptr<IPaper>& paper) {
        if (paper) _own.push_back(addThumbnailByPaper(paper));
    };
    keep(std::dynamic_pointer_cast<IPaper>(book->getItemByType(GuideType::COVER)));
    if (const auto spine = book->spine()) {
        for (int i = 0; i < spine->pagesCount(); ++i)
            if (const auto page = spine->getPage(i)) keep(page->paper());
    }
    return true;
}

void ThumbnailCollection::finalize() {
    // Reaches tiles owned elsewhere too, and the locked pointer keeps each one alive through its
    // own finalize. With the lists emptied afterwards, a second call has nothing to walk.
    for (const auto& weak : _thumbnails)
        if (const auto tile = weak.lock()) tile->finalize();
    _thumbnails.clear();
    _own.clear();
    _book.reset();
}
