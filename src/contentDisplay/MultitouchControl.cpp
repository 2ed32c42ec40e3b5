/*
 * Turns raw touches into pans, pinch zooms, swipe flips and a three-finger close. While fingers
 * are down, a bitmap of the target stands in its place inside _holder; gestures move only that
 * holder, and clearCache copies its scale and position back once the last finger lifts. A new
 * finger reaches the detector's handler first and then the stage's, which keeps the fingers in
 * _points. Eased moves run beside this: focusTo sets a goal, each frame brings the target closer,
 * and land ends the move. The engine must be owned by a shared_ptr, since its handlers hold it
 * weakly.
 */
#include "contentDisplay/MultitouchControl.h"

#include "app/globalEventDispatcher.h"
#include "app/ground.h"
#include "contentDisplay/MultitouchControlEvent.h"
#include "framework/events/ContentWindowEvent.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Sprite.h"
#include "runtime/input/InputDispatcher.h"
#include "runtime/input/TouchEvent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const char* const BEGIN_KEY = "touchBegin";
const char* const MOVE_KEY = "touchMove";
const char* const END_KEY = "touchEnd";
const char* const DETECTOR_KEY = "touchDetector";
const char* const FRAME_KEY = "touchEase";

double frameRate() {
    const double fps = ground::inited() ? ground::frameRate() : rt::Scheduler::instance().frameRate();
    // A rate of 0 or less becomes 60, because the constructor divides by this value.
    return fps > 0 ? fps : 60;
}

double distance(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

std::int64_t now() { return rt::Scheduler::instance().now(); }

// Engines switched on: touch input stays raw while any is, so a window that
// switches off after another switched on does not silence that one.
int& enginesOn() {
    static int count = 0;
    return count;
}

void countEngine(bool on) {
    // The count stops at 0, so a surplus switch-off cannot cancel out a later switch-on.
    enginesOn() = std::max(0, enginesOn() + (on ? 1 : -1));
    rt::InputDispatcher::setTouchMode(enginesOn() > 0);
}

} // namespace

// Grows the box around all lines drawn so far. With no pen, a line to (30, 40) gives a 30 by 40
// box at the origin; a further line to (10, 60) stretches it to 30 by 60.
void MultitouchControl::ReleasePath::lineTo(rt::Point p) {
    // A line drawn before any move starts at the origin, as a pen does.
    const rt::Point from = pen.value_or(rt::Point{});
    // Taking the smaller corner and absolute lengths keeps width and height from going negative,
    // whichever way the line runs.
    const rt::Rect line{std::min(from.x, p.x), std::min(from.y, p.y), std::abs(p.x - from.x),
                        std::abs(p.y - from.y)};
    if (!box) box = line;
    else {
        const double l = std::min(box->left(), line.left()), t = std::min(box->top(), line.top());
        const double r = std::max(box->right(), line.right()), b = std::max(box->bottom(), line.bottom());
        box = rt::Rect{l, t, r - l, b - t};
    }
    pen = p;
}

MultitouchControl::MultitouchControl(std::shared_ptr<rt::DisplayObject> target,
                                     std::shared_ptr<rt::DisplayObject> detector)
    : _target(target), _detector(detector), _acceleration(ACCELERATION * ground::LOGICAL_FRAME_RATE / frameRate()) {}

MultitouchControl::~MultitouchControl() {
    // A dying engine hears nothing more; the stage's listeners to it are weak.
    if (auto detector = _detector.lock()) detector->removeListenersOf(this);
    // finalize clears _enabled, so an engine released that way is not counted off a second time
    // here.
    if (_enabled) countEngine(false);
}

void MultitouchControl::setTarget(std::shared_ptr<rt::DisplayObject> target) { _target = target; }

// --- Switching ---

