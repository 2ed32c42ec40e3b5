#include "runtime/display/DisplayObject.h"

#include "runtime/display/DisplayGeometry.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Filter.h"
#include "runtime/display/MaskArea.h"
#include "runtime/display/RenderCache.h"
#include "runtime/display/Stage.h"
#include "runtime/input/InputDispatcher.h"

#include <cmath>
#include <numbers>

namespace rt {

namespace {

double normalizedDegrees(double d) {
    if (!std::isfinite(d)) return 0;
    d = std::fmod(d, 360.0);
    if (d > 180) d -= 360;
    else if (d <= -180) d += 360;
    return d;
}

} // namespace

DisplayObject::DisplayObject() = default;

DisplayObject::~DisplayObject() {
    // The masked object owns its mask, so nothing can still point at us as
    // its mask; only our own mask's back pointer needs clearing. The mask
    // shows as itself again.
    if (mask_ && mask_->maskedBy_ == this) {
        countMaskLink({this, mask_.get()}, -1);
        mask_->maskedBy_ = nullptr;
        mask_->placementChanged();
    }
}

EventDispatcher* DisplayObject::eventParent() const { return parent_; }

void DisplayObject::setX(double v) {
    if (v == x_) return;
    x_ = v;
    placementChanged();
}

void DisplayObject::setY(double v) {
    if (v == y_) return;
    y_ = v;
    placementChanged();
}

void DisplayObject::setPosition(double x, double y) {
    if (x == x_ && y == y_) return;
    x_ = x;
    y_ = y;
    placementChanged();
}

void DisplayObject::setScaleX(double v) {
    if (v == scaleX_) return;
    scaleX_ = v;
    placementChanged();
}

void DisplayObject::setScaleY(double v) {
    if (v == scaleY_) return;
    scaleY_ = v;
    placementChanged();
}

void DisplayObject::setRotation(double degrees) {
    double d = normalizedDegrees(degrees);
    if (d == rotation_) return;
    rotation_ = d;
    placementChanged();
}

void DisplayObject::setAlpha(double v) {
    if (v == alpha_) return;
    alpha_ = v;
    placementChanged();
}

void DisplayObject::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    placementChanged();
}

double DisplayObject::width() const {
    auto b = DisplayGeometry::subtreeBounds(*this, matrix(), true);
    return b ? b->width : 0;
}

double DisplayObject::height() const {
    auto b = DisplayGeometry::subtreeBounds(*this, matrix(), true);
    return b ? b->height : 0;
}

// The parent-space box of a w0 x h0 drawing scaled by (sx, sy) and turned by
// the rotation is |cos|*|sx|*w0 + |sin|*|sy|*h0 wide: solve it for sx with
// the rotation and the other scale kept.
void DisplayObject::setWidth(double w) {
    auto local = DisplayGeometry::subtreeBounds(*this, Matrix{}, true);
    if (!local || !(local->width > 0) || !std::isfinite(w)) return;
    double rad = rotation_ * std::numbers::pi / 180.0;
    double cs = std::abs(std::cos(rad)), sn = std::abs(std::sin(rad));
    double sx;
    if (cs > 1e-9) {
        sx = (w - sn * std::abs(scaleY_) * local->height) / (cs * local->width);
        if (sx < 0) sx = 0;
    } else {
        // Turned a quarter: width comes from the other axis.
        if (!(local->height > 0)) return;
        setScaleY(std::copysign(w / local->height, scaleY_ == 0 ? 1.0 : scaleY_));
        return;
    }
    setScaleX(std::copysign(sx, scaleX_ == 0 ? 1.0 : scaleX_));
}

void DisplayObject::setHeight(double h) {
    auto local = DisplayGeometry::subtreeBounds(*this, Matrix{}, true);
    if (!local || !(local->height > 0) || !std::isfinite(h)) return;
    double rad = rotation_ * std::numbers::pi / 180.0;
    double cs = std::abs(std::cos(rad)), sn = std::abs(std::sin(rad));
    if (cs > 1e-9) {
        double sy = (h - sn * std::abs(scaleX_) * local->width) / (cs * local->height);
        if (sy < 0) sy = 0;
        setScaleY(std::copysign(sy, scaleY_ == 0 ? 1.0 : scaleY_));
    } else {
        if (!(local->width > 0)) return;
        setScaleX(std::copysign(h / local->width, scaleX_ == 0 ? 1.0 : scaleX_));
    }
}

