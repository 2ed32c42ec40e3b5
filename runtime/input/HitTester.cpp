/*
 * Searches the display tree from the top down, carrying the point into each child's own space on
 * the way. There are three walks: targetHit finds who receives input, drawingHit only answers yes
 * or no, and topmost finds the object drawn there. The last child is drawn on top, so the walks
 * that choose an object go through children backwards. They use raw pointers and make a shared one
 * only for the result.
 */
#include "runtime/input/HitTester.h"

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/MaskArea.h"
#include "runtime/display/Stage.h"

namespace rt {

namespace {

// Content means drawing was hit that takes no input itself; the parent decides what that is worth.
enum class Kind { None, Content, Target };

struct Hit {
    Kind kind = Kind::None;
    InteractiveObject* target = nullptr;
};

// A point of the parent's space in the object's own space; false for an
// object scaled to nothing.
bool toLocal(const DisplayObject& o, Point parentPoint, Point& out) {
    Matrix m = o.matrix();
    // A zero determinant has no inverse. The caller then skips the object and must not read out.
    if (m.a * m.d - m.b * m.c == 0) return false;
    out = m.inverted().map(parentPoint);
    return true;
}

// What a mask lets through is decided in one place, for drawing too.
bool maskAllows(const DisplayObject& o, Point local) { return !o.mask() || MaskArea(o).contains(local); }

bool drawingHit(const DisplayObject& o, Point local) {
    if (!o.visible() || o.isMask()) return false;
    if (!maskAllows(o, local)) return false;
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o)) {
        // The order does not matter here, since any hit will do.
        for (const auto& child : c->children()) {
            Point cl;
            if (child && toLocal(*child, local, cl) && drawingHit(*child, cl)) return true;
        }
    }
    return o.hitTestContent(local, true);
}

Hit targetHit(DisplayObject& o, Point local) {
    if (!o.visible() || o.isMask()) return {};
    if (!maskAllows(o, local)) return {};
    // Past this line the object is interactive, which the static cast below relies on.
    if (!o.isInteractive()) return o.hitTestContent(local, true) ? Hit{Kind::Content, nullptr} : Hit{};

    auto* io = static_cast<InteractiveObject*>(&o);
    // With mouse input off, self is an empty hit, so each return of self below lets the search go
    // on beneath this object.
    const Hit self = io->mouseEnabled() ? Hit{Kind::Target, io} : Hit{};
    auto* c = dynamic_cast<DisplayObjectContainer*>(&o);
    if (!c) return o.hitTestContent(local, true) ? self : Hit{};

    // The whole subtree acts as one surface, so finding any drawing in it is enough.
    if (!c->mouseChildren()) return drawingHit(o, local) ? self : Hit{};

    const auto& children = c->children();
    // A child without a hit leaves the search to the sibling below it; the container's own drawing
    // comes last, as it lies under the children.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const auto& child = *it;
        Point cl;
        if (!child || !toLocal(*child, local, cl)) continue;
        Hit h = targetHit(*child, cl);
        if (h.kind == Kind::Target) return h;
        // A shape or bitmap counts for its parent; with the parent's input
        // off the hit falls through to what lies below.
        if (h.kind == Kind::Content && io->mouseEnabled()) return self;
    }
    return o.hitTestContent(local, true) ? self : Hit{};
}

DisplayObject* topmost(DisplayObject& o, Point local, const DisplayObject* exclude) {
    // Stopping at the excluded object leaves out its subtree as well.
    if (&o == exclude || !o.visible() || o.isMask()) return nullptr;
    if (!maskAllows(o, local)) return nullptr;
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o)) {
        const auto& children = c->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            Point cl;
            if (!*it || !toLocal(**it, local, cl)) continue;
            if (auto* found = topmost(**it, cl, exclude)) return found;
        }
    }
    return o.hitTestContent(local, true) ? &o : nullptr;
}

} // namespace

std::shared_ptr<InteractiveObject> HitTester::targetAt(Stage& stage, Point p) {
    Hit h = targetHit(stage, p);
    InteractiveObject* t = h.target ? h.target : &stage;
    return std::static_pointer_cast<InteractiveObject>(t->shared_from_this());
}

std::shared_ptr<DisplayObject> HitTester::topmostAt(Stage& stage, Point p, const DisplayObject* exclude) {
    DisplayObject* found = topmost(stage, p, exclude);
    // The stage's own drawing counts as bare stage.
    if (!found || found == &stage) return nullptr;
    return found->self();
}

bool HitTester::drawingAt(const DisplayObject& object, Point p) {
    // The walk starts at the object itself, so the visibility and masks of its ancestors play no
    // part.
    return drawingHit(object, object.globalToLocal(p));
}

} // namespace rt
