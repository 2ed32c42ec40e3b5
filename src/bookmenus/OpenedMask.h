#pragma once

#include "framework/theme/XMLFill.h"
#include "runtime/display/Sprite.h"

#include <memory>

namespace rt {
class TextField;
}

// The grey veil over a cover whose book is open or downloading, with its
// caption ("ui.bookshelf.cover.opened") in the middle. It spans from its
// origin upward, as the cover's image does.
class OpenedMask : public rt::Sprite {
public:
    OpenedMask();

    // Drawn at its size while shown; hidden it only keeps the size.
    void setSize(double width, double height);
    void setShown(bool shown);
    void setTextVisible(bool value);
    bool textVisible() const;
    const std::shared_ptr<rt::TextField>& caption() const { return _txt; }

private:
    void redraw();

    XMLFill _fill;
    double _width = 0;
    double _height = 0;
    std::shared_ptr<rt::TextField> _txt;
};
