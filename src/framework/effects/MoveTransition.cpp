/*
 * Steps an object toward a target on each ENTER_FRAME, by a share of the remaining distance or by
 * a fixed vector, and sets it exactly on the target before COMPLETE goes out. Dragging builds on
 * the eased stepper: startMove notes the grab point and listens to the pointer, _followPointer
 * turns its moves into new clamped targets, and stopMove ends the listening and either halts the
 * object or lets it run on. The object is held weakly, so the steps lock it first and stop
 * stepping once it is gone.
 */
#include "framework/effects/MoveTransition.h"

#include "app/globalEventDispatcher.h"
#include "framework/logging/logWarning.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/input/MouseEvent.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const EASE_KEY = "moveEase";
const char* const CONSTANT_KEY = "moveConstant";
const char* const FOLLOW_KEY = "moveFollow";

double distance(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

} // namespace

MoveTransition::MoveTransition(std::shared_ptr<rt::InteractiveObject> object, double frameRate,
                               double logicalFrameRate, double acceleration, double minDistance)
    : _object(object), _fr(frameRate), _lfr(logicalFrameRate) {
    // With a logical rate of 30 and an actual rate of 60, r is 0.5: an acceleration of 0.1 becomes
    // 0.05 per frame and a minDistance of 1 becomes 0.5. frameRate must be above zero.
    const double r = logicalFrameRate / frameRate;
    // More than the whole distance per frame would swing past the target,
    // and for ever beyond twice it.
    _acceleration = std::min(1.0, acceleration * r);
    _minDistance = minDistance * r;
}

MoveTransition::~MoveTransition() {
    // The listener ids contain this address, so they are removed before another object can come to
    // live at it.
    _stopStepping();
    if (_following) globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_MOVE, rt::ListenerId{this, FOLLOW_KEY});
    _releaseChildren();
}

bool MoveTransition::_acceptTarget(double x, double y, const char* function) const {
    if (std::isfinite(x) && std::isfinite(y)) return true;
    logWarning("Move target is not a finite number; ignored.", "MoveTransition", function, {x, y});
    return false;
}

void MoveTransition::_listenFrames(const char* key, void (MoveTransition::*step)(rt::Event&)) {
    // weak_from_this gives the dispatcher base, so the lambda casts back to reach the step; the
    // cast holds because the pointer is this very object.
    std::weak_ptr<rt::EventDispatcher> weak = weak_from_this();
    // Registered once per key, however often a move starts.
    globalEventDispatcher::addWeakEventListener(rt::DisplayEvents::ENTER_FRAME, rt::ListenerId{this, key}, weak,
                                                [weak, step](rt::Event& e) {
                                                    if (auto self = weak.lock())
                                                        (static_cast<MoveTransition*>(self.get())->*step)(e);
                                                });
}

void MoveTransition::_stopStepping() {
    globalEventDispatcher::removeEventListener(rt::DisplayEvents::ENTER_FRAME, rt::ListenerId{this, EASE_KEY});
    globalEventDispatcher::removeEventListener(rt::DisplayEvents::ENTER_FRAME, rt::ListenerId{this, CONSTANT_KEY});
}

void MoveTransition::moveTo(double x, double y, double speed) {
    auto object = _object.lock();
    if (!object || !_acceptTarget(x, y, "moveTo")) return;
    if (speed > 0) {
        _targetX = x;
        _targetY = y;
        _moving = true;
        // The step is fixed here from the whole distance, unlike easing, which measures anew on
        // each frame. With speed 0.1, a logical rate of 30 and an actual rate of 60, f is 0.05 and
        // a move of 200 advances 10 per frame. The cap at 1 keeps the first step from passing the
        // target.
        const double f = std::min(1.0, speed * _lfr / _fr);
        _speedX = (x - object->x()) * f;
        _speedY = (y - object->y()) * f;
        // What the first step will leave, as the starting value for the overshoot test in
        // _stepConstant.
        _lastDistance = distance(x - (object->x() + _speedX), y - (object->y() + _speedY));
        _listenFrames(CONSTANT_KEY, &MoveTransition::_stepConstant);
        return;
    }
    _ease(x, y);
}

void MoveTransition::_ease(double x, double y) {
    if (!_object.lock() || !_acceptTarget(x, y, "moveTo")) return;
    _targetX = x;
    _targetY = y;
    _moving = true;
    _listenFrames(EASE_KEY, &MoveTransition::_stepEase);
}

// The steppers go first and the event last, so a COMPLETE listener sees moving() false and can
// start another move that is not stopped again here.
void MoveTransition::_land() {
    auto object = _object.lock();
    _stopStepping();
    if (object) object->setPosition(_targetX, _targetY);
    _moving = false;
    dispatchEvent(rt::Event(COMPLETE));
}

