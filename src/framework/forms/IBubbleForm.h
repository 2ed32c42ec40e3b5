#pragma once

#include "framework/display/IUIObject.h"

#include <memory>

namespace rt { class InteractiveObject; }

// A pointing popup: shown with its arrow tip on a spot, on the dialog layer
// or inside a parent bubble, which shows and hides its child bubbles.
class IBubbleForm : public virtual IUIObject {
public:
    // The object the bubble belongs to; a press on it does not close the
    // bubble. Nothing when there is none or it is gone.
    virtual std::shared_ptr<rt::InteractiveObject> source() const = 0;
    virtual void show(rt::Point point) = 0;
    virtual void hide() = 0;
    // The body rectangle in the bubble's coordinates.
    virtual const rt::Rect& bodyArea() const = 0;
    virtual void showBubble(const std::shared_ptr<IBubbleForm>& bubble, double x, double y) = 0;
    virtual void hideBubble(const std::shared_ptr<IBubbleForm>& bubble) = 0;
    virtual std::shared_ptr<rt::DisplayObject> addBodyChild(std::shared_ptr<rt::DisplayObject> child) = 0;
    virtual std::shared_ptr<rt::DisplayObject> removeBodyChild(const std::shared_ptr<rt::DisplayObject>& child) = 0;
    virtual std::shared_ptr<rt::DisplayObject> removeBodyChildAt(int index) = 0;
    virtual std::shared_ptr<rt::DisplayObject> getBodyChildAt(int index) const = 0;
};
