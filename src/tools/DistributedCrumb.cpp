/*
 * A panel with its content below a handle strip. Pressing the strip starts a long-press timer and
 * a global watch for the mouse-up; a release or teardown ends both, and a move stops the timer so
 * that a drag is not also taken for a long press. slide() moves the panel towards _initX frame by
 * frame until it lands there. Background, mask and strip are redrawn together by _draw() from the
 * size, the fill and the handle flag.
 */
#include "tools/DistributedCrumb.h"

#include "app/globalEventDispatcher.h"
#include "framework/events/DistributedPanelEvent.h"
#include "framework/theme/StyleValue.h"
#include "runtime/core/Timer.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/input/MouseEvent.h"
#include "tools/drawHandleStrip.h"

#include <cmath>

namespace {

const char* const PRESS_KEY = "crumbHandlePress";
const char* const UP_KEY = "crumbHandleRelease";
const char* const TIMER_KEY = "crumbLongPress";
const char* const SLIDE_KEY = "crumbSlide";

} // namespace

// The repeat count of 1 lets the timer fire once per start, so holding on gives one long-press
// event.
DistributedCrumb::DistributedCrumb(std::shared_ptr<UIObject> content, double defaultWidth)
    : UIObject(themeStyle("toolbar.background")), _content(std::move(content)), _defaultWidth(defaultWidth),
      _timer(std::make_shared<rt::Timer>(LONG_PRESS_MS, 1)) {}

DistributedCrumb::~DistributedCrumb() {
    if (_timer) _timer->stop();
}

void DistributedCrumb::_configUI() {
    UIObject::_configUI();
    _readFill();
    if (_content) {
        // Leaves room above for the strip and its border; _draw() starts the background and the
        // mask at the same offset.
        _content->setPosition(0, HANDLE_HEIGHT + BORDER);
        addChild(_content);
    }
    _mask = std::make_shared<rt::Sprite>();
    addChild(_mask);
    if (_content) _content->setMask(_mask);
    // Added last, so the strip lies above the content and the mask.
    _handle = std::make_shared<rt::Sprite>();
    addChild(_handle);
}

void DistributedCrumb::_configListeners() {
    UIObject::_configListeners();
    // The handlers hold the panel weakly and also check finalized(), since a finalized panel may
    // still be referenced elsewhere.
    std::weak_ptr<DistributedCrumb> weak = std::static_pointer_cast<DistributedCrumb>(self());
    _handle->addWeakEventListener(rt::MouseEvent::MOUSE_DOWN, rt::ListenerId{this, PRESS_KEY}, weak,
                                  [weak](rt::Event& e) {
                                      if (auto crumb = weak.lock())
                                          if (!crumb->finalized()) crumb->handlerHandlePress(e);
                                  });
    _timer->addWeakEventListener(rt::TimerEvents::TIMER, rt::ListenerId{this, TIMER_KEY}, weak, [weak](rt::Event& e) {
        if (auto crumb = weak.lock())
            if (!crumb->finalized()) crumb->handlerLongPress(e);
    });
}

void DistributedCrumb::_clearListeners() {
    UIObject::_clearListeners();
    if (_handle) _handle->removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::ListenerId{this, PRESS_KEY});
    if (_timer) {
        _timer->stop();
        _timer->removeEventListener(rt::TimerEvents::TIMER, rt::ListenerId{this, TIMER_KEY});
    }
    // The mouse-up and frame listeners sit on the global dispatcher, not on a child, so dropping
    // the children would not end them.
    _stopPressWatch();
    _stopSlide();
}

void DistributedCrumb::_afterConfig() {
    UIObject::_afterConfig();
    _draw();
}

void DistributedCrumb::finalize() {
    if (finalized()) return;
    // The base goes first, so that teardown steps run from it still find the timer and the
    // content.
    UIObject::finalize();
    _timer.reset();
    _content.reset();
}

void DistributedCrumb::_destoryUI() {
    UIObject::_destoryUI();
    // The content was handed in and may live on elsewhere. It must lose the mask that is about to
    // go, and it is removed only if it has not been moved to another parent.
    if (_content) {
        _content->setMask(nullptr);
        if (_content->parent() == this) removeChild(_content);
    }
    for (auto* part : {&_mask, &_handle}) {
        if (*part && (*part)->parent() == this) removeChild(*part);
        part->reset();
    }
}

void DistributedCrumb::setSize(double width, double height) {
    if (finalized()) return;
    // The content is sized first because its resulting width may be needed next. With width -1 and
    // a content that then reports 240, the panel becomes 240 wide; without content, -1 is passed
    // on as it is.
    if (_content) _content->setSize(width, height - CHROME_HEIGHT);
    const double own = width == -1 && _content ? _content->width() : width;
    UIObject::setSize(own, height);
}

void DistributedCrumb::setShowHandle(bool show) {
    if (show == _showHandle) return;
    _showHandle = show;
    _draw();
}

// --- Long press ---

