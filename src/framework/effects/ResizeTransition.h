#pragma once

#include "framework/core/IObject.h"
#include "runtime/core/EventDispatcher.h"

#include <memory>

class IControl;

// Eases a control's logical size toward a target on the stage's frames,
// with per-frame constants written for the logical frame rate and scaled by
// logical ÷ actual frame rate. Announces "complete" when the size is set to
// its target. Held by its owner (make it with std::make_shared or create);
// it holds the control weakly, so a control may own its own transition.
class ResizeTransition : public rt::EventDispatcher, public IObject {
public:
    static constexpr const char* COMPLETE = "complete";

    ResizeTransition(std::shared_ptr<IControl> control, double frameRate, double logicalFrameRate,
                     double acceleration = 0.1, double minDistance = 1);
    ~ResizeTransition() override;

    // A size that is no finite number is ignored with a warning.
    void resize(double width, double height);
    double targetWidth() const { return _targetW; }
    double targetHeight() const { return _targetH; }
    bool resizing() const { return _resizing; }

    // Stops stepping and drops the control.
    void finalize() override;

private:
    void _step(rt::Event& event);
    void _stop();

    std::weak_ptr<IControl> _object;
    double _acceleration;
    double _minDistance;
    double _targetW = 0;
    double _targetH = 0;
    bool _resizing = false;
};