void MultitouchControl::setEnabled(bool on) {
    // Ignoring a repeated value keeps the count of engines balanced; a finalized engine cannot be
    // switched on again.
    if (_finalized || on == _enabled) return;
    _enabled = on;
    listen(on);
    if (on) return;
    // Must come before clearCache, which refuses to act while fingers are registered.
    forgetTouches();
    // A listener may drop the last reference to this engine during the dispatch, so it holds
    // itself until the end.
    auto hold = shared_from_this();
    if (clearCache()) dispatchEvent(ContentWindowEvent(ContentWindowEvent::CHANGE_POSITION));
}

void MultitouchControl::listen(bool on) {
    countEngine(on);
    auto detector = _detector.lock();
    if (!on) {
        // Each removal names the same owner and key as the registration below; a changed key would
        // leave that listener in place.
        if (detector) detector->removeEventListener(rt::TouchEvent::TOUCH_BEGIN, rt::ListenerId{this, DETECTOR_KEY});
        globalEventDispatcher::removeEventListener(rt::TouchEvent::TOUCH_BEGIN, rt::ListenerId{this, BEGIN_KEY});
        globalEventDispatcher::removeEventListener(rt::TouchEvent::TOUCH_MOVE, rt::ListenerId{this, MOVE_KEY});
        globalEventDispatcher::removeEventListener(rt::TouchEvent::TOUCH_END, rt::ListenerId{this, END_KEY});
        return;
    }
    std::weak_ptr<rt::EventDispatcher> weak = weak_from_this();
    // Wraps a member function as a listener that does nothing when the engine is gone or the event
    // is not a touch.
    auto bind = [weak](void (MultitouchControl::*handler)(rt::TouchEvent&)) {
        return [weak, handler](rt::Event& e) {
            auto self = weak.lock();
            auto* touch = e.as<rt::TouchEvent>();
            if (self && touch) (static_cast<MultitouchControl*>(self.get())->*handler)(*touch);
        };
    };
    // The detector hears its fingers before the stage does.
    if (detector)
        detector->addWeakEventListener(rt::TouchEvent::TOUCH_BEGIN, rt::ListenerId{this, DETECTOR_KEY}, weak,
                                       bind(&MultitouchControl::handlerDetectorBegin));
    // Without a stage there are no fingers to follow.
    if (!globalEventDispatcher::stage()) return;
    globalEventDispatcher::addWeakEventListener(rt::TouchEvent::TOUCH_BEGIN, rt::ListenerId{this, BEGIN_KEY}, weak,
                                                bind(&MultitouchControl::handlerStageBegin));
    globalEventDispatcher::addWeakEventListener(rt::TouchEvent::TOUCH_MOVE, rt::ListenerId{this, MOVE_KEY}, weak,
                                                bind(&MultitouchControl::handlerStageMove));
    globalEventDispatcher::addWeakEventListener(rt::TouchEvent::TOUCH_END, rt::ListenerId{this, END_KEY}, weak,
                                                bind(&MultitouchControl::handlerStageEnd));
}

// Leaves _holder alone, so callers follow this with clearCache to bring the target back.
void MultitouchControl::forgetTouches() {
    _points.clear();
    _mode = Mode::None;
    _start.reset();
    _shape.reset();
    _path = {};
}

// --- Fingers ---

MultitouchControl::TouchPoint* MultitouchControl::pointOf(int id) {
    // The pointer aims into _points and holds only until a finger is added or erased.
    for (auto& point : _points)
        if (point.id == id) return &point;
    return nullptr;
}

void MultitouchControl::handlerDetectorBegin(rt::TouchEvent&) {
    // The stage has not registered this finger yet, so an empty list means it is the first. A
    // first finger that lands off the detector never gets here and starts no pan.
    if (!_points.empty()) return;
    cache();
    _mode = Mode::Pan;
}

