/*
 * Builds a clip of two frames and turns its playing into a single "end" event. It is constructed
 * stopped on frame 1; when frame 2 is reached, the frame handler stops the clip and calls the
 * subclass's _onSecondFrame, which leads to _end at once or later. Separate flags let the second
 * frame, the ending and the finalizing each take effect once.
 */
#include "app/FlowMovie.h"

#include "app/NBText_Velmora.h"
#include "runtime/display/Graphics.h"
#include "runtime/display/Stage.h"
#include "runtime/graphics/GraphicsLibrary.h"

namespace {

const char* const FRAME_KEY = "flowMovieFrame";
const char* const STAGE_KEY = "flowMovieStage";

void card(rt::Graphics& g, double alpha) {
    g.beginFill(0x2F4A63, alpha);
    g.drawRoundRect(-FlowMovie::CARD_WIDTH / 2, -FlowMovie::CARD_HEIGHT / 2, FlowMovie::CARD_WIDTH,
                    FlowMovie::CARD_HEIGHT, 18);
    g.endFill();
}

} // namespace

FlowMovie::FlowMovie() {
    auto mark = rt::GraphicsLibrary::instance().createDisplayObject(NBText_Velmora::NAME);
    std::vector<rt::DisplayObjectPtr> children;
    if (mark) {
        // The card spans -160 to 160 around the origin, so the mark is centred there too, and
        // placing the clip's origin places both.
        mark->setPosition(-mark->width() / 2, -mark->height() / 2);
        children.push_back(mark);
    }
    addFrame({children, [](rt::Graphics& g) { card(g, 0.85); }});
    addFrame({children, [](rt::Graphics& g) { card(g, 0.95); }});
    gotoAndStop(1);
    // After the clip's own advance, which listens at the default priority.
    addEventListener(rt::DisplayEvents::ENTER_FRAME, rt::ListenerId{this, FRAME_KEY},
                     [this](rt::Event& e) { handlerFrame(e); }, rt::ListenOptions{.priority = -1});
    addEventListener(rt::DisplayEvents::ADDED_TO_STAGE, rt::ListenerId{this, STAGE_KEY}, [this](rt::Event&) { centre(); });
}

FlowMovie::~FlowMovie() = default;

void FlowMovie::centre() {
    if (auto* s = stage()) setPosition(s->stageWidth() / 2.0, s->stageHeight() / 2.0);
}

void FlowMovie::handlerFrame(rt::Event&) {
    if (_finalized || _secondFrameSeen || currentFrame() != 2) return;
    _secondFrameSeen = true;
    // Played out: it stays on its second frame.
    stop();
    _onSecondFrame();
}

void FlowMovie::_end() {
    if (_ended || _finalized) return;
    // Set before the dispatch, so a listener that leads back here cannot announce a second end.
    _ended = true;
    _stopWaiting();
    // A listener may release the last outside reference; this one keeps the movie alive until the
    // dispatch returns.
    auto keep = shared_from_this();
    dispatchEvent(rt::Event(END));
}

void FlowMovie::finalize() {
    if (_finalized) return;
    _finalized = true;
    _stopWaiting();
    stop();
    removeEventListener(rt::DisplayEvents::ENTER_FRAME, rt::ListenerId{this, FRAME_KEY});
    removeEventListener(rt::DisplayEvents::ADDED_TO_STAGE, rt::ListenerId{this, STAGE_KEY});
}
