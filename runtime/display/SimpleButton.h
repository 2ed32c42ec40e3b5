#pragma once

#include "runtime/display/InteractiveObject.h"

namespace rt {

enum class ButtonState { Up, Over, Down };

// A three-state button symbol: shows one of its up, over and down objects
// and takes the pointer over its hit-test object. The input dispatcher
// switches the states (showState) as the pointer moves over, presses and
// leaves. The state objects belong to the button and have no parent.
class SimpleButton : public InteractiveObject {
public:
    SimpleButton(DisplayObjectPtr up = nullptr, DisplayObjectPtr over = nullptr, DisplayObjectPtr down = nullptr,
                 DisplayObjectPtr hitTest = nullptr);

    const DisplayObjectPtr& upState() const { return up_; }
    const DisplayObjectPtr& overState() const { return over_; }
    const DisplayObjectPtr& downState() const { return down_; }
    const DisplayObjectPtr& hitTestState() const { return hit_; }
    void setUpState(DisplayObjectPtr o);
    void setOverState(DisplayObjectPtr o);
    void setDownState(DisplayObjectPtr o);
    void setHitTestState(DisplayObjectPtr o);

    ButtonState state() const { return state_; }
    void showState(ButtonState s);
    // What is shown now (nothing when that state has no object).
    const DisplayObjectPtr& currentStateObject() const;

    // A disabled button stays up and is left alone by the input dispatcher.
    bool enabled() const { return enabled_; }
    void setEnabled(bool v);
    // Kept for the callers that ask for it; the desktop shows no pointer cursors.
    bool useHandCursor() const { return useHandCursor_; }
    void setUseHandCursor(bool v) { useHandCursor_ = v; }

    Rect contentBounds(bool withStrokes = true) const override;
    // Over the hit-test object's drawing, whichever state shows.
    bool hitTestContent(Point local, bool shapeFlag) const override;
    void paintContent(QPainter& painter) const override;

private:
    void replace(DisplayObjectPtr& slot, DisplayObjectPtr o);

    DisplayObjectPtr up_, over_, down_, hit_;
    ButtonState state_ = ButtonState::Up;
    bool enabled_ = true;
    bool useHandCursor_ = true;
};

} // namespace rt
