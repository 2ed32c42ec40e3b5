#pragma once

#include "runtime/display/Sprite.h"

#include <memory>

class LoadingBar;

// The start-up progress display: runs its loading bar frame by frame, at
// most one frame per frame event, to the fraction it is given, and announces
// "complete" when the bar has reached its last frame.
class LoadingAnime : public rt::Sprite {
public:
    static constexpr const char* COMPLETE = "complete";

    LoadingAnime();
    ~LoadingAnime() override;

    // The target frame: the bar's frame count times the fraction, rounded up.
    void setPercentage(double fraction);
    // Centres the bar in an area of that size.
    void setSize(double width, double height);
    // Takes the bar out and stops running.
    void finalize();

    const std::shared_ptr<LoadingBar>& bar() const { return _anime; }
    int targetFrame() const { return _targetFrame; }
    bool running() const { return listening_; }

private:
    void handlerEnterFrame(rt::Event& event);
    void stopListening();

    std::shared_ptr<LoadingBar> _anime;
    int _targetFrame = 0;
    bool listening_ = false;
};