void MoveTransition::_stepEase(rt::Event&) {
    auto object = _object.lock();
    if (!object) return _stopStepping();
    const double dx = _targetX - object->x();
    const double dy = _targetY - object->y();
    // A share below 1 never covers the whole remainder (at 0.1, 100 shrinks to 90, then 81), so a
    // small enough rest ends the move.
    if (distance(dx, dy) < _minDistance) return _land();
    object->setPosition(object->x() + dx * _acceleration, object->y() + dy * _acceleration);
}

void MoveTransition::_stepConstant(rt::Event&) {
    auto object = _object.lock();
    if (!object) return _stopStepping();
    // What the next step would leave; more than the last means it would
    // overshoot.
    const double d = distance(_targetX - (object->x() + _speedX), _targetY - (object->y() + _speedY));
    // From 0 to 10 in steps of 3 with a _minDistance of 0.5, the remainders are 7, 4 and 1. At 9
    // the next step would leave 2, more than 1, so the object lands on 10.
    if (d < _minDistance || d > _lastDistance) return _land();
    object->setPosition(object->x() + _speedX, object->y() + _speedY);
    _lastDistance = d;
}

std::optional<rt::Point> MoveTransition::_pointerInParent() const {
    auto object = _object.lock();
    if (!object) return std::nullopt;
    // The matrix takes the pointer from the object's own coordinates to its parent's, in which the
    // object is positioned.
    return object->matrix().map({object->mouseX(), object->mouseY()});
}

rt::Point MoveTransition::_clamp(double x, double y) const {
    // The bounds limit the object's position, not its extent, and they outlast the drag, so the
    // run-on after stopMove obeys them too.
    if (!_bounds) return {x, y};
    // The left and top edges win in an inverted rectangle.
    return {std::max(_bounds->left(), std::min(x, _bounds->right())),
            std::max(_bounds->top(), std::min(y, _bounds->bottom()))};
}

void MoveTransition::startMove(const rt::Rect& bounds) {
    auto object = _object.lock();
    if (!object) return;
    _bounds = bounds;
    _offsetX = object->mouseX();
    _offsetY = object->mouseY();
    _engaged = false;
    // The result can be used unchecked, because the object locked above is still held and so is
    // found again.
    auto pointer = _pointerInParent();
    rt::Point target = _clamp(pointer->x - _offsetX, pointer->y - _offsetY);
    _ease(target.x, target.y);
    std::weak_ptr<rt::EventDispatcher> weak = weak_from_this();
    globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_MOVE, rt::ListenerId{this, FOLLOW_KEY}, weak,
                                                [weak](rt::Event& e) {
                                                    if (auto self = weak.lock())
                                                        static_cast<MoveTransition*>(self.get())->_followPointer(e);
                                                });
    _following = true;
}

void MoveTransition::_followPointer(rt::Event&) {
    auto object = _object.lock();
    if (!object) return;
    if (!_engaged) {
        // Pointer travel of (12, 16) is exactly 20 and still counts as no drag. Once engaged, this
        // test is skipped, so returning to the grab point does not interrupt the drag.
        if (distance(object->mouseX() - _offsetX, object->mouseY() - _offsetY) <= DRAG_DEVIATION) return;
        _engaged = true;
        // The drag must not end as a tap on one of the children.
        if (auto container = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(object)) {
            // Read once, on engaging; reading it on later moves would store the false set below.
            _childrenHadInput = container->mouseChildren();
            container->setMouseChildren(false);
        }
    }
    auto pointer = _pointerInParent();
    rt::Point target = _clamp(pointer->x - _offsetX, pointer->y - _offsetY);
    _ease(target.x, target.y);
}

void MoveTransition::_releaseChildren() {
    // Without this guard, a call with no drag engaged would overwrite the container's setting with
    // a stale or default value.
    if (!_engaged) return;
    _engaged = false;
    if (auto container = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(_object.lock()))
        container->setMouseChildren(_childrenHadInput);
}

void MoveTransition::stopMove(bool immediate) {
    if (_following) {
        globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_MOVE, rt::ListenerId{this, FOLLOW_KEY});
        _following = false;
    }
    _releaseChildren();
    if (immediate) {
        _stopStepping();
        _moving = false;
        return;
    }
    auto object = _object.lock();
    if (!object) return;
    // An object at 80 with its target at 100 lags by 20, so it runs on to 120 unless the bounds
    // stop it earlier.
    rt::Point target = _clamp(_targetX + (_targetX - object->x()), _targetY + (_targetY - object->y()));
    // Checked before _ease so that the warning names stopMove.
    if (!_acceptTarget(target.x, target.y, "stopMove")) return;
    _ease(target.x, target.y);
}

void MoveTransition::finalize() {
    _stopStepping();
    if (_following) {
        globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_MOVE, rt::ListenerId{this, FOLLOW_KEY});
        _following = false;
    }
    _releaseChildren();
    _moving = false;
    // Dropped last, since _releaseChildren needs the object to restore its children's input.
    _object.reset();
}
