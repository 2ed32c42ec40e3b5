#pragma once

#include "framework/display/IControl.h"

#include <memory>

// A titled panel with a scrollable body; one form is shown at a time.
class IForm : public virtual IControl {
public:
    // The flag has no effect.
    virtual void show(bool flag = false) = 0;
    virtual void hide() = 0;
    virtual void setDraggable(bool value) = 0;
    virtual bool draggable() const = 0;
    // The body rectangle in the form's coordinates.
    virtual const rt::Rect& bodyArea() const = 0;
    virtual void setShowScrollBarH(bool value) = 0;
    virtual bool showScrollBarH() const = 0;
    virtual void setShowScrollBarV(bool value) = 0;
    virtual bool showScrollBarV() const = 0;
    virtual std::shared_ptr<rt::DisplayObject> addBodyChild(std::shared_ptr<rt::DisplayObject> child) = 0;
    virtual std::shared_ptr<rt::DisplayObject> removeBodyChild(const std::shared_ptr<rt::DisplayObject>& child) = 0;
    virtual std::shared_ptr<rt::DisplayObject> removeBodyChildAt(int index) = 0;
    virtual std::shared_ptr<rt::DisplayObject> getBodyChildAt(int index) const = 0;
};
