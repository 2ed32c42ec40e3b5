#pragma once

#include "framework/core/IObject.h"
#include "runtime/core/EventDispatcher.h"
#include "runtime/core/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rt {
class Bitmap;
class DisplayObject;
class Sprite;
class TouchEvent;
} // namespace rt

// The gesture engine of a window's zoom tool. While enabled it follows every
// finger on the stage: one finger that comes down on the detector pans the
// target, two pinch (zoom about the parent's origin, the window's centre)
// and pan, a quick horizontal swipe gives MultitouchControlEvent "flip", and
// three fingers pinched together quickly give "close". While fingers are down
// a bitmap of the target (drawn once, at scale 1) stands in its place and
// takes the moves; when the last finger lifts the target takes the bitmap's
// transform and "changePosition" follows once. It also runs the eased moves
// of the target (focusTo), announcing "changePosition" on every step and at
// the end, then "complete".
//
// Pans keep content wider or taller than the viewport (bounds) from being
// pulled in from its edges and centre content that fits; the pinch stays
// within the minimum scale and the maximum zoom. Touch input is one setting
// for the application: raw while any engine is on.
class MultitouchControl : public rt::EventDispatcher, public IObject {
public:
    static constexpr double FLIP_DISTANCE = 150;
    static constexpr std::int64_t FLIP_GESTURE_TIME = 600;
    static constexpr double CLOSE_GESTURE_RATIO = 1.5;
    static constexpr std::int64_t CLOSE_GESTURE_TIME = 1000;
    // Share of the remaining distance an eased move covers per frame at 60
    // frames a second.
    static constexpr double ACCELERATION = 0.12;
    // An eased move ends closer than this.
    static constexpr double SNAP_DISTANCE = 0.6;
    static constexpr const char* CLOSE = "close";
    static constexpr const char* COMPLETE = "complete";

    // The engine starts disabled. The detector is held weakly (it owns the
    // engine); the target too (its parent owns it).
    explicit MultitouchControl(std::shared_ptr<rt::DisplayObject> target = nullptr,
                               std::shared_ptr<rt::DisplayObject> detector = nullptr);
    ~MultitouchControl() override;

    bool enabled() const { return _enabled; }
    // On: raw touch input, and the stage's touches are followed. Off: the
    // fingers forgotten and the bitmap released; touch input off once no
    // engine is on.
    void setEnabled(bool on);

    std::shared_ptr<rt::DisplayObject> target() const { return _target.lock(); }
    void setTarget(std::shared_ptr<rt::DisplayObject> target);
    double minScale() const { return _minScale; }
    void setMinScale(double scale) { _minScale = scale; }
    double maxZoom() const { return _maxZoom; }
    void setMaxZoom(double zoom) { _maxZoom = zoom; }
    // The viewport the clamps keep the content in, in the target's parent's
    // coordinates.
    const rt::Rect& bounds() const { return _bounds; }
    void setBounds(const rt::Rect& bounds) { _bounds = bounds; }
    // The part of the target worth showing, in its own coordinates (the
    // placed pages): the bitmap and the clamps leave out what lies beyond.
    void setSnapshotClip(std::function<rt::Rect()> clip) { _clip = std::move(clip); }

    // The target's scale while it is shown, else the bitmap's. Immediate.
    double scale() const;
    void setScale(double scale);
    double targetScale() const { return scale(); }
    double targetX() const { return _moveX; }
    double targetY() const { return _moveY; }
    bool moving() const { return _moving; }
    // Where the target comes to rest: the eased move's end, or where it is.
    rt::Point restingPosition() const;

    void scaleTo(double scale) { setScale(scale); }
    // Clamped: (x, y) is the scaled content point to bring to the viewport's
    // top-left corner, the content origin kept within the viewport's width
    // and content taller than it kept over it (lower content centred).
    // Unclamped: (x, y) is the content origin itself. A move under way
    // takes the new target. Without a stage (no frames) it lands at once.
    void focusTo(double x, double y, bool clamp = true);
    void transformTo(double scale, double x, double y);
    // End the eased move where it is.
    void stop();
    void stopMoveing() { stop(); }

    // Takes the bitmap (when there is none) and hides the target.
    void cache();
    // Gives the target the bitmap's transform back, when no finger is down
    // and no eased move runs; true when it did.
    bool clearCache();

    // Fingers the engine follows, in the order they came down.
    int touchCount() const { return static_cast<int>(_points.size()); }
    // The bitmap's holder while it stands in for the target.
    const std::shared_ptr<rt::Sprite>& snapshotHolder() const { return _holder; }
    // Its bounds in the target's coordinates.
    const rt::Rect& snapshotBounds() const { return _snapBounds; }

    // Disables, stops, releases the bitmap; idempotent.
    void finalize() override;

private:
    enum class Mode { None, Pan, Pinch };
    struct TouchPoint {
        int id = 0;
        double x = 0;
        double y = 0;
    };
    struct GestureStart {
        TouchPoint point;
        std::int64_t time = 0;
    };
    // The bounding box of the lines drawn through the release positions.
    struct ReleasePath {
        std::optional<rt::Point> pen;
        std::optional<rt::Rect> box;
        void moveTo(rt::Point p) { pen = p; }
        void lineTo(rt::Point p);
        double extent() const { return box ? box->width + box->height : 0; }
    };

    void handlerDetectorBegin(rt::TouchEvent& event);
    void handlerStageBegin(rt::TouchEvent& event);
    void handlerStageMove(rt::TouchEvent& event);
    void handlerStageEnd(rt::TouchEvent& event);
    void releaseCheck(const rt::TouchEvent& event);
    void pan(const rt::TouchEvent& event);
    void pinch(const rt::TouchEvent& event);
    void clampMove(double dx, double dy);
    void scaleBy(double ratio);
    void step(rt::Event& event);
    // Puts the target on the move's end and announces it.
    void land();
    void listen(bool on);
    void listenFrames(bool on);
    TouchPoint* pointOf(int id);
    // The target's own bounds, within the clip.
    rt::Rect contentBounds(const rt::DisplayObject& target) const;
    void forgetTouches();

    std::weak_ptr<rt::DisplayObject> _target;
    std::weak_ptr<rt::DisplayObject> _detector;
    std::function<rt::Rect()> _clip;
    std::shared_ptr<rt::Sprite> _holder;
    std::shared_ptr<rt::Bitmap> _bitmap;
    rt::Rect _snapBounds;
    double _minScale = 1;
    double _maxZoom = 1;
    rt::Rect _bounds;
    double _acceleration;
    double _moveX = 0;
    double _moveY = 0;
    bool _moving = false;
    bool _enabled = false;
    bool _finalized = false;
    Mode _mode = Mode::None;
    std::vector<TouchPoint> _points;
    std::optional<GestureStart> _start;
    std::optional<rt::Rect> _shape;
    ReleasePath _path;
};
