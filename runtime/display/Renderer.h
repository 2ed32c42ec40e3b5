#pragma once

#include "runtime/core/Geometry.h"

class QPainter;
class QRect;

namespace rt {

class DisplayObject;

// Draws display trees with QPainter: transforms, alpha, masks. Objects with
// filters, a mask or cacheAsBitmap, and on a stage those whose drawing Qt
// rounds differently in every part painted (see PaintArea), are drawn into
// a bitmap of their own, kept until something in them changes; everything
// else goes straight to the target. A mask that is one upright rectangle is
// a clip on whole pixels instead (PaintArea::clipRect), its content drawn
// straight or, for a scrolled body, copied from a bitmap of it kept whole.
class Renderer {
public:
    enum class Caches { Reuse, Bypass };

    // A stage's part `area` (the painter clipped to it, no transform), drawn
    // so that it equals the same part of a whole paint bit for bit. Reusing
    // caches, subtrees whose recorded pixels still hold and lie outside it
    // are left out; Bypass draws everything, and every kept bitmap anew,
    // keeping nothing (a reference to check caches by).
    static void renderArea(QPainter& painter, const DisplayObject& stage, const QRect& area, const QRect& device,
                           Caches caches = Caches::Reuse);
    // A snapshot: the source in its own space after `matrix`, leaving out
    // its own transform, alpha, visibility and mask.
    static void renderSnapshot(QPainter& painter, const DisplayObject& source, const Matrix& matrix);
    // For objects that show others inside their own drawing (button states):
    // draws child as if it hung below whatever the painter stands for now,
    // and leaves the painter's transform and opacity as they were.
    static void renderChild(QPainter& painter, const DisplayObject& child);
};

} // namespace rt
