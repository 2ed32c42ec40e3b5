#include "runtime/display/DisplayObjectContainer.h"

#include "runtime/display/Stage.h"

#include <algorithm>
#include <cassert>

namespace rt {

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children that live on elsewhere must not point at a dead parent; no
    // events here, the tree is being torn down.
    for (auto& child : children_) {
        child->setParentInternal(nullptr);
        child->clearStageSilently();
    }
}

DisplayObjectPtr DisplayObjectContainer::addChild(DisplayObjectPtr child) {
    int index = numChildren();
    if (child && child->parent() == this) --index;
    return addChildAt(std::move(child), index);
}

DisplayObjectPtr DisplayObjectContainer::addChildAt(DisplayObjectPtr child, int index) {
    if (!child) return child;
    auto* asContainer = dynamic_cast<DisplayObjectContainer*>(child.get());
    if (child.get() == this || (asContainer && asContainer->contains(this))) {
        assert(!"a display object cannot be added to itself or its own subtree");
        return child;
    }
    if (child->parent() == this) {
        // Already ours: only the order changes.
        setChildIndex(child, std::clamp(index, 0, numChildren() - 1));
        return child;
    }
    if (auto* old = child->parent()) old->removeChild(child);
    // Listeners of the removal may have put it somewhere again.
    if (child->parent()) child->parent()->removeChild(child);
    index = std::clamp(index, 0, numChildren());
    // Links leaving the child now run through this container's chain.
    const auto links = child->maskLinksLeaving();
    for (const auto& link : links) countMaskLink(link, -1);
    children_.insert(children_.begin() + index, child);
    child->setParentInternal(this);
    for (const auto& link : links) countMaskLink(link, 1);
    versionUp();
    child->dispatchEvent(Event(DisplayEvents::ADDED, true));
    if (stage() && child->parent() == this) child->setStage(stage());
    // Only where the child now stands is painted again.
    if (child->parent() == this) child->placementChanged();
    return child;
}

DisplayObjectPtr DisplayObjectContainer::removeChild(const DisplayObjectPtr& child) { return removeChild(child.get()); }

DisplayObjectPtr DisplayObjectContainer::removeChild(DisplayObject* child) {
    int index = getChildIndex(child);
    if (index < 0) {
        assert(!"removeChild: not a child of this container");
        return nullptr;
    }
    return removeChildAt(index);
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) {
        assert(!"removeChildAt: index out of range");
        return nullptr;
    }
    DisplayObjectPtr child = children_[index];
    // Both go out while the child is still in place, so listeners can see
    // where it was.
    child->dispatchEvent(Event(DisplayEvents::REMOVED, true));
    // Only where the child stood is painted again.
    if (child->parent() == this) child->placementChanged();
    if (child->stage() && child->parent() == this) child->setStage(nullptr);
    // A listener may have moved or removed it already.
    if (child->parent() != this) return child;
    auto it = std::find(children_.begin(), children_.end(), child);
    const auto links = child->maskLinksLeaving();
    for (const auto& link : links) countMaskLink(link, -1);
    if (it != children_.end()) children_.erase(it);
    child->setParentInternal(nullptr);
    for (const auto& link : links) countMaskLink(link, 1);
    if (child->stage()) child->setStage(nullptr);
    versionUp();
    return child;
}

void DisplayObjectContainer::removeChildren() {
    while (!children_.empty()) removeChildAt(numChildren() - 1);
}

DisplayObjectPtr DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[index];
}

DisplayObjectPtr DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

void DisplayObjectContainer::setChildIndex(const DisplayObjectPtr& child, int index) {
    int from = getChildIndex(child.get());
    if (from < 0 || index < 0 || index >= numChildren()) {
        assert(!"setChildIndex: not a child, or index out of range");
        return;
    }
    if (from == index) return;
    DisplayObjectPtr keep = children_[from];
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, keep);
    // What the moved child covers may now lie over or under others.
    keep->placementChanged();
}

void DisplayObjectContainer::swapChildren(const DisplayObjectPtr& a, const DisplayObjectPtr& b) {
    int i = getChildIndex(a.get()), j = getChildIndex(b.get());
    if (i < 0 || j < 0) {
        assert(!"swapChildren: not a child");
        return;
    }
    swapChildrenAt(i, j);
}

void DisplayObjectContainer::swapChildrenAt(int i, int j) {
    if (i < 0 || j < 0 || i >= numChildren() || j >= numChildren()) {
        assert(!"swapChildrenAt: index out of range");
        return;
    }
    if (i == j) return;
    std::swap(children_[i], children_[j]);
    children_[i]->placementChanged();
    children_[j]->placementChanged();
}

bool DisplayObjectContainer::contains(const DisplayObject* o) const { return holds(o); }

void DisplayObjectContainer::setStage(Stage* s) {
    if (s == stage()) return;
    DisplayObject::setStage(s);
    // Listeners may reshape the tree meanwhile: follow only children that
    // are still ours, and give them the stage we are on now.
    auto snapshot = children_;
    for (auto& child : snapshot)
        if (child->parent() == this) child->setStage(stage());
}

} // namespace rt
