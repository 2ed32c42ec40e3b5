#pragma once

#include "framework/display/IDisplayObject.h"

// A display object with a logical size that draws itself on the render pass.
class IControl : public virtual IDisplayObject {
public:
    // Marks the control for the next render pass.
    virtual void invalidate() = 0;
    // Arranges and draws at once.
    virtual void render() = 0;
    virtual void setSize(double width, double height) = 0;
    virtual std::shared_ptr<rt::DisplayObject> addChild(std::shared_ptr<rt::DisplayObject> child) = 0;
};
