#pragma once

#include "runtime/display/PaintArea.h"

#include <QImage>
#include <QRect>
#include <QTransform>

class QPainter;

namespace rt {

class DisplayObject;

// One walk of a display tree onto a painter (see Renderer). Objects drawn as
// bitmaps of their own (cacheAsBitmap, filters) are drawn whole into their
// bitmap and the bitmap is kept for the next walk while nothing in them
// changes, unless caches are bypassed. With an area, subtrees whose
// recorded pixels lie outside it are left out; within a bitmap, subtrees
// whose kept bounds lie outside it (unless caches are bypassed).
class RenderPass {
public:
    // stageFrame: the target is a stage's screen, painted in parts (see
    // PaintArea::drawsAsLayer); otherwise everything is drawn whole.
    RenderPass(QPainter& painter, const QRect& device, bool reuseCaches, bool stageFrame, const QRect* area = nullptr);

    // asRoot: a snapshot's source, drawn without its own placement, alpha,
    // visibility or mask.
    void draw(const DisplayObject& o, const QTransform& parentWorld, double parentOpacity, bool asRoot,
              const QTransform& rootWorld = {});

private:
    void drawPlain(const DisplayObject& o, const QTransform& world, double opacity);
    // masked: the object's own mask applies (not in a snapshot).
    void drawLayer(const DisplayObject& o, const QTransform& exactWorld, double opacity, bool masked);
    // An object whose mask is a rectangle on whole pixels, drawn straight
    // under that clip (see PaintArea::clipRect); faded, through a bitmap of
    // the clipped part, so that it fades as one.
    void drawClipped(const DisplayObject& o, const QTransform& world, double opacity);

    // A masked object's content before its mask is kept (and good) for
    // `world`, whose translation is whole; made when it is not, unless it is
    // too large to keep.
    bool keepsContent(const DisplayObject& o, const QTransform& world);
    // The content before the mask at `world` (translation whole), drawn
    // whole: the kept bitmap when caches are reused, else one drawn now into
    // scratch; `at` is where it goes. Nothing when it is too large to keep.
    const QImage* contentOf(const DisplayObject& o, const QTransform& world, QImage& scratch, QPoint& at);
    void blitClipped(const QImage& image, const QPoint& at, const QRect& clip, double opacity);
    // o drawn whole at `world` (its own mask left out) into a new bitmap of
    // the device pixels `area`, within `clip` when one is given.
    QImage drawnInto(const DisplayObject& o, const QTransform& world, const QRect& area, const QRect* clip = nullptr);

    QPainter& p_;
    const QRect device_;
    const bool reuse_;
    const bool stageFrame_;
    const QRect* area_;
    // The clip rectangles around the object being drawn, in device pixels:
    // subtrees wholly outside are not walked.
    const QRect* clip_ = nullptr;
};

} // namespace rt
