#pragma once

#include "runtime/display/Sprite.h"

#include <memory>

namespace rt {
class MovieClip;
class TextField;
} // namespace rt

// The drawn loading bar of the start-up progress display: a track with the
// filling bar `pen` over it, a clip of FRAMES frames from empty to full that
// stands on its first frame, and the percentage field `text` above it.
class LoadingBar : public rt::Sprite {
public:
    static constexpr const char* NAME = "LoadingBar";
    static constexpr int FRAMES = 50;
    static constexpr double WIDTH = 320;
    static constexpr double HEIGHT = 44;

    LoadingBar();

    const std::shared_ptr<rt::MovieClip>& pen() const { return pen_; }
    const std::shared_ptr<rt::TextField>& text() const { return text_; }

private:
    std::shared_ptr<rt::MovieClip> pen_;
    std::shared_ptr<rt::TextField> text_;
};