void MultitouchControl::handlerStageBegin(rt::TouchEvent& event) {
    // A second begin for a known id is dropped, otherwise one finger would count as two.
    if (pointOf(event.touchPointID)) return;
    _points.push_back({event.touchPointID, event.stageX, event.stageY});
    const std::size_t n = _points.size();
    if (n == 1) {
        // Only the first finger sets the start, and both the close and the flip measure their time
        // from it.
        _start = GestureStart{_points.front(), now()};
        return;
    }
    // Does nothing when the first finger already made the bitmap; it is needed when that finger
    // landed off the detector.
    cache();
    _mode = Mode::Pinch;
    // Records the box of the three landing points and clears the lift path. Fingers at (0, 0),
    // (200, 0) and (100, 150) give 200 by 150. A fourth finger leaves this shape as it is.
    if (n == 3) {
        double l = _points[0].x, t = _points[0].y, r = l, b = t;
        for (const auto& point : _points) {
            l = std::min(l, point.x);
            t = std::min(t, point.y);
            r = std::max(r, point.x);
            b = std::max(b, point.y);
        }
        _shape = rt::Rect{l, t, r - l, b - t};
        _path = {};
    }
}

void MultitouchControl::handlerStageMove(rt::TouchEvent& event) {
    if (_mode == Mode::Pan) pan(event);
    else if (_mode == Mode::Pinch) pinch(event);
}

void MultitouchControl::pan(const rt::TouchEvent& event) {
    // Only the finger that pans moves the content: one the engine never
    // registered (it came down before the engine was on) is no pan.
    if (_points.empty() || _points.front().id != event.touchPointID) return;
    TouchPoint& first = _points.front();
    // Moves are measured from the last stored position, not from the start, so each event adds
    // just its own step.
    const double dx = event.stageX - first.x, dy = event.stageY - first.y;
    first.x = event.stageX;
    first.y = event.stageY;
    clampMove(dx, dy);
}

void MultitouchControl::pinch(const rt::TouchEvent& event) {
    TouchPoint* moved = pointOf(event.touchPointID);
    if (!moved || _points.size() < 2) return;
    // Further fingers do not scale, but their positions are kept current: when an earlier finger
    // lifts, one of them moves up into the first two and must not cause a jump.
    if (moved != &_points[0] && moved != &_points[1]) {
        moved->x = event.stageX;
        moved->y = event.stageY;
        return;
    }
    const TouchPoint& p0 = _points[0];
    const TouchPoint& p1 = _points[1];
    // p0 and p1 are references, so the old distance and midpoint must be read before the moved
    // finger is updated; the same expressions afterwards give the new ones. With p0 at 0, moving
    // p1 from 100 to 150 gives a ratio of 1.5 and a midpoint shift of 25.
    const double d = distance(p1.x - p0.x, p1.y - p0.y);
    const double mx = (p0.x + p1.x) / 2, my = (p0.y + p1.y) / 2;
    moved->x = event.stageX;
    moved->y = event.stageY;
    // Two fingers on one spot give no ratio to scale by.
    if (!(d > 0)) return;
    const double d2 = distance(p1.x - p0.x, p1.y - p0.y);
    // Scaling goes first because clampMove works out its limits from the holder's new scale.
    scaleBy(d2 / d);
    clampMove((p0.x + p1.x) / 2 - mx, (p0.y + p1.y) / 2 - my);
}

void MultitouchControl::clampMove(double dx, double dy) {
    if (!_holder) return;
    // Only the edge the content moves towards is checked. With a viewport from -400 to 400 and
    // content from -500 to 500 at scale 1, a move right stops at x = -400 + 500 = 100 and one left
    // at 400 - 500 = -100. At scale 0.5 the content is 500 wide, fits, and is centred at x = 0.
    const double s = _holder->scaleX();
    const rt::Rect& b = _snapBounds;
    const rt::Rect& v = _bounds;
    double x = _holder->x(), y = _holder->y();
    // Content larger than the viewport cannot be pulled in from its edges;
    // content that fits is centred (a lone page and a spread alike).
    if (b.width * s > v.width)
        x = dx > 0 ? std::min(v.left() - b.left() * s, x + dx) : std::max(v.right() - b.right() * s, x + dx);
    else x = -(b.left() + b.width / 2) * s;
    if (b.height * s > v.height)
        y = dy > 0 ? std::min(v.top() - b.top() * s, y + dy) : std::max(v.bottom() - b.bottom() * s, y + dy);
    else y = -(b.top() + b.height / 2) * s;
    _holder->setPosition(x, y);
}

