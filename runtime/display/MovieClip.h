#pragma once

#include "runtime/display/Sprite.h"

#include <functional>
#include <vector>

namespace rt {

// A sprite with a timeline of frames. While playing it moves on one frame
// per "enterFrame" (in the tree or not) and wraps after the last. A frame
// shows its own children (under any added by code) and may draw on the
// clip's surface when it is entered. Frames count from 1.
class MovieClip : public Sprite {
public:
    struct Frame {
        std::vector<DisplayObjectPtr> children;
        std::function<void(Graphics&)> draw;
    };

    MovieClip();
    ~MovieClip() override;

    void addFrame(Frame frame);
    int currentFrame() const { return current_; }
    int totalFrames() const { return frames_.empty() ? 1 : static_cast<int>(frames_.size()); }
    bool isPlaying() const { return playing_; }

    void play();
    void stop();
    // Out-of-range frames are held to the first or last.
    void gotoAndStop(int frame);
    void gotoAndPlay(int frame);
    // Both stop the clip; neither wraps.
    void nextFrame();
    void prevFrame();

private:
    void show(int frame);
    void updateTicking();
    void advance();

    std::vector<Frame> frames_;
    std::vector<DisplayObjectPtr> shown_;
    int current_ = 1;
    bool playing_ = true;
    bool ticking_ = false;
    bool draws_ = false;
};

} // namespace rt