DisplayObject* DisplayObject::root() const {
    auto* o = const_cast<DisplayObject*>(this);
    while (o->parent_) o = o->parent_;
    return o;
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> m) {
    if (m.get() == this || m == mask_) return;
    if (m && m->maskedBy_) {
        // A mask clips one object at a time: the last one to take it wins.
        DisplayObject* previous = m->maskedBy_;
        countMaskLink({previous, m.get()}, -1);
        previous->mask_.reset();
        m->maskedBy_ = nullptr;
        previous->changed();
    }
    // A mask is not drawn: where the new one showed as itself is repainted,
    // and the old one shows as itself again.
    if (m) m->placementChanged();
    auto old = std::move(mask_);
    if (old && old->maskedBy_ == this) {
        countMaskLink({this, old.get()}, -1);
        old->maskedBy_ = nullptr;
    }
    mask_ = std::move(m);
    if (mask_) {
        mask_->maskedBy_ = this;
        countMaskLink({this, mask_.get()}, 1);
    }
    if (old) old->placementChanged();
    changed();
}

void DisplayObject::setCacheAsBitmap(bool v) {
    if (v == cacheAsBitmap_) return;
    cacheAsBitmap_ = v;
    if (!v) renderCache().layer = {};
    // It moves to whole pixels, or off them.
    changed();
}

void DisplayObject::setFilters(std::vector<std::shared_ptr<Filter>> f) {
    // Copies, so that changing a filter afterwards needs a new assignment,
    // which is what tells the renderer to draw again.
    filters_.clear();
    bool any = false;
    for (auto& filter : f) {
        filters_.push_back(filter ? filter->clone() : nullptr);
        any = any || filter;
    }
    if (!any && !cacheAsBitmap_ && renderCache_) renderCache_->layer = {};
    changed();
}

Matrix DisplayObject::matrix() const {
    double rad = rotation_ * std::numbers::pi / 180.0;
    double cs = std::cos(rad), sn = std::sin(rad);
    if (rotation_ == 0) cs = 1, sn = 0;
    return {scaleX_ * cs, scaleX_ * sn, -scaleY_ * sn, scaleY_ * cs, x_, y_};
}

void DisplayObject::setMatrix(const Matrix& m) {
    x_ = m.tx;
    y_ = m.ty;
    scaleX_ = std::hypot(m.a, m.b);
    double det = m.a * m.d - m.b * m.c;
    scaleY_ = std::hypot(m.c, m.d) * (det < 0 ? -1 : 1);
    rotation_ = scaleX_ == 0 ? 0 : normalizedDegrees(std::atan2(m.b, m.a) * 180.0 / std::numbers::pi);
    placementChanged();
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = matrix();
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->matrix() * m;
    return m;
}

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix().map(p); }

Point DisplayObject::globalToLocal(Point p) const { return concatenatedMatrix().inverted().map(p); }

Rect DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    Matrix m = targetSpace ? DisplayGeometry::matrixBetween(this, targetSpace) : Matrix{};
    if (auto b = DisplayGeometry::subtreeBounds(*this, m, true)) return *b;
    Point origin = m.map({0, 0});
    return {origin.x, origin.y, 0, 0};
}

Rect DisplayObject::getRect(const DisplayObject* targetSpace) const {
    Matrix m = targetSpace ? DisplayGeometry::matrixBetween(this, targetSpace) : Matrix{};
    if (auto b = DisplayGeometry::subtreeBounds(*this, m, false)) return *b;
    Point origin = m.map({0, 0});
    return {origin.x, origin.y, 0, 0};
}

Rect DisplayObject::contentBounds(bool) const { return {}; }

