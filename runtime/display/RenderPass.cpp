#include "runtime/display/RenderPass.h"

#include "runtime/display/Bitmap.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Filter.h"
#include "runtime/display/MaskArea.h"
#include "runtime/display/PaintArea.h"
#include "runtime/display/QtTransform.h"
#include "runtime/display/RenderCache.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"

#include <QPainter>
#include <QPainterPath>

#include <typeinfo>

namespace rt {

namespace {

bool paintsCleanly(const DisplayObject& o) {
    // Our own kinds leave the painter as they found it; others get a save.
    return dynamic_cast<const Shape*>(&o) || dynamic_cast<const Sprite*>(&o) || dynamic_cast<const Bitmap*>(&o) ||
           typeid(o) == typeid(DisplayObjectContainer);
}

} // namespace

RenderPass::RenderPass(QPainter& painter, const QRect& device, bool reuseCaches, bool stageFrame, const QRect* area)
    : p_(painter), device_(device), reuse_(reuseCaches), stageFrame_(stageFrame), area_(area) {}

void RenderPass::draw(const DisplayObject& o, const QTransform& parentWorld, double parentOpacity, bool asRoot,
                      const QTransform& rootWorld) {
    if (!asRoot && (!o.visible() || o.isMask())) return;
    const double opacity = asRoot ? parentOpacity : parentOpacity * o.alpha();
    if (!(opacity > 0)) return;
    const QTransform world = asRoot ? rootWorld : toQTransform(o.matrix()) * parentWorld;
    // Records hold for the tree as its stage last settled it; one that still
    // holds tells whether anything of the subtree can reach the area.
    if (area_ && !asRoot && PaintArea::recordHolds(o, world, device_) &&
        !o.renderCache().shown.area.intersects(*area_))
        return;
    // Within a bitmap nothing beyond its edge shows, filters' spread
    // included, so a subtree wholly outside is not walked. Bypassing caches
    // draws everything, as the reference the kept figures answer to.
    if (reuse_ && !stageFrame_ && !asRoot && !PaintArea::bounds(o, world).intersects(device_)) return;

    // A snapshot leaves the source's own mask out, and needs a bitmap only
    // for its filters.
    bool layer = stageFrame_ ? PaintArea::drawsAsLayer(o, world) : PaintArea::keepsLayer(o);
    if (asRoot) {
        layer = false;
        for (auto& f : o.filters())
            if (f) layer = true;
    }
    if (layer) drawLayer(o, world, opacity, !asRoot);
    else drawPlain(o, world, opacity);
}

void RenderPass::drawPlain(const DisplayObject& o, const QTransform& world, double opacity) {
    p_.setWorldTransform(world);
    p_.setOpacity(opacity);
    if (paintsCleanly(o)) {
        o.paintContent(p_);
    } else {
        p_.save();
        o.paintContent(p_);
        p_.restore();
    }
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (auto& child : c->children()) draw(*child, world, opacity, false);
}

bool RenderPass::keepsContent(const DisplayObject& o, const PaintArea::Layer& place) {
    RenderCache::Layer& kept = o.renderCache().layer;
    const QTransform& w = place.world;
    if (!kept.content.isNull() && kept.contentVersion == o.unmaskedVersion() && kept.c11 == w.m11() &&
        kept.c12 == w.m12() && kept.c21 == w.m21() && kept.c22 == w.m22())
        return true;
    kept.content = QImage();
    const QRect whole = PaintArea::unmasked(o, w);
    // A few screens of content at most: beyond that the visible part is
    // drawn again at every move, as it is without this bitmap.
    const double limit = 4.0 * device_.width() * device_.height();
    if (whole.isEmpty() || double(whole.width()) * whole.height() > limit) return false;
    QImage content(whole.size(), QImage::Format_ARGB32_Premultiplied);
    content.fill(Qt::transparent);
    {
        QPainter lp(&content);
        lp.setRenderHints(p_.renderHints());
        RenderPass inner(lp, QRect(QPoint(0, 0), whole.size()), reuse_, false);
        inner.drawPlain(o, w * QTransform::fromTranslate(-whole.x(), -whole.y()), 1.0);
    }
    kept.contentVersion = o.unmaskedVersion();
    kept.c11 = w.m11();
    kept.c12 = w.m12();
    kept.c21 = w.m21();
    kept.c22 = w.m22();
    kept.contentFull = whole.translated(-int(w.dx()), -int(w.dy()));
    kept.content = std::move(content);
    return true;
}

void RenderPass::drawLayer(const DisplayObject& o, const QTransform& exactWorld, double opacity, bool masked) {
    // The kept bitmap is the object as the stage shows it, own mask applied.
    const bool keep = reuse_ && (masked || !o.mask());
    auto place = PaintArea::layer(o, exactWorld, device_, keep);
    if (!place || place->region.isEmpty()) return;
    const QRect& region = place->region;
    RenderCache::Layer& kept = o.renderCache().layer;
    QImage fresh;
    if (!place->cached) {
        fresh = QImage(region.size(), QImage::Format_ARGB32_Premultiplied);
        fresh.fill(Qt::transparent);
        if (keep && masked && o.mask() && o.filters().empty() && keepsContent(o, *place)) {
            const QPoint origin(int(place->world.dx()), int(place->world.dy()));
            QPainter lp(&fresh);
            lp.drawImage(kept.contentFull.topLeft() + origin - region.topLeft(), kept.content);
        } else {
            QPainter lp(&fresh);
            lp.setRenderHints(p_.renderHints());
            // The whole bitmap, whatever part of the target is being painted.
            RenderPass inner(lp, QRect(QPoint(0, 0), region.size()), reuse_, false);
            inner.drawPlain(o, place->world * QTransform::fromTranslate(-region.x(), -region.y()), 1.0);
        }
        for (auto& f : o.filters())
            if (f) f->apply(fresh);
        if (masked && o.mask()) {
            // The mask multiplies the whole bitmap: a clip path would be cut
            // by whatever part of the target is being painted, and Qt rounds
            // its edge differently for each.
            QImage cover(region.size(), QImage::Format_ARGB32_Premultiplied);
            cover.fill(Qt::transparent);
            {
                QPainter mp(&cover);
                mp.setRenderHint(QPainter::Antialiasing, true);
                const QTransform toBitmap = place->world * QTransform::fromTranslate(-region.x(), -region.y());
                mp.fillPath(toBitmap.map(MaskArea(o).path()), Qt::black);
            }
            QPainter lp(&fresh);
            lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            lp.drawImage(QPoint(0, 0), cover);
        }
        if (keep) {
            const QPoint origin(int(place->world.dx()), int(place->world.dy()));
            kept.version = o.contentVersion();
            kept.m11 = place->world.m11();
            kept.m12 = place->world.m12();
            kept.m21 = place->world.m21();
            kept.m22 = place->world.m22();
            kept.maskPlace = place->maskPlace;
            kept.full = place->full.translated(-origin);
            kept.region = region.translated(-origin);
            kept.image = std::move(fresh);
        }
    }
    p_.resetTransform();
    p_.setOpacity(opacity);
    p_.drawImage(region.topLeft(), keep ? kept.image : fresh);
}

} // namespace rt
