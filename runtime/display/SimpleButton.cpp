/*
 * Lets the object chosen by state_ stand in for the button's own content, so that its bounds and
 * painting become the button's. Hit tests go to a separate object, whichever state shows. The
 * state setters and showState() report a change only when the value really differs.
 */
#include "runtime/display/SimpleButton.h"

#include "runtime/display/DisplayGeometry.h"
#include "runtime/display/Renderer.h"

namespace rt {

SimpleButton::SimpleButton(DisplayObjectPtr up, DisplayObjectPtr over, DisplayObjectPtr down, DisplayObjectPtr hitTest)
    : up_(std::move(up)), over_(std::move(over)), down_(std::move(down)), hit_(std::move(hitTest)) {}

void SimpleButton::replace(DisplayObjectPtr& slot, DisplayObjectPtr o) {
    if (slot == o) return;
    slot = std::move(o);
    changed();
}

void SimpleButton::setUpState(DisplayObjectPtr o) { replace(up_, std::move(o)); }
void SimpleButton::setOverState(DisplayObjectPtr o) { replace(over_, std::move(o)); }
void SimpleButton::setDownState(DisplayObjectPtr o) { replace(down_, std::move(o)); }
void SimpleButton::setHitTestState(DisplayObjectPtr o) { replace(hit_, std::move(o)); }

void SimpleButton::showState(ButtonState s) {
    if (s == state_) return;
    state_ = s;
    changed();
}

const DisplayObjectPtr& SimpleButton::currentStateObject() const {
    switch (state_) {
    case ButtonState::Over: return over_;
    case ButtonState::Down: return down_;
    case ButtonState::Up: break;
    }
    return up_;
}

void SimpleButton::setEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    // Enabling again does not bring the earlier state back: the button stays up until the next
    // showState().
    if (!v) showState(ButtonState::Up);
}

Rect SimpleButton::contentBounds(bool withStrokes) const {
    const auto& shown = currentStateObject();
    if (!shown) return {};
    return DisplayGeometry::subtreeBounds(*shown, shown->matrix(), withStrokes).value_or(Rect{});
}

bool SimpleButton::hitTestContent(Point local, bool) const {
    if (!hit_) return false;
    // The point arrives in the button's space and is taken into the hit object's own: with that
    // object shifted by (10, 0), the point (12, 5) is tested as (2, 5).
    return DisplayGeometry::hitsShape(*hit_, hit_->matrix().inverted().map(local));
}

void SimpleButton::paintContent(QPainter& painter) const {
    if (const auto& shown = currentStateObject()) Renderer::renderChild(painter, *shown);
}

} // namespace rt
