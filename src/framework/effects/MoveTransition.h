#pragma once

#include "framework/core/IObject.h"
#include "runtime/core/EventDispatcher.h"
#include "runtime/core/Geometry.h"

#include <memory>
#include <optional>

namespace rt { class InteractiveObject; }

// Moves a display object toward a target on the stage's frames: eased (a
// share of the remaining distance per frame) or in constant steps, and lets
// the user drag it within bounds and fling it on release. The per-frame
// constants are written for the logical frame rate and scaled by logical ÷
// actual frame rate. Announces "complete" when a move lands on its target.
// Held by its owner (make it with std::make_shared or create): the stage's
// frames and pointer moves reach it weakly, and it holds the object weakly.
class MoveTransition : public rt::EventDispatcher, public IObject {
public:
    static constexpr const char* COMPLETE = "complete";
    // How far the pointer must move from the grab point before a drag
    // moves the object.
    static constexpr double DRAG_DEVIATION = 20;

    MoveTransition(std::shared_ptr<rt::InteractiveObject> object, double frameRate, double logicalFrameRate,
                   double acceleration = 0.1, double minDistance = 1);
    ~MoveTransition() override;

    // Eased when speed is 0, in constant steps of speed × the distance when
    // above. Retargets a move under way. A target that is no finite number
    // is ignored with a warning.
    void moveTo(double x, double y, double speed = 0);
    // Starts a pointer drag within bounds.
    void startMove(const rt::Rect& bounds);
    // Ends a drag: immediate stops every motion at once; otherwise the
    // object runs on beyond its target by as far as it lagged behind it.
    void stopMove(bool immediate = false);

    double targetX() const { return _targetX; }
    double targetY() const { return _targetY; }
    bool moving() const { return _moving; }
    // The drag has passed DRAG_DEVIATION and the object follows the pointer.
    bool dragging() const { return _engaged; }

    // Stops every stepper and the pointer following, gives a dragged
    // container's children their input back and drops the object.
    void finalize() override;

private:
    void _stepEase(rt::Event& event);
    void _stepConstant(rt::Event& event);
    void _followPointer(rt::Event& event);
    // False (and a warning) for a target that is no finite number.
    bool _acceptTarget(double x, double y, const char* function) const;
    void _ease(double x, double y);
    void _listenFrames(const char* key, void (MoveTransition::*step)(rt::Event&));
    void _stopStepping();
    void _land();
    void _releaseChildren();
    rt::Point _clamp(double x, double y) const;
    std::optional<rt::Point> _pointerInParent() const;

    std::weak_ptr<rt::InteractiveObject> _object;
    double _acceleration;
    double _minDistance;
    double _targetX = 0;
    double _targetY = 0;
    std::optional<rt::Rect> _bounds;
    double _offsetX = 0;
    double _offsetY = 0;
    bool _moving = false;
    double _speedX = 0;
    double _speedY = 0;
    double _fr;
    double _lfr;
    double _lastDistance = 0;
    bool _following = false;
    bool _engaged = false;
    // What the dragged container's children had before the drag took it.
    bool _childrenHadInput = true;
};
