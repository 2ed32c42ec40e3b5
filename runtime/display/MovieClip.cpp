/*
 * Steps a clip through its frames by swapping children and redrawing its surface. Adding frames,
 * playing, stopping and jumping all end in updateTicking, which holds an enter-frame listener just
 * while the clip plays and has two frames or more. That listener calls advance, and every frame
 * change goes through show.
 */
#include "runtime/display/MovieClip.h"

#include <algorithm>

namespace rt {

namespace {
const char* const kAdvanceKey = "MovieClip.advance";
}

MovieClip::MovieClip() = default;

MovieClip::~MovieClip() = default;

void MovieClip::addFrame(Frame frame) {
    // Set before show, so that the first frame's own draw runs at once.
    if (frame.draw) draws_ = true;
    frames_.push_back(std::move(frame));
    if (frames_.size() == 1) show(1);
    updateTicking();
}

void MovieClip::play() {
    playing_ = true;
    updateTicking();
}

void MovieClip::stop() {
    playing_ = false;
    updateTicking();
}

void MovieClip::gotoAndStop(int frame) {
    playing_ = false;
    show(std::clamp(frame, 1, totalFrames()));
    updateTicking();
}

void MovieClip::gotoAndPlay(int frame) {
    playing_ = true;
    show(std::clamp(frame, 1, totalFrames()));
    updateTicking();
}

void MovieClip::nextFrame() { gotoAndStop(std::min(current_ + 1, totalFrames())); }

void MovieClip::prevFrame() { gotoAndStop(std::max(current_ - 1, 1)); }

void MovieClip::advance() {
    if (!playing_ || totalFrames() < 2) return;
    show(current_ >= totalFrames() ? 1 : current_ + 1);
}

void MovieClip::updateTicking() {
    bool want = playing_ && totalFrames() > 1;
    if (want == ticking_) return;
    ticking_ = want;
    if (want)
        addEventListener(DisplayEvents::ENTER_FRAME, ListenerId{this, kAdvanceKey}, [this](Event&) { advance(); });
    else
        removeEventListener(DisplayEvents::ENTER_FRAME, ListenerId{this, kAdvanceKey});
}

void MovieClip::show(int frame) {
    if (frames_.empty()) return;
    // A frame without children leaves shown_ empty, so going to it again runs its draw again.
    bool same = frame == current_ && !shown_.empty();
    current_ = frame;
    if (same) return;
    const Frame& f = frames_[std::size_t(frame - 1)];
    // A child that has since moved to another parent is left there.
    for (auto& old : shown_)
        if (old->parent() == this && std::find(f.children.begin(), f.children.end(), old) == f.children.end())
            removeChild(old);
    // The frame's children go at the bottom, in their order.
    int index = 0;
    for (auto& child : f.children) addChildAt(child, index++);
    shown_ = f.children;
    // While no frame has a draw, whatever else was drawn on the surface stays.
    if (draws_) {
        graphics().clear();
        if (f.draw) f.draw(graphics());
    }
    changed();
}

} // namespace rt
