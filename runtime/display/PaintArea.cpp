#include "runtime/display/PaintArea.h"

#include "runtime/display/Bitmap.h"
#include "runtime/display/DisplayGeometry.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Filter.h"
#include "runtime/display/MaskArea.h"
#include "runtime/display/QtTransform.h"
#include "runtime/display/RenderCache.h"
#include "runtime/display/Shape.h"
#include "runtime/display/SimpleButton.h"
#include "runtime/display/Sprite.h"

#include <cmath>
#include <vector>

namespace rt {

namespace {

// Antialiased edges reach into the next pixel; a hairline's round cap and
// Qt's smoothing of it one further.
constexpr int kEdge = 2;

QRect deviceRect(const QTransform& world, const QRectF& local) {
    return world.mapRect(local).toAlignedRect().adjusted(-kEdge, -kEdge, kEdge, kEdge);
}

// The transform with its translation on the nearest whole pixel, where
// kept bitmaps sit.
QTransform onWholePixel(const QTransform& t) {
    return QTransform(t.m11(), t.m12(), t.m21(), t.m22(), std::lround(t.dx()), std::lround(t.dy()));
}

FilterMargins marginsOf(const DisplayObject& o) {
    FilterMargins m;
    for (auto& f : o.filters()) {
        if (!f) continue;
        FilterMargins fm = f->margins();
        m.left += fm.left;
        m.top += fm.top;
        m.right += fm.right;
        m.bottom += fm.bottom;
    }
    return m;
}

} // namespace

namespace {

bool hasFilters(const DisplayObject& o) {
    for (auto& f : o.filters())
        if (f) return true;
    return false;
}

} // namespace

bool PaintArea::keepsLayer(const DisplayObject& o, const QTransform& world) {
    if (o.cacheAsBitmap() || hasFilters(o)) return true;
    // Any other mask goes through the bitmap too: under a clip path Qt rounds
    // edges and smoothed bitmaps differently for every part of the target
    // painted. A rectangle on whole pixels cuts alike in every part.
    return o.mask() && (!clipRect(o, world) || keepsContent(o, world));
}

std::optional<QRect> PaintArea::clipRect(const DisplayObject& o, const QTransform& world) {
    if (!o.mask() || o.cacheAsBitmap() || hasFilters(o)) return std::nullopt;
    return MaskArea(o).deviceRect(world);
}

bool PaintArea::keepsContent(const DisplayObject& o, const QTransform& world) {
    const auto clip = clipRect(o, world);
    if (!clip) return false;
    // Measured by what the children can reach, kept per content: a body's
    // parts hold their own figures (and a clipped part its clip), so this
    // looks no deeper than the children.
    RenderCache::Reach& kept = o.renderCache().reach;
    const int ox = int(std::floor(world.dx())), oy = int(std::floor(world.dy()));
    QRect reach;
    if (kept.known && kept.version == o.unmaskedVersion() && kept.linear == RenderCache::Linear::of(world)) {
        reach = kept.area.translated(ox, oy).adjusted(-1, -1, 1, 1);
    } else {
        reach = reachOf(o, world);
        kept = {true, o.unmaskedVersion(), RenderCache::Linear::of(world), reach.translated(-ox, -oy)};
    }
    // A third hidden at least: a clip that only trims an edge is drawn through.
    const QRect shown = reach & *clip;
    return fitsKept(reach) && 3.0 * shown.width() * shown.height() <= 2.0 * reach.width() * reach.height();
}

bool PaintArea::fitsKept(const QRect& content) {
    return !content.isEmpty() && double(content.width()) * content.height() <= MOST_CONTENT_PIXELS;
}

QRect PaintArea::reachOf(const DisplayObject& o, const QTransform& world) {
    QRect area;
    if (auto* button = dynamic_cast<const SimpleButton*>(&o)) {
        if (const auto& shown = button->currentStateObject())
            area = extent(*shown, toQTransform(shown->matrix()) * world, QRect(), false, false);
    } else if (Rect own = o.drawnBounds(); own != Rect{}) {
        area = deviceRect(world, QRectF(own.x, own.y, own.width, own.height));
    }
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (auto& child : c->children()) area |= bounds(*child, toQTransform(child->matrix()) * world);
    return area;
}

bool PaintArea::paintsAlikeInParts(const DisplayObject& o, const QTransform& world) {
    if (o.drawnBounds() == Rect{}) return true;
    if (auto* s = dynamic_cast<const Shape*>(&o)) return s->graphics().solidOnly();
    if (auto* s = dynamic_cast<const Sprite*>(&o)) return s->graphics().solidOnly();
    if (dynamic_cast<const Bitmap*>(&o)) {
        // Only a plain copy: Qt rounds a bitmap's edge at part pixels, and
        // scales it, differently for every part painted.
        auto whole = [](double v) { return v == std::round(v); };
        return world.type() <= QTransform::TxTranslate && whole(world.dx()) && whole(world.dy());
    }
    return false;
}

bool PaintArea::drawsAsLayer(const DisplayObject& o, const QTransform& world) {
    return keepsLayer(o, world) || !paintsAlikeInParts(o, world);
}

std::optional<PaintArea::Layer> PaintArea::layer(const DisplayObject& o, const QTransform& exactWorld,
                                                 const QRect& device, bool useCache) {
    Layer l;
    l.world = onWholePixel(exactWorld);
    const int ox = int(l.world.dx()), oy = int(l.world.dy());
    const auto linear = RenderCache::Linear::of(l.world);
    const FilterMargins m = marginsOf(o);
    const RenderCache::Layer& kept = o.renderCache().layer;
    // The bitmap holds what the mask lets through, so it goes with where
    // the mask lies against the object.
    const Matrix maskPlace = o.mask() ? DisplayGeometry::maskToMasked(o, *o.mask()) : Matrix{};
    const bool sameShape = useCache && !kept.image.isNull() && kept.version == o.contentVersion() &&
                           kept.linear == linear && kept.maskPlace == maskPlace;
    RenderCache::Extent& extent = o.renderCache().extent;
    if (sameShape) {
        l.full = kept.full.translated(ox, oy);
    } else if (useCache && extent.known && extent.version == o.contentVersion() && extent.linear == linear &&
               extent.maskPlace == maskPlace) {
        if (extent.full.isEmpty()) return std::nullopt;
        l.full = extent.full.translated(ox, oy);
    } else {
        // What the object draws into it, as drawn there (whole, so only
        // kept bitmaps of its own stand apart), then what filters add.
        l.full = o.mask() ? withinMask(o, l.world, unmasked(o, l.world, useCache))
                          : plainExtent(o, l.world, device, false, false);
        if (!l.full.isEmpty()) l.full.adjust(-m.left, -m.top, m.right, m.bottom);
        if (useCache) extent = {true, o.contentVersion(), linear, maskPlace, l.full.translated(-ox, -oy)};
        if (l.full.isEmpty()) return std::nullopt;
    }
    // Only what can reach the device: a huge object gets a bitmap of the
    // visible part, plus what a filter pulls in from beyond the edge.
    const QRect limit = device.adjusted(-m.left - m.right, -m.top - m.bottom, m.left + m.right, m.top + m.bottom);
    l.region = l.full & limit;
    l.cached = sameShape && kept.region == l.region.translated(-ox, -oy);
    l.maskPlace = maskPlace;
    return l;
}

bool PaintArea::recordHolds(const DisplayObject& o, const QTransform& world, const QRect& device) {
    const RenderCache::Shown& s = o.renderCache().shown;
    return s.known && s.version == o.contentVersion() && s.world == world && s.device == device;
}

QRect PaintArea::of(const DisplayObject& o, const QTransform& world, const QRect& device, bool record) {
    return extent(o, world, device, true, record);
}

QRect PaintArea::extent(const DisplayObject& o, const QTransform& world, const QRect& device, bool stageFrame,
                        bool record) {
    if (!o.visible() || o.isMask()) return {};
    if (record && recordHolds(o, world, device)) return o.renderCache().shown.area;
    QRect area;
    if (stageFrame ? drawsAsLayer(o, world) : keepsLayer(o, world)) {
        // Within another bitmap a kept one is drawn whole, wherever the
        // device of the outer one ends.
        if (auto l = layer(o, world, device, true)) area = stageFrame ? l->region & device : l->full;
    } else {
        area = plainExtent(o, world, device, stageFrame, record);
    }
    if (record) o.renderCache().shown = {true, o.contentVersion(), world, device, area};
    return area;
}

QRect PaintArea::unmasked(const DisplayObject& o, const QTransform& world, bool useCache) {
    const bool whole = world.dx() == std::round(world.dx()) && world.dy() == std::round(world.dy());
    if (!useCache || !whole) return plainExtent(o, world, QRect(), false, false, false);
    RenderCache::Unmasked& kept = o.renderCache().unmasked;
    const int ox = int(world.dx()), oy = int(world.dy());
    if (kept.known && kept.version == o.unmaskedVersion() && kept.linear == RenderCache::Linear::of(world))
        return kept.area.translated(ox, oy);
    const QRect area = plainExtent(o, world, QRect(), false, false, false);
    kept = {true, o.unmaskedVersion(), RenderCache::Linear::of(world), area.translated(-ox, -oy)};
    return area;
}

QRect PaintArea::bounds(const DisplayObject& o, const QTransform& world) {
    if (!o.visible() || o.isMask()) return {};
    RenderCache::Bounds& kept = o.renderCache().bounds;
    const double fx = std::floor(world.dx()), fy = std::floor(world.dy());
    const int ox = int(fx), oy = int(fy);
    // An object moved against its mask keeps its version but not its pixels.
    const Matrix maskPlace = o.mask() ? DisplayGeometry::maskToMasked(o, *o.mask()) : Matrix{};
    if (kept.known && kept.version == o.contentVersion() && kept.linear == RenderCache::Linear::of(world) &&
        kept.maskPlace == maskPlace) {
        // Every rounding inside moves with the translation, by a pixel at
        // most beyond its whole part.
        if (kept.area.isEmpty()) return {};
        const bool same = kept.exactAt == QPointF(world.dx() - fx, world.dy() - fy);
        const int pad = same ? 0 : 1;
        return kept.area.translated(ox, oy).adjusted(-pad, -pad, pad, pad);
    }
    QRect area;
    if (const auto clip = clipRect(o, world)) {
        // Nothing of it reaches past its clip, kept as a bitmap or not: a
        // body far larger than its window is not looked into. Kept, it sits
        // on the whole pixel nearest, which may round its clip's edges a
        // pixel the other way.
        area = clip->adjusted(-1, -1, 1, 1);
    } else if (keepsLayer(o, world)) {
        if (auto l = layer(o, world, QRect(), true)) area = l->full;
    } else {
        area = withinMask(o, world, reachOf(o, world));
    }
    kept = {true,      o.contentVersion(), RenderCache::Linear::of(world),
            maskPlace, QPointF(world.dx() - fx, world.dy() - fy), area.translated(-ox, -oy)};
    return area;
}

QRect PaintArea::withinMask(const DisplayObject& o, const QTransform& world, const QRect& area) {
    if (!o.mask() || area.isEmpty()) return area;
    if (const auto rect = clipRect(o, world)) return area & *rect;
    QPainterPath clip = MaskArea(o).path();
    return clip.isEmpty() ? QRect() : area & deviceRect(world, clip.boundingRect());
}

QRect PaintArea::plainExtent(const DisplayObject& o, const QTransform& world, const QRect& device, bool stageFrame,
                             bool record, bool clipToMask) {
    QRect area;
    if (auto* button = dynamic_cast<const SimpleButton*>(&o)) {
        // It draws the state it shows as a child, shadows and all.
        if (const auto& shown = button->currentStateObject())
            area = extent(*shown, toQTransform(shown->matrix()) * world, device, false, false);
    } else if (Rect own = o.drawnBounds(); own != Rect{}) {
        area = deviceRect(world, QRectF(own.x, own.y, own.width, own.height));
    }
    // Under a clip rectangle a child wholly outside it shows nothing: it is
    // not looked into, and its own record stays as it was. That record
    // holds for the place it was taken at, and at worst widens what a
    // change of the child repaints.
    const auto clip = clipToMask && record ? clipRect(o, world) : std::nullopt;
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (auto& child : c->children()) {
            const QTransform childWorld = toQTransform(child->matrix()) * world;
            if (clip && !bounds(*child, childWorld).intersects(*clip)) continue;
            area |= extent(*child, childWorld, device, stageFrame, record);
        }
    if (clipToMask) area = withinMask(o, world, area);
    return stageFrame ? area & device : area;
}

QRect PaintArea::onStage(const DisplayObject& o, const QRect& device) {
    if (!o.stage()) return {};
    for (const DisplayObject* p = o.parent(); p; p = p->parent())
        if (!p->visible() || p->isMask()) return {};
    // Multiplied in the renderer's order, so that the records hold for the
    // transforms it meets.
    std::vector<const DisplayObject*> chain;
    for (const DisplayObject* p = &o; p; p = p->parent()) chain.push_back(p);
    QTransform world;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) world = toQTransform((*it)->matrix()) * world;
    QRect area = of(o, world, device, true);
    // What holds o holds its new pixels too, until it is looked at again.
    for (const DisplayObject* p = o.parent(); p; p = p->parent()) {
        RenderCache::Shown& s = p->renderCache().shown;
        if (s.known) s.area |= area;
    }
    return area;
}

const DisplayObject* PaintArea::shownBy(const DisplayObject& o) {
    const DisplayObject* t = &o;
    // Each step goes from a mask to what it clips; a ring never ends.
    for (int steps = 0; steps < 16; ++steps) {
        std::vector<const DisplayObject*> chain;
        const DisplayObject* masked = nullptr;
        for (const DisplayObject* p = t; p; p = p->parent()) {
            if (p->isMask()) {
                masked = p->maskedObject();
                break;
            }
            chain.push_back(p);
        }
        if (masked) {
            t = masked;
            continue;
        }
        // The outermost bitmap-drawn ancestor, in the stage's frame.
        QTransform world;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            world = toQTransform((*it)->matrix()) * world;
            if (*it == t) continue;
            // Under a clip rectangle content is drawn straight or copied from
            // a bitmap of it drawn whole: either way what changes in it
            // changes only its own pixels.
            const bool wholeAnew = clipRect(**it, world) ? !paintsAlikeInParts(**it, world) : drawsAsLayer(**it, world);
            if (wholeAnew) return *it;
        }
        return t;
    }
    return nullptr;
}

} // namespace rt
