// The dispatcher's part of dragging: it moves the dragged object on each
// pointer move before dispatching the move.
#include "runtime/input/InputDispatcher.h"

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Stage.h"

#include <algorithm>

namespace rt {

void InputDispatcher::startDrag(DisplayObject& object, bool lockCenter, std::optional<Rect> bounds) {
    // One drag at a time in the whole application.
    forEach([](InputDispatcher& d) {
        if (auto running = d.dragged()) d.stopDrag(*running);
    });
    Point pointer{stage_.mouseX(), stage_.mouseY()};
    Point inParent = object.parent() ? object.parent()->globalToLocal(pointer) : pointer;
    drag_.object = object.self();
    drag_.offset = lockCenter ? Point{} : Point{object.x() - inParent.x, object.y() - inParent.y};
    if (bounds) {
        // A box given with a negative size still spans the same positions.
        Rect b = *bounds;
        if (b.width < 0) { b.x += b.width; b.width = -b.width; }
        if (b.height < 0) { b.y += b.height; b.height = -b.height; }
        drag_.bounds = b;
    } else {
        drag_.bounds.reset();
    }
    if (lockCenter) moveDrag(pointer);
}

void InputDispatcher::stopDrag(const DisplayObject& object) {
    auto running = drag_.object.lock();
    if (running.get() != &object) return;
    lastDropTarget_ = topmostAt({stage_.mouseX(), stage_.mouseY()}, running.get());
    lastDragged_ = running;
    drag_ = {};
}

std::shared_ptr<DisplayObject> InputDispatcher::dropTargetOf(const DisplayObject& object) const {
    auto running = drag_.object.lock();
    if (running.get() == &object) return topmostAt({stage_.mouseX(), stage_.mouseY()}, running.get());
    if (lastDragged_.lock().get() == &object) return lastDropTarget_.lock();
    return nullptr;
}

void InputDispatcher::moveDrag(Point p) {
    auto object = drag_.object.lock();
    if (!object) return;
    Point inParent = object->parent() ? object->parent()->globalToLocal(p) : p;
    double x = inParent.x + drag_.offset.x;
    double y = inParent.y + drag_.offset.y;
    if (drag_.bounds) {
        const Rect& b = *drag_.bounds;
        x = std::clamp(x, b.left(), b.right());
        y = std::clamp(y, b.top(), b.bottom());
    }
    object->setPosition(x, y);
}

} // namespace rt