void MultitouchControl::scaleBy(double ratio) {
    if (!_holder || !std::isfinite(ratio)) return;
    const double s0 = _holder->scaleX();
    if (!(s0 > 0)) return;
    // The upper limit is applied last and wins if the two cross. The position below follows the
    // scale really reached: tripling from 1 with _maxZoom at 2 takes x from 100 to 200, not 300.
    const double s = std::min(_maxZoom, std::max(_minScale, s0 * ratio));
    if (!(s > 0) || !std::isfinite(s)) return;
    _holder->setScaleX(s);
    _holder->setScaleY(s);
    // About the parent's origin, the window's centre.
    _holder->setPosition(_holder->x() * s / s0, _holder->y() * s / s0);
}

void MultitouchControl::handlerStageEnd(rt::TouchEvent& event) {
    auto it = std::find_if(_points.begin(), _points.end(),
                           [&](const TouchPoint& p) { return p.id == event.touchPointID; });
    if (it == _points.end()) return;
    _points.erase(it);
    const rt::Point at{event.stageX, event.stageY};
    // The cases go by the fingers left after this lift. With three down, the first lift places the
    // pen and the next two draw lines, so the path boxes the three lift points.
    switch (_points.size()) {
    case 0: break;
    case 1:
        _path.lineTo(at);
        // The remaining finger goes on as a pan, even if it first landed off the detector.
        _mode = Mode::Pan;
        return;
    case 2: _path.moveTo(at); return;
    default: return;
    }
    _path.lineTo(at);
    _mode = Mode::None;
    auto hold = shared_from_this();
    if (_shape) {
        const rt::Rect shape = *_shape;
        // The shape belongs to this gesture alone.
        _shape.reset();
        // Without a start time the gesture counts as endlessly long and cannot close.
        const std::int64_t elapsed = _start ? now() - _start->time : std::numeric_limits<std::int64_t>::max();
        // Compares how far apart the fingers landed with the extent of the lift path. A 200 by 150
        // shape and an extent of 70 give 350 / 70 = 5, which must exceed the ratio.
        if ((shape.width + shape.height) / _path.extent() > CLOSE_GESTURE_RATIO && elapsed < CLOSE_GESTURE_TIME)
            dispatchEvent(rt::Event(CLOSE));
    }
    // After a close that switched the engine off this finds nothing left to do.
    releaseCheck(event);
}

void MultitouchControl::releaseCheck(const rt::TouchEvent& event) {
    // Copied and reset before any dispatch, so the next gesture begins without an old start.
    const auto start = _start;
    _start.reset();
    // Pans and pinches moved the content silently: the window hears it once.
    if (clearCache()) dispatchEvent(ContentWindowEvent(ContentWindowEvent::CHANGE_POSITION));
    // The listener of the position event may have finalized the engine, hence the second look at
    // _finalized.
    if (!start || _finalized) return;
    const auto detector = _detector.lock();
    // The lift must hit the detector itself; one of its children as the target does not count.
    const bool onDetector = detector && event.target() == detector.get();
    const bool swiped = std::abs(event.stageX - start->point.x) > FLIP_DISTANCE;
    if (!swiped || now() - start->time >= FLIP_GESTURE_TIME || !onDetector) return;
    // Only horizontal travel from the first finger's start counts: starting at x = 500 and lifting
    // at 300 is 200 to the left.
    const int direction = event.stageX < start->point.x ? MultitouchControlEvent::LEFT : MultitouchControlEvent::RIGHT;
    dispatchEvent(MultitouchControlEvent(MultitouchControlEvent::FLIP, direction));
}

// --- The bitmap ---

rt::Rect MultitouchControl::contentBounds(const rt::DisplayObject& target) const {
    // Measured in the target's own coordinates, so users of the result multiply by the scale
    // themselves.
    const rt::Rect own = target.getBounds(&target);
    if (!_clip) return own;
    const rt::Rect clipped = own.intersected(_clip());
    return clipped.isEmpty() ? rt::Rect{} : clipped;
}

