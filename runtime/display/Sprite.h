#pragma once

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Graphics.h"

namespace rt {

// A container with its own drawing surface under its children.
class Sprite : public DisplayObjectContainer {
public:
    Sprite();

    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    // Plain flags for the host's pointer shape.
    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool v) { buttonMode_ = v; }
    bool useHandCursor() const { return useHandCursor_; }
    void setUseHandCursor(bool v) { useHandCursor_ = v; }

    Rect contentBounds(bool withStrokes = true) const override;
    Rect drawnBounds() const override;
    bool hitTestContent(Point local, bool shapeFlag) const override;
    void paintContent(QPainter& painter) const override;

private:
    Graphics graphics_;
    bool buttonMode_ = false;
    bool useHandCursor_ = true;
};

using SpritePtr = std::shared_ptr<Sprite>;

} // namespace rt
