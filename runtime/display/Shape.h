#pragma once

#include "runtime/display/DisplayObject.h"
#include "runtime/display/Graphics.h"

namespace rt {

// A display object with a drawing surface and no children.
class Shape : public DisplayObject {
public:
    Shape();

    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    Rect contentBounds(bool withStrokes = true) const override;
    Rect drawnBounds() const override;
    bool hitTestContent(Point local, bool shapeFlag) const override;
    void paintContent(QPainter& painter) const override;

private:
    Graphics graphics_;
};

} // namespace rt
