/*
 * Converts between a scroll range and the offset of a draggable handle. The offset itself is the
 * stored position: position() computes the value back from it, and setProperties rescales it when
 * the range changes. Dragging lets the platform move the handle while global mouse events make the
 * bar announce each move. Separately, a timer eases the handle's alpha toward a target and stops
 * once it gets there.
 */
#include "framework/display/ScrollBar.h"

#include "app/globalEventDispatcher.h"
#include "app/ground.h"
#include "framework/theme/StyleValue.h"
#include "runtime/core/Timer.h"
#include "runtime/display/Sprite.h"
#include "runtime/input/MouseEvent.h"

#include <cmath>

namespace {

const char* const TICK_KEY = "fade";

} // namespace

ScrollBar::ScrollBar() : UIObject(themeStyle("common.scrollbar")) {
    // The fade clock ticks once a frame, at the frame rate of the bar's birth.
    _timer = std::make_shared<rt::Timer>(1000.0 / ground::frameRate());
}

ScrollBar::~ScrollBar() = default;

void ScrollBar::_configUI() {
    UIObject::_configUI();
    _handle = std::make_shared<rt::Sprite>();
    addChild(_handle);
}

void ScrollBar::_afterConfig() {
    UIObject::_afterConfig();
    _handle->setAlpha(0);
}

void ScrollBar::_destoryUI() {
    if (_handle && _handle->parent() == this) removeChild(_handle);
    _handle.reset();
    UIObject::_destoryUI();
}

void ScrollBar::_configListeners() {
    UIObject::_configListeners();
    _handle->addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &ScrollBar::handlerPress);
    _timer->addEventListener(rt::TimerEvents::TIMER, rt::ListenerId{this, TICK_KEY},
                             [this](rt::Event&) { handlerTick(); });
}

// Runs before _destoryUI in finalize, so the handle still exists when _endDrag has to stop its
// drag.
void ScrollBar::_clearListeners() {
    UIObject::_clearListeners();
    if (_handle) _handle->removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &ScrollBar::handlerPress);
    _endDrag();
    _timer->removeEventListener(rt::TimerEvents::TIMER, rt::ListenerId{this, TICK_KEY});
    _timer->stop();
}

void ScrollBar::setEnabled(bool value) {
    _enabled = value;
    setMouseEnabled(value);
    setMouseChildren(value);
    if (_handle) _handle->setMouseEnabled(value);
}

// The handle's free way stands for the whole range. On a bar 200 long with a handle of 50 and a
// range of 0 to 300, an offset of 75 reads 75 / 150 * 300 = 150.
double ScrollBar::position() const {
    if (!_handle) return minScroll();
    const double offset = _horizontal ? _handle->x() : _handle->y();
    const double way = _length() - _handleLength();
    const double value = offset / way * (maxScroll() - minScroll()) + minScroll();
    // A handle that fills the bar has no way to run: 0/0 reads the start.
    return std::isfinite(value) ? value : minScroll();
}

void ScrollBar::setPosition(double value) {
    if (!_handle) return;
    // The bar's full length stands for the range plus one page. With range 0 to 300, page 100 and
    // length 200, the value 150 lands at 150 / 400 * 200 = 75.
    const double span = _page.value_or(0) + maxScroll() - minScroll();
    double offset = (value - minScroll()) / span * _length();
    if (span == 0 || !std::isfinite(offset)) offset = 0;
    if (_horizontal) {
        _handle->setX(offset);
    } else {
        _handle->setY(offset);
    }
}

void ScrollBar::setProperties(double minimum, double maximum, double pageSize) {
    // The handle's relative place; none yet when there was no range or
    // nothing to scroll.
    double ratio = 0;
    // Read before the new range is stored, since position() depends on the old limits and the old
    // handle length. At 150 of 300, a new maximum of 600 puts the handle at 300.
    if (_max && *_max != 0) ratio = position() / *_max;
    if (!std::isfinite(ratio)) ratio = 0;
    _min = minimum;
    _max = maximum;
    _page = pageSize;
    // Drawn before the scroll event goes out, because listeners that ask for position() need the
    // new handle length.
    _draw();
    setPosition(ratio * maxScroll());
    _dispatchScroll();
}