void MultitouchControl::cache() {
    // One bitmap serves the whole gesture, so later fingers do not draw it again.
    if (_holder) return;
    auto target = _target.lock();
    auto* parent = target ? target->parent() : nullptr;
    if (!parent) return;
    // Kept for clampMove, which needs the unscaled bounds after the target is hidden.
    _snapBounds = contentBounds(*target);
    _holder = std::make_shared<rt::Sprite>();
    _holder->setMouseEnabled(false);
    _holder->setMouseChildren(false);
    if (!_snapBounds.isEmpty()) {
        // Rounding up keeps a fractional edge: a width of 100.2 needs 101 pixels.
        const int w = static_cast<int>(std::ceil(_snapBounds.width));
        const int h = static_cast<int>(std::ceil(_snapBounds.height));
        auto data = std::make_shared<rt::BitmapData>(w, h, false, 0xFFFFFFFF);
        // Bounds starting at (-50, -30) are shifted by (50, 30) so that they begin at the bitmap's
        // corner; placing the bitmap at (-50, -30) undoes the shift.
        data->draw(*target, rt::Matrix{1, 0, 0, 1, -_snapBounds.x, -_snapBounds.y}, true);
        _bitmap = std::make_shared<rt::Bitmap>(data, true);
        _bitmap->setPosition(_snapBounds.x, _snapBounds.y);
        _holder->addChild(_bitmap);
    }
    // Even with empty bounds and no bitmap, the holder carries the scale and position for the
    // gesture.
    _holder->setScaleX(target->scaleX());
    _holder->setScaleY(target->scaleY());
    _holder->setPosition(target->x(), target->y());
    target->setVisible(false);
    parent->addChild(_holder);
}

bool MultitouchControl::clearCache() {
    // Refuses while a finger is down or an eased move runs, since both still need the holder. True
    // means the target was put back, which callers use to decide whether to announce a change.
    if (!_holder || !_points.empty() || _moving) return false;
    auto holder = std::move(_holder);
    if (auto target = _target.lock()) {
        target->setScaleX(holder->scaleX());
        target->setScaleY(holder->scaleY());
        target->setPosition(holder->x(), holder->y());
        target->setVisible(true);
    }
    if (auto* parent = holder->parent()) parent->removeChild(holder.get());
    // Frees the pixels now instead of waiting for the last reference to the bitmap data.
    if (_bitmap && _bitmap->bitmapData()) _bitmap->bitmapData()->dispose();
    _bitmap.reset();
    return true;
}

// --- Scale and eased moves ---

double MultitouchControl::scale() const {
    // During a gesture the holder has the current scale, and the target's is out of date until
    // clearCache.
    if (_holder) return _holder->scaleX();
    auto target = _target.lock();
    return target ? target->scaleX() : 1;
}

void MultitouchControl::setScale(double scale) {
    // Also turns away NaN, which fails both tests; the zoom limits are not applied here.
    if (!std::isfinite(scale) || !(scale > 0)) return;
    if (_holder) {
        _holder->setScaleX(scale);
        _holder->setScaleY(scale);
    } else if (auto target = _target.lock()) {
        target->setScaleX(scale);
        target->setScaleY(scale);
    }
}

rt::Point MultitouchControl::restingPosition() const {
    // During an eased move this is the goal, not the point being passed.
    if (_moving) return {_moveX, _moveY};
    auto target = _target.lock();
    return target ? rt::Point{target->x(), target->y()} : rt::Point{};
}

