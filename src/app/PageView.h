#pragma once

#include "runtime/display/Sprite.h"

#include <memory>

class IBook;
class IContentWindow;

// The page index over the windows track: the thumbnail view and the
// bookmark view of the focused window's book. Until those views arrive it
// holds its place on the interface layer and shows nothing: the reader
// places it, hands it the focused book and hides its views already.
class PageView : public rt::Sprite {
public:
    void openBook(const std::shared_ptr<IBook>&, const std::shared_ptr<IContentWindow>&) {}
    void showPages() {}
    void showBookmark() {}
    void hidePages() {}
    void hideBookmark() {}
    void togglePageList() {}
    void toggleBookmark() {}
    void setSize(double, double) {}
    void render() {}
    bool isPagesVisible() const { return false; }
    bool isBookmarkVisible() const { return false; }
};