void DistributedCrumb::handlerHandlePress(rt::Event&) {
    // Reset before the start, so a repeated press waits the full time again.
    _timer->reset();
    _timer->start();
    if (auto* stage = this->stage()) _pressY = stage->mouseY();
    // A second press with no release between them restarts the timer but keeps the existing
    // mouse-up registration.
    if (_pressed) return;
    _pressed = true;
    std::weak_ptr<DistributedCrumb> weak = std::static_pointer_cast<DistributedCrumb>(self());
    // Heard globally, so a release counts even when the pointer has left the strip.
    globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_UP, rt::ListenerId{this, UP_KEY}, weak,
                                                [weak](rt::Event& e) {
                                                    if (auto crumb = weak.lock())
                                                        if (!crumb->finalized()) crumb->handlerRelease(e);
                                                });
}

void DistributedCrumb::handlerRelease(rt::Event&) {
    _stopPressWatch();
    // Dispatching comes last: a listener may finalize the panel, and _timer is null after that.
    _timer->stop();
    dispatchEvent(DistributedPanelEvent(DistributedPanelEvent::RELEASE_HANDLE));
}

void DistributedCrumb::handlerLongPress(rt::Event&) {
    // The press stays active here, so a drag or a release can still follow a long press.
    dispatchEvent(DistributedPanelEvent(DistributedPanelEvent::LONG_PRESS_HANDLE));
}

void DistributedCrumb::handlerHandleMove(rt::MouseEvent& event) {
    if (!_pressed) return;
    // Even the smallest move cancels the long press, while a drag needs more than the sense
    // distance.
    _timer->stop();
    // Stage y grows downwards. Moving exactly the sense distance announces nothing, and because
    // _pressY is not updated, each further move beyond it announces the drag again.
    if (event.stageY - _pressY > SENSE_DRAG_DOWN_DISTANCE)
        dispatchEvent(DistributedPanelEvent(DistributedPanelEvent::DRAG_DOWN_HANDLE));
    else if (_pressY - event.stageY > SENSE_DRAG_DOWN_DISTANCE)
        dispatchEvent(DistributedPanelEvent(DistributedPanelEvent::DRAG_UP_HANDLE));
}

void DistributedCrumb::_stopPressWatch() {
    // _pressed doubles as the record that the mouse-up listener is registered, which makes
    // repeated calls harmless.
    if (!_pressed) return;
    _pressed = false;
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_UP, rt::ListenerId{this, UP_KEY});
}

// --- Sliding ---

void DistributedCrumb::slide() {
    if (finalized()) return;
    _sliding = true;
    std::weak_ptr<DistributedCrumb> weak = std::static_pointer_cast<DistributedCrumb>(self());
    globalEventDispatcher::addWeakEventListener(rt::DisplayEvents::ENTER_FRAME, rt::ListenerId{this, SLIDE_KEY}, weak,
                                                [weak](rt::Event& e) {
                                                    if (auto crumb = weak.lock())
                                                        if (!crumb->finalized()) crumb->_stepSlide(e);
                                                });
}

void DistributedCrumb::_stepSlide(rt::Event&) {
    // The same step at any frame rate.
    const double step = (_initX - x()) * _SPEED;
    // Each step is a share of the remaining distance and would never quite arrive, so the last
    // stretch is a jump. If _SPEED were 0.25, a panel 100 away would move 25, then 18.75, and jump
    // once less than 4 remained.
    if (std::abs(step) < 1) {
        setX(_initX);
        _stopSlide();
    } else {
        setX(x() + step);
    }
}

void DistributedCrumb::_stopSlide() {
    // Like _pressed, _sliding mirrors the registration, so teardown can call this whether or not a
    // slide is running.
    if (!_sliding) return;
    _sliding = false;
    globalEventDispatcher::removeEventListener(rt::DisplayEvents::ENTER_FRAME, rt::ListenerId{this, SLIDE_KEY});
}

// --- Drawing ---

void DistributedCrumb::_readFill() {
    _fill = _style.getFillByID("fg");
    _ellipse = StyleValue::drawable(StyleValue::real(_fill.getAttribute("ellipse")));
}

void DistributedCrumb::_updateGraphics() {
    UIObject::_updateGraphics();
    // _fill and _ellipse are taken from _style, so the style must be fetched again first or the
    // old theme's look would be redrawn.
    _style = themeStyle("toolbar.background");
    _readFill();
    _draw();
}

// Nothing to do: _configUI() places the children and setSize() sizes the content.
void DistributedCrumb::_arrange() {}

void DistributedCrumb::_draw() {
    // The sprites exist only between _configUI() and _destoryUI(). A handle flag set earlier is
    // kept and drawn by _afterConfig().
    if (!_mask || !_handle) return;
    const double top = HANDLE_HEIGHT + BORDER;
    // A panel lower than its chrome gets an area of height 0, not a negative one.
    const double h = std::max(0.0, _h - CHROME_HEIGHT);
    const double e = _ellipse;
    auto& clip = _mask->graphics();
    clip.clear();
    // Fully transparent, as only the shape matters for clipping.
    clip.beginFill(0, 0);
    clip.drawRoundRect(0, top, _w, h, e, e);
    clip.endFill();
    auto& g = graphics();
    g.clear();
    _fill.beginFill(g);
    // The same rectangle and corners as the mask, so the content is cut exactly at the
    // background's edge.
    g.drawRoundRect(0, top, _w, h, e, e);
    g.endFill();
    auto& strip = _handle->graphics();
    strip.clear();
    drawHandleStrip(strip, 0, 0, _w, HANDLE_HEIGHT, _showHandle ? 1 : 0);
}
