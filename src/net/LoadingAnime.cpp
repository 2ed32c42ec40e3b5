/*
 * Separates the progress reported from the progress shown. setPercentage only moves a target
 * frame, and the frame handler steps the bar towards it, rewriting the label at each step. At the
 * bar's last frame the handler stops listening and dispatches COMPLETE.
 */
#include "net/LoadingAnime.h"

#include "app/LoadingBar.h"
#include "runtime/display/MovieClip.h"
#include "runtime/text/TextField.h"

#include <cmath>
#include <string>

LoadingAnime::LoadingAnime() : _anime(std::make_shared<LoadingBar>()) {
    addChild(_anime);
    addEventListener(rt::DisplayEvents::ENTER_FRAME, this, &LoadingAnime::handlerEnterFrame);
    listening_ = true;
}

LoadingAnime::~LoadingAnime() = default;

void LoadingAnime::setPercentage(double fraction) {
    if (!_anime) return;
    // A bar of 40 frames at 0.26 gives 10.4, so target frame 11.
    _targetFrame = static_cast<int>(std::ceil(_anime->pen()->totalFrames() * fraction));
}

void LoadingAnime::setSize(double width, double height) {
    if (!_anime) return;
    _anime->setPosition((width - _anime->width()) / 2, (height - _anime->height()) / 2);
}

void LoadingAnime::stopListening() {
    if (!listening_) return;
    removeEventListener(rt::DisplayEvents::ENTER_FRAME, this, &LoadingAnime::handlerEnterFrame);
    listening_ = false;
}

void LoadingAnime::finalize() {
    // Must come before the bar is released: the frame handler uses _anime without a null check.
    stopListening();
    if (_anime) {
        // bar() hands the bar out, so it may have been given another parent by now.
        if (_anime->parent() == this) removeChild(_anime);
        _anime.reset();
    }
}

void LoadingAnime::handlerEnterFrame(rt::Event&) {
    const auto& pen = _anime->pen();
    // A target at or below the current frame leaves the bar standing; it never runs backwards.
    if (pen->currentFrame() >= _targetFrame) return;
    pen->gotoAndStop(pen->currentFrame() + 1);
    const int frame = pen->currentFrame();
    const int frames = pen->totalFrames();
    // Rounded to the nearest whole percent: frame 7 of 40 is 17.5, shown as 18%.
    _anime->text()->setText(std::to_string(static_cast<int>(std::floor(100.0 * frame / frames + 0.5))) + "%");
    if (frame == frames) {
        // Stopped before dispatching, so COMPLETE is sent once and a listener may call finalize()
        // from it.
        stopListening();
        dispatchEvent(rt::Event(COMPLETE));
    }
}
