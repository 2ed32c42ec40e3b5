#pragma once

#include "runtime/display/DisplayObjectContainer.h"

#include <QImage>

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

    // Painting: something changed since the last paint.
    bool needsPaint() const { return needsPaint_; }
    void markChanged() { needsPaint_ = true; }
    void clearChanged() { needsPaint_ = false; }
    // Draws the whole tree (ARGB32 premultiplied, stage size).
    QImage renderToImage() const;
    void renderTo(QPainter& painter) const;

protected:
    void setStage(Stage*) override {}

private:
    void announceFirstResize();

    int width_ = 0;
    int height_ = 0;
    bool resizeAnnounced_ = false;
    bool firstResizePending_ = false;
    Rgb color_ = 0xFFFFFF;
    std::weak_ptr<InteractiveObject> focus_;
    Point pointer_;
    bool needsPaint_ = true;
    std::unique_ptr<InputDispatcher> input_;
};

} // namespace rt