bool DisplayObject::hitTestContent(Point local, bool) const {
    Rect b = contentBounds(true);
    return b != Rect{} && DisplayGeometry::containsClosed(b, local);
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const {
    Point global{stageX, stageY};
    if (shapeFlag) {
        if (!DisplayGeometry::hitsShape(*this, globalToLocal(global))) return false;
    } else {
        auto b = DisplayGeometry::subtreeBounds(*this, concatenatedMatrix(), true);
        if (!b || !DisplayGeometry::containsClosed(*b, global)) return false;
    }
    // Masks further up clip too (our own was applied above).
    for (const DisplayObject* o = parent_; o; o = o->parent_)
        if (o->mask_ && !MaskArea(*o).contains(o->globalToLocal(global))) return false;
    if (!shapeFlag && mask_ && !MaskArea(*this).contains(globalToLocal(global))) return false;
    return true;
}

double DisplayObject::mouseX() const {
    if (!stage_) return 0;
    return globalToLocal({stage_->mouseX(), stage_->mouseY()}).x;
}

double DisplayObject::mouseY() const {
    if (!stage_) return 0;
    return globalToLocal({stage_->mouseX(), stage_->mouseY()}).y;
}

void DisplayObject::startDrag(bool lockCenter, std::optional<Rect> bounds) {
    if (Stage* s = stage()) s->input().startDrag(*this, lockCenter, bounds);
}

void DisplayObject::stopDrag() {
    // The object may have left the stage while it was dragged.
    InputDispatcher::forEach([this](InputDispatcher& d) { d.stopDrag(*this); });
}

std::shared_ptr<DisplayObject> DisplayObject::dropTarget() const {
    std::shared_ptr<DisplayObject> found;
    InputDispatcher::forEach([&](InputDispatcher& d) {
        if (!found) found = d.dropTargetOf(*this);
    });
    return found;
}

void DisplayObject::paintContent(QPainter&) const {}

void DisplayObject::versionUp() {
    // Masks clipping each other in a ring must not send this round forever.
    static int depth = 0;
    if (depth > 8) return;
    ++depth;
    for (DisplayObject* o = this; o; o = o->parent_) {
        ++o->contentVersion_;
        // A mask, or anything in one, shows through the object it clips; it
        // changes what shows of that object, not what the object draws.
        if (o->maskedBy_) o->maskedBy_->maskMoved();
    }
    --depth;
}

void DisplayObject::changed() {
    versionUp();
    if (stage_) stage_->objectChanged(*this);
}

void DisplayObject::placementChanged() {
    if (parent_) parent_->versionUp();
    if (maskedBy_) maskedBy_->maskMoved();
    masksAcrossChanged();
    if (stage_) stage_->objectChanged(*this);
}

void DisplayObject::masksAcrossChanged() {
    std::vector<DisplayObject*> clipsElsewhere;
    for (const auto& [masked, mask] : maskLinksLeaving()) {
        // What this object clips as a mask hears of the move from the move itself.
        if (mask == this) continue;
        // Through the tree only: a mask in no tree or another one counts as
        // a sibling of what it clips, wherever its tree stands.
        if (!mask->parent_ || mask->root() != masked->root()) continue;
        clipsElsewhere.push_back(masked);
    }
    for (DisplayObject* o : clipsElsewhere) o->maskMoved();
}

std::vector<DisplayObject::MaskLink> DisplayObject::maskLinksLeaving() {
    std::vector<MaskLink> links;
    auto visit = [&](auto& self, DisplayObject& n) -> void {
        // Links that stay inside a part of the subtree stay inside it.
        if (n.maskLinksOut_ == 0) return;
        if (n.mask_ && n.mask_->maskedBy_ == &n && !holds(n.mask_.get())) links.emplace_back(&n, n.mask_.get());
        if (n.maskedBy_ && !holds(n.maskedBy_)) links.emplace_back(n.maskedBy_, &n);
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(&n))
            for (auto& child : c->children()) self(self, *child);
    };
    visit(visit, *this);
    return links;
}

bool DisplayObject::holds(const DisplayObject* o) const {
    for (; o; o = o->parent_)
        if (o == this) return true;
    return false;
}

void DisplayObject::countMaskLink(const MaskLink& link, int delta) {
    auto depth = [](const DisplayObject* o) {
        int d = 0;
        for (; o->parent_; o = o->parent_) ++d;
        return d;
    };
    DisplayObject* a = link.first;
    DisplayObject* b = link.second;
    int da = depth(a), db = depth(b);
    for (; da > db; --da, a = a->parent_) a->maskLinksOut_ += delta;
    for (; db > da; --db, b = b->parent_) b->maskLinksOut_ += delta;
    // In two trees the chains never meet and both count up to their tops.
    for (; a != b; a = a->parent_, b = b->parent_) {
        a->maskLinksOut_ += delta;
        b->maskLinksOut_ += delta;
    }
}

void DisplayObject::maskMoved() {
    const std::uint64_t before = contentVersion_;
    changed();
    // Only the bump of its own version: anything else counts as a change.
    if (contentVersion_ == before + 1) ++maskMoves_;
}

RenderCache& DisplayObject::renderCache() const {
    if (!renderCache_) renderCache_ = std::make_shared<RenderCache>();
    return *renderCache_;
}

void DisplayObject::clearStageSilently() {
    stage_ = nullptr;
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(this))
        for (auto& child : c->children()) child->clearStageSilently();
}

void DisplayObject::setStage(Stage* s) {
    if (s == stage_) return;
    if (stage_) {
        // Still on the old stage while its listeners hear of the removal.
        dispatchEvent(Event(DisplayEvents::REMOVED_FROM_STAGE));
        stage_ = nullptr;
    }
    if (s) {
        stage_ = s;
        dispatchEvent(Event(DisplayEvents::ADDED_TO_STAGE));
    }
}

} // namespace rt
