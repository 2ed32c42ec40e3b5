#pragma once

#include "framework/core/IObject.h"
#include "runtime/display/MovieClip.h"

// One of the flow's own movies, compiled in: a clip of two frames that
// announces "end" once, when it has played out (what that means is the
// movie's own: see IntroMovie and EndingMovie). Centred on the stage while
// it is on it.
class FlowMovie : public rt::MovieClip, public IObject {
public:
    static constexpr const char* END = "end";
    static constexpr double CARD_WIDTH = 320;
    static constexpr double CARD_HEIGHT = 120;

    FlowMovie();
    ~FlowMovie() override;

    bool ended() const { return _ended; }
    // Stops the clip and whatever it waits for; it announces nothing after.
    void finalize() override;

protected:
    // The clip has reached its second frame.
    virtual void _onSecondFrame() = 0;
    // Announces "end", once.
    void _end();
    // Stops what the movie waits for; finalize and _end call it.
    virtual void _stopWaiting() {}
    bool _finalized = false;

private:
    void handlerFrame(rt::Event& event);
    void centre();

    bool _ended = false;
    bool _secondFrameSeen = false;
};
