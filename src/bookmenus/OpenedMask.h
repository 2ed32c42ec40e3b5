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

    void setSize(double width, double height);
    void setTextVisible(bool value);
    bool textVisible() const;
    const std::shared_ptr<rt::TextField>& caption() const { return _txt; }

private:
    XMLFill _fill;
    std::shared_ptr<rt::TextField> _txt;
};
