/*
 * Keeps the address of a page's tagging file and manages the removal and lookup of sticker
 * children.
 */
#include "contentDisplay/tags/PaperTagging.h"

#include "framework/core/IObject.h"

PaperTagging::PaperTagging(std::weak_ptr<IContentWindow> window) : _window(std::move(window)) {
    rt::Sprite::setMouseEnabled(false);
}

void PaperTagging::loadTaggings(const std::string& folder, const std::string& pageName) {
    if (finalized()) return;
    _folder = folder;
    _pageName = pageName;
}

void PaperTagging::clear() {
    // Counts down so that a removal doesn't shift the children still to be visited. Children that
    // aren't an IObject are just detached.
    for (int i = numChildren() - 1; i >= 0; --i) {
        auto sticker = removeChildAt(i);
        if (auto releasable = std::dynamic_pointer_cast<IObject>(sticker)) releasable->finalize();
    }
}

std::shared_ptr<rt::DisplayObject> PaperTagging::getStickerByID(const std::string& id) const {
    return getChildByName(id);
}

void PaperTagging::_destoryUI() {
    UIObject::_destoryUI();
    clear();
    _window.reset();
}