void MultitouchControl::focusTo(double x, double y, bool clamp) {
    auto target = _target.lock();
    if (!target) return;
    double tx = x, ty = y;
    if (clamp) {
        const rt::Rect& v = _bounds;
        const rt::Rect t = contentBounds(*target);
        const double s = target->scaleX();
        // When clamping, x and y are distances subtracted from the viewport's left and top, not a
        // position. For a viewport from -300 to 300 and content from -500 to 500 at scale 1, a y
        // of 50 asks for -350 and is held at 300 - 500 = -200.
        tx = v.width <= 0 ? v.left() : std::min(v.right(), std::max(v.left(), v.left() - x));
        if (v.height <= 0) ty = v.top();
        else if (t.height * s < v.height) ty = -(t.top() + t.height / 2) * s;
        else ty = std::max(v.bottom() - t.bottom() * s, std::min(v.top() - t.top() * s, v.top() - y));
    }
    // Checked before anything is stored, so a bad goal leaves a running move as it was.
    if (!std::isfinite(tx) || !std::isfinite(ty)) return;
    _moveX = tx;
    _moveY = ty;
    _moving = true;
    // No stage, no frames to ease on: the move lands at once.
    if (!globalEventDispatcher::stage()) return land();
    listenFrames(true);
}

void MultitouchControl::transformTo(double scale, double x, double y) {
    // The scale is set first because focusTo reads the target's scale when it clamps.
    scaleTo(scale);
    focusTo(x, y, true);
}

// Leaves the target where it is, sends no COMPLETE and does not put the bitmap away.
void MultitouchControl::stop() {
    listenFrames(false);
    _moving = false;
}

void MultitouchControl::listenFrames(bool on) {
    if (!on) {
        globalEventDispatcher::removeEventListener(rt::DisplayEvents::ENTER_FRAME, rt::ListenerId{this, FRAME_KEY});
        return;
    }
    if (!globalEventDispatcher::stage()) return;
    std::weak_ptr<rt::EventDispatcher> weak = weak_from_this();
    globalEventDispatcher::addWeakEventListener(rt::DisplayEvents::ENTER_FRAME, rt::ListenerId{this, FRAME_KEY}, weak,
                                                [weak](rt::Event& e) {
                                                    if (auto self = weak.lock())
                                                        static_cast<MultitouchControl*>(self.get())->step(e);
                                                });
}

void MultitouchControl::step(rt::Event&) {
    auto target = _target.lock();
    if (!target || !_moving) return stop();
    auto hold = shared_from_this();
    // Each frame covers a fixed share of what is left: with a share of 0.25, 100 shrinks to 75 and
    // then 56.25. The distance never quite reaches 0, so the snap ends it.
    const double dx = _moveX - target->x(), dy = _moveY - target->y();
    if (distance(dx, dy) < SNAP_DISTANCE) return land();
    target->setPosition(target->x() + dx * _acceleration, target->y() + dy * _acceleration);
    dispatchEvent(ContentWindowEvent(ContentWindowEvent::CHANGE_POSITION));
}

void MultitouchControl::land() {
    auto target = _target.lock();
    auto hold = shared_from_this();
    // Clears _moving before the events go out. A listener can then start a new move, and the
    // clearCache below leaves the holder to that one.
    stop();
    if (target) target->setPosition(_moveX, _moveY);
    dispatchEvent(ContentWindowEvent(ContentWindowEvent::CHANGE_POSITION));
    dispatchEvent(rt::Event(COMPLETE));
    if (!_finalized && clearCache()) dispatchEvent(ContentWindowEvent(ContentWindowEvent::CHANGE_POSITION));
}

// --- Release ---

void MultitouchControl::finalize() {
    if (_finalized) return;
    // Ending the move and forgetting the fingers lift the conditions under which clearCache would
    // refuse.
    stop();
    if (_enabled) {
        // Cleared along with the single listen(false), so the destructor does not lower the engine
        // count again.
        _enabled = false;
        listen(false);
    }
    forgetTouches();
    // Has to run before _target is reset, or the target would stay hidden; no event is sent for
    // it.
    clearCache();
    _finalized = true;
    if (auto detector = _detector.lock()) detector->removeListenersOf(this);
    _target.reset();
    _detector.reset();
    // Dropping the function also releases whatever it captured.
    _clip = nullptr;
}
