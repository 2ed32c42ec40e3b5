#pragma once

#include "framework/display/UIObject.h"

#include <memory>
#include <string>

class IContentWindow;

// The stickers of one page, laid over its image inside the page loader's
// content so that both scale together. So far it keeps the address of its
// tagging file and holds no stickers: the file is not requested yet.
class PaperTagging : public UIObject {
public:
    explicit PaperTagging(std::weak_ptr<IContentWindow> window);

    // The pages folder and the page name (the image's href before its
    // last "."): the tagging file is that name + ".xml" in that folder.
    void loadTaggings(const std::string& folder, const std::string& pageName);
    // Removes and releases every sticker, the top one first.
    void clear();
    // The sticker of that name, or none.
    std::shared_ptr<rt::DisplayObject> getStickerByID(const std::string& id) const;
    std::shared_ptr<IContentWindow> window() const { return _window.lock(); }
    const std::string& folder() const { return _folder; }
    const std::string& pageName() const { return _pageName; }

protected:
    void _draw() override {}
    void _destoryUI() override;

private:
    std::weak_ptr<IContentWindow> _window;
    std::string _folder;
    std::string _pageName;
};
