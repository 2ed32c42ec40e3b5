/*
 * Brings a control's width and height to a target in shrinking steps, one per ENTER_FRAME. resize
 * stores the target and registers _step, which covers a share of the remaining difference until
 * little is left, then sets the exact size and dispatches COMPLETE. A resize during a run replaces
 * the target, and the steps go on from the current size.
 */
#include "framework/effects/ResizeTransition.h"

#include "app/globalEventDispatcher.h"
#include "framework/display/IControl.h"
#include "framework/logging/logWarning.h"
#include "runtime/display/DisplayObject.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const STEP_KEY = "resizeStep";

} // namespace

ResizeTransition::ResizeTransition(std::shared_ptr<IControl> control, double frameRate, double logicalFrameRate,
                                   double acceleration, double minDistance)
    : _object(control) {
    // With a logical rate of 60 and an actual rate of 30, r is 2, so 0.1 becomes 0.2 per frame and
    // a minDistance of 1 becomes 2.
    const double r = logicalFrameRate / frameRate;
    // More than the whole difference per frame would swing past the target.
    _acceleration = std::min(1.0, acceleration * r);
    _minDistance = minDistance * r;
}

ResizeTransition::~ResizeTransition() { _stop(); }

void ResizeTransition::resize(double width, double height) {
    if (!std::isfinite(width) || !std::isfinite(height)) {
        logWarning("Resize target is not a finite number; ignored.", "ResizeTransition", "resize", {width, height});
        return;
    }
    if (_object.expired()) return;
    _targetW = width;
    _targetH = height;
    _resizing = true;
    std::weak_ptr<rt::EventDispatcher> weak = weak_from_this();
    globalEventDispatcher::addWeakEventListener(rt::DisplayEvents::ENTER_FRAME, rt::ListenerId{this, STEP_KEY}, weak,
                                                [weak](rt::Event& e) {
                                                    if (auto self = weak.lock())
                                                        static_cast<ResizeTransition*>(self.get())->_step(e);
                                                });
}

void ResizeTransition::_stop() {
    _resizing = false;
    globalEventDispatcher::removeEventListener(rt::DisplayEvents::ENTER_FRAME, rt::ListenerId{this, STEP_KEY});
}

void ResizeTransition::_step(rt::Event&) {
    auto control = _object.lock();
    if (!control) return _stop();
    const double dw = _targetW - control->width();
    const double dh = _targetH - control->height();
    // Both differences count as one distance: 3 in width and 4 in height make 5.
    if (std::sqrt(dw * dw + dh * dh) < _minDistance) {
        control->setSize(_targetW, _targetH);
        // Stopped before the event, so that a COMPLETE listener may call resize again without its
        // new run being cancelled.
        _stop();
        dispatchEvent(rt::Event(COMPLETE));
        return;
    }
    control->setSize(control->width() + dw * _acceleration, control->height() + dh * _acceleration);
}

void ResizeTransition::finalize() {
    _stop();
    _object.reset();
}
