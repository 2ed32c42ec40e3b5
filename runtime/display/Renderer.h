#pragma once

#include "runtime/core/Geometry.h"

class QPainter;

namespace rt {

class DisplayObject;
struct RenderCache;
class RenderPass;

// Draws display trees with QPainter: transforms, alpha, masks as clips and
// filters through offscreen layers that are kept until the object changes.
// Objects without filters or masks go straight to the target.
class Renderer {
public:
    // The tree below the painter's current transform: the root with its own
    // transform, alpha, visibility, mask and filters.
    static void renderTree(QPainter& painter, const DisplayObject& root);
    // A snapshot: the source in its own space after `matrix`, leaving out
    // its own transform, alpha, visibility and mask.
    static void renderSnapshot(QPainter& painter, const DisplayObject& source, const Matrix& matrix);
    // For objects that show others inside their own drawing (button states):
    // draws child as if it hung below whatever the painter stands for now,
    // and leaves the painter's transform and opacity as they were.
    static void renderChild(QPainter& painter, const DisplayObject& child);

private:
    friend class RenderPass;
    static RenderCache& cacheOf(const DisplayObject& o);
};

} // namespace rt