void ScrollBar::_draw() {
    // Without a positive page the last drawn handle and its length stay as they are.
    if (!_handle || !(_page.value_or(0) > 0)) return;
    const double page = *_page;
    // A page of 100 with a maximum of 300 gives a handle a quarter of the bar long.
    const double share = page / (page + maxScroll());
    const XMLFill fill = _style.getFillByID("bg");
    const double ellipse = StyleValue::drawable(StyleValue::real(fill.getAttribute("ellipse")));
    auto& g = _handle->graphics();
    g.clear();
    _style.getLineByID("border").lineStyle(g);
    fill.beginFill(g);
    if (_horizontal) {
        _drawnLength = share * _w;
        g.drawRoundRect(0, 0, _drawnLength, _h, ellipse, ellipse);
    } else {
        _drawnLength = share * _h;
        g.drawRoundRect(0, 0, _w, _drawnLength, ellipse, ellipse);
    }
    g.endFill();
}

// A request to hide during a drag is dropped, not remembered; the mouse-leave event after the
// release gives the owner a moment to ask again.
void ScrollBar::setVisible(bool value) {
    if (!_handle) return;
    // Compared with where the handle is heading too: a fade that has not
    // ticked yet still turns round.
    if (value) {
        if (_handle->alpha() < 1 || _targetAlpha < 1) _startFade(1);
    } else if (!_dragging && (_handle->alpha() > 0 || _targetAlpha > 0)) {
        _startFade(0);
    }
}

void ScrollBar::_startFade(double target) {
    _targetAlpha = target;
    // A fade under way only turns round, from the alpha it has reached.
    if (_timer->running()) return;
    _timer->reset();
    _timer->start();
}

void ScrollBar::handlerTick() {
    if (!_handle) return;
    const double d = _targetAlpha - _handle->alpha();
    // Easing by a share of the remainder only creeps toward the target, so the last small step is
    // a jump that lets the timer stop.
    if (std::abs(d) < MIN_DISTANCE) {
        _handle->setAlpha(_targetAlpha);
        _timer->stop();
        return;
    }
    // Fading in from 0 gives 0.12, then about 0.23: fast at first, slower near the end.
    _handle->setAlpha(_handle->alpha() + d * ACCELERATION);
}

void ScrollBar::handlerPress(rt::MouseEvent&) {
    const double way = std::max(0.0, _length() - _handleLength());
    // A rectangle with no extent across the bar holds the drag to one axis; the way is cut at 0
    // for a handle longer than the bar.
    const rt::Rect bounds = _horizontal ? rt::Rect{0, 0, way, 0} : rt::Rect{0, 0, 0, way};
    _handle->startDrag(false, bounds);
    auto self = std::static_pointer_cast<ScrollBar>(this->self());
    // Heard globally because the pointer may leave the handle while the button is down.
    globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_MOVE, self, &ScrollBar::handlerStageMove);
    globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_UP, self, &ScrollBar::handlerStageRelease);
    _dragging = true;
    _dispatchScroll();
}

void ScrollBar::handlerStageMove(rt::MouseEvent&) { _dispatchScroll(); }

void ScrollBar::handlerStageRelease(rt::MouseEvent&) {
    // Ended first, so that listeners of the last scroll event see dragging() false and can fade
    // the bar out.
    _endDrag();
    // Keeps the bar alive if a listener drops the last other reference to it.
    auto hold = self();
    _dispatchScroll();
    // The owner may have finalised the bar on that scroll.
    if (finalized()) return;
    dispatchEvent(rt::Event(rt::MouseEvent::MOUSE_LEAVE));
}

void ScrollBar::_endDrag() {
    // Makes a second call harmless: both the release and _clearListeners come here.
    if (!_dragging) return;
    _dragging = false;
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_MOVE, this, &ScrollBar::handlerStageMove);
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_UP, this, &ScrollBar::handlerStageRelease);
    if (_handle) _handle->stopDrag();
}

void ScrollBar::_dispatchScroll() { dispatchEvent(rt::Event(SCROLL)); }
