#pragma once

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Renderer.h"
#include "runtime/display/StageDamage.h"

#include <QImage>
#include <QRegion>

#include <memory>

namespace rt {

class InputDispatcher;
class InteractiveObject;

// The root of a display tree shown in one window (or in a test). Its size is
// set by the host window or the test driver; resize is announced once when it
// first has a size, and on every later change.
class Stage : public DisplayObjectContainer {
public:
    Stage();
    ~Stage() override;

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    // The host (or test driver) sets the size; resize goes out on the next
    // frame after the first size, right away on later changes.
    void setStageSize(int w, int h);
    // The stage is not scaled or moved: these read back its own size.
    double width() const override { return width_; }
    double height() const override { return height_; }
    void setWidth(double) override {}
    void setHeight(double) override {}

    double frameRate() const;
    void setFrameRate(double fps);

    // Asks for a render pass ("render" to every listener) before the next paint.
    void invalidate();

    // Background colour of the window behind the tree.
    Rgb color() const { return color_; }
    void setColor(Rgb c);

    // Keyboard focus: a text field, another interactive object, or nothing.
    std::shared_ptr<InteractiveObject> focus() const { return focus_.lock(); }
    void setFocus(const std::shared_ptr<InteractiveObject>& f);

    // The pointer's last position (the primary touch point moves it too).
    double mouseX() const { return pointer_.x; }
    double mouseY() const { return pointer_.y; }
    void setPointerPosition(Point p) { pointer_ = p; }

    InputDispatcher& input();

    // --- Painting ---
    // Something changed since the last paint.
    bool needsPaint() const { return damage_.pending(); }
    // All of the stage is to be painted again (a new size, the first show).
    void markChanged() { damage_.everything(); }
    // The screen is up to date: nothing is left to paint.
    void clearChanged() { damage_.forget(); }
    // The part of the stage that changed since the last paint, stage pixels:
    // where changed objects were (filters' spread included) and where they
    // are now. Looks at the changed objects' new places now.
    QRegion changedRegion() { return damage_.settle(); }
    // Paints `area` (stage pixels, the painter untransformed) over what the
    // target showed after the last paint; what changed within it is done.
    void paint(QPainter& painter, const QRegion& area);
    // Draws the whole tree (ARGB32 premultiplied, stage size; the painter
    // untransformed) and leaves what changed for the next paint; Bypass
    // draws everything, every kept bitmap anew, and keeps nothing.
    QImage renderToImage(Renderer::Caches caches = Renderer::Caches::Reuse) const;
    void renderTo(QPainter& painter, Renderer::Caches caches = Renderer::Caches::Reuse) const;

protected:
    void setStage(Stage*) override {}

private:
    friend class DisplayObject;
    void objectChanged(const DisplayObject& o) { damage_.objectChanged(o); }
    void paintParts(QPainter& painter, const QRegion& area, Renderer::Caches caches) const;
    void announceFirstResize();

    int width_ = 0;
    int height_ = 0;
    bool resizeAnnounced_ = false;
    bool firstResizePending_ = false;
    Rgb color_ = 0xFFFFFF;
    std::weak_ptr<InteractiveObject> focus_;
    Point pointer_;
    StageDamage damage_{*this};
    std::unique_ptr<InputDispatcher> input_;
};

} // namespace rt
