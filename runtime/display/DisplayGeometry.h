#pragma once

#include "runtime/core/Geometry.h"

#include <optional>

namespace rt {

class DisplayObject;

// Bounds and shape hits of whole subtrees, with masks applied. Shared by the
// display objects, the renderer and symbols that show other objects.
class DisplayGeometry {
public:
    // The subtree of o (its content, its children, clipped by the masks on
    // the way) mapped by toTarget; nothing when nothing is drawn.
    static std::optional<Rect> subtreeBounds(const DisplayObject& o, const Matrix& toTarget, bool withStrokes);
    // Whether a point in o's space lies on its drawing or a visible child's,
    // inside the masks on the way. Alpha plays no part.
    static bool hitsShape(const DisplayObject& o, Point local);
    // Maps points of `from` into `to` through the tops of their trees
    // (either may be null: the top of the tree).
    static Matrix matrixBetween(const DisplayObject* from, const DisplayObject* to);
    // Maps the mask's local space into the masked object's space. A mask in
    // the same tree goes through the tree; a loose one counts as a sibling.
    static Matrix maskToMasked(const DisplayObject& masked, const DisplayObject& mask);
    // Within the rectangle, edges included.
    static bool containsClosed(const Rect& r, Point p) {
        return p.x >= r.x && p.x <= r.right() && p.y >= r.y && p.y <= r.bottom();
    }
};

} // namespace rt
