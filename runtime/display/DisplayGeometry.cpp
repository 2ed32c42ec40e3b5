/*
 * Walks display subtrees recursively, for bounds by carrying a matrix down to the pieces, and for
 * hits by taking the point down into each child's space. Masks cut the result at the object that
 * has them, so they also limit its descendants. The matrix functions relate two objects through
 * their parents.
 */
#include "runtime/display/DisplayGeometry.h"

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/MaskArea.h"

#include <algorithm>

namespace rt {

namespace {

struct Extent {
    bool any = false;
    double l = 0, t = 0, r = 0, b = 0;
    // Zero-width or zero-height pieces (a straight hairline) still count.
    void add(const Rect& rc) {
        if (!any) {
            l = rc.x; t = rc.y; r = rc.right(); b = rc.bottom();
            any = true;
            return;
        }
        l = std::min(l, rc.x); t = std::min(t, rc.y);
        r = std::max(r, rc.right()); b = std::max(b, rc.bottom());
    }
    std::optional<Rect> rect() const {
        if (!any) return std::nullopt;
        return Rect{l, t, r - l, b - t};
    }
};

std::optional<Rect> intersect(const Rect& a, const Rect& b) {
    double l = std::max(a.x, b.x), t = std::max(a.y, b.y);
    double r = std::min(a.right(), b.right()), bt = std::min(a.bottom(), b.bottom());
    // Rectangles that only touch still give a result of zero width or height.
    if (r < l || bt < t) return std::nullopt;
    return Rect{l, t, r - l, bt - t};
}

std::optional<Rect> bounds(const DisplayObject& o, const Matrix& m, bool strokes) {
    Extent e;
    Rect own = o.contentBounds(strokes);
    // Each piece is mapped on its own and then joined, which under rotation gives a tighter box
    // than mapping the joined one.
    if (own != Rect{}) e.add(m.mapRect(own));
    // Unlike in hits(), hidden children and masks count here too.
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (auto& child : c->children())
            if (auto b = bounds(*child, m * child->matrix(), strokes)) e.add(*b);
    auto result = e.rect();
    if (result && o.mask()) {
        auto clip = MaskArea(o).bounds(m, strokes);
        result = clip ? intersect(*result, *clip) : std::nullopt;
    }
    return result;
}

bool hits(const DisplayObject& o, Point p) {
    if (o.mask() && !MaskArea(o).contains(p)) return false;
    if (o.hitTestContent(p, true)) return true;
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o)) {
        for (auto it = c->children().rbegin(); it != c->children().rend(); ++it) {
            const auto& child = *it;
            if (!child->visible() || child->isMask()) continue;
            // A child's matrix leads to its parent, so the inverse takes the point down.
            if (hits(*child, child->matrix().inverted().map(p))) return true;
        }
    }
    return false;
}

const DisplayObject* top(const DisplayObject* o) {
    while (o && o->parent()) o = o->parent();
    return o;
}

} // namespace

std::optional<Rect> DisplayGeometry::subtreeBounds(const DisplayObject& o, const Matrix& toTarget, bool withStrokes) {
    return bounds(o, toTarget, withStrokes);
}

bool DisplayGeometry::hitsShape(const DisplayObject& o, Point local) { return hits(o, local); }

Matrix DisplayGeometry::matrixBetween(const DisplayObject* from, const DisplayObject* to) {
    // Up to an ancestor (the usual case) without inverting anything.
    Matrix up;
    for (const DisplayObject* o = from; o; o = o->parent()) {
        if (o == to) return up;
        // The parent's matrix goes on the left, so a point passes through the innermost matrix
        // first.
        up = o->matrix() * up;
    }
    // A null target is never met in the loop, so up already reaches the top of the tree.
    if (!to) return up;
    Matrix fromGlobal = from ? from->concatenatedMatrix() : Matrix{};
    Matrix toGlobal = to ? to->concatenatedMatrix() : Matrix{};
    return toGlobal.inverted() * fromGlobal;
}

Matrix DisplayGeometry::maskToMasked(const DisplayObject& masked, const DisplayObject& mask) {
    if (mask.parent() && top(&mask) == top(&masked)) return matrixBetween(&mask, &masked);
    // As siblings both matrices lead to the same parent space: out of the mask by its matrix, into
    // the masked object by the inverse.
    return masked.matrix().inverted() * mask.matrix();
}

} // namespace rt
