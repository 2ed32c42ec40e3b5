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

#include <cmath>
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
    if (reuse_ && clip_ && !asRoot && !PaintArea::bounds(o, world).intersects(*clip_)) return;

    // A snapshot leaves the source's own mask out, and needs a bitmap only
    // for its filters.
    bool layer = stageFrame_ ? PaintArea::drawsAsLayer(o, world) : PaintArea::keepsLayer(o, world);
    if (asRoot) {
        layer = false;
        for (auto& f : o.filters())
            if (f) layer = true;
    }
    if (layer) drawLayer(o, world, opacity, !asRoot);
    else if (!asRoot && o.mask()) drawClipped(o, world, opacity);
    else drawPlain(o, world, opacity);
}

void RenderPass::drawClipped(const DisplayObject& o, const QTransform& world, double opacity) {
    const auto rect = PaintArea::clipRect(o, world);
    // Not of the part painted: what a bitmap of it holds must not depend on it.
    const QRect clip = rect ? *rect & device_ : QRect();
    if (clip.isEmpty()) return;
    if (opacity < 1) {
        const QImage group = drawnInto(o, world, clip);
        p_.resetTransform();
        p_.setOpacity(opacity);
        p_.drawImage(clip.topLeft(), group);
        return;
    }
    const QRect* outer = clip_;
    const QRect within = outer ? clip & *outer : clip;
    p_.save();
    p_.resetTransform();
    p_.setClipRect(clip, Qt::IntersectClip);
    clip_ = &within;
    drawPlain(o, world, opacity);
    clip_ = outer;
    p_.restore();
}

void RenderPass::blitClipped(const QImage& image, const QPoint& at, const QRect& clip, double opacity) {
    p_.save();
    p_.resetTransform();
    p_.setClipRect(clip, Qt::IntersectClip);
    p_.setOpacity(opacity);
    p_.drawImage(at, image);
    p_.restore();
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

QImage RenderPass::drawnInto(const DisplayObject& o, const QTransform& world, const QRect& area, const QRect* clip) {
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter lp(&image);
    if (clip) lp.setClipRect(clip->translated(-area.topLeft()));
    lp.setRenderHints(p_.renderHints());
    RenderPass inner(lp, QRect(QPoint(0, 0), area.size()), reuse_, false);
    inner.drawPlain(o, world * QTransform::fromTranslate(-area.x(), -area.y()), 1.0);
    lp.end();
    return image;
}

const QImage* RenderPass::contentOf(const DisplayObject& o, const QTransform& w, QImage& scratch, QPoint& at) {
    if (reuse_) {
        if (!keepsContent(o, w)) return nullptr;
        const RenderCache::Layer& kept = o.renderCache().layer;
        at = kept.contentFull.topLeft() + QPoint(int(w.dx()), int(w.dy()));
        return &kept.content;
    }
    const QRect whole = PaintArea::unmasked(o, w, false);
    if (!PaintArea::fitsKept(whole)) return nullptr;
    scratch = drawnInto(o, w, whole);
    at = whole.topLeft();
    return &scratch;
}

bool RenderPass::keepsContent(const DisplayObject& o, const QTransform& w) {
    RenderCache::Layer& kept = o.renderCache().layer;
    const auto linear = RenderCache::Linear::of(w);
    if (!kept.content.isNull() && kept.contentVersion == o.unmaskedVersion() && kept.contentLinear == linear)
        return true;
    kept.content = QImage();
    const QRect whole = PaintArea::unmasked(o, w);
    // A few screens of content at most: beyond that the visible part is
    // drawn again at every move, as it is without this bitmap.
    if (!PaintArea::fitsKept(whole)) return false;
    kept.contentVersion = o.unmaskedVersion();
    kept.contentLinear = linear;
    kept.contentFull = whole.translated(-int(w.dx()), -int(w.dy()));
    kept.content = drawnInto(o, w, whole);
    return true;
}

void RenderPass::drawLayer(const DisplayObject& o, const QTransform& exactWorld, double opacity, bool masked) {
    // The kept bitmap is the object as the stage shows it, own mask applied.
    const bool keep = reuse_ && (masked || !o.mask());
    auto place = PaintArea::layer(o, exactWorld, device_, keep);
    if (!place || place->region.isEmpty()) return;
    const QRect& region = place->region;
    RenderCache::Layer& kept = o.renderCache().layer;
    // Under a rectangle on whole pixels the content, drawn whole, is only
    // copied: a scrolled body is not drawn again, nor multiplied by its mask.
    const auto rectClip = masked ? PaintArea::clipRect(o, place->world) : std::nullopt;
    if (rectClip) {
        QImage scratch;
        QPoint at;
        if (const QImage* content = contentOf(o, place->world, scratch, at)) {
            blitClipped(*content, at, region & *rectClip, opacity);
            return;
        }
    }
    QImage fresh;
    if (!place->cached) {
        if (keep && masked && o.mask() && o.filters().empty() && keepsContent(o, place->world)) {
            const QPoint origin(int(place->world.dx()), int(place->world.dy()));
            fresh = QImage(region.size(), QImage::Format_ARGB32_Premultiplied);
            fresh.fill(Qt::transparent);
            QPainter lp(&fresh);
            lp.drawImage(kept.contentFull.topLeft() + origin - region.topLeft(), kept.content);
        } else {
            // The whole bitmap, whatever part of the target is being painted.
            // A rectangle on whole pixels clips as it is drawn; any other
            // mask multiplies the bitmap afterwards.
            fresh = drawnInto(o, place->world, region, rectClip ? &*rectClip : nullptr);
        }
        for (auto& f : o.filters())
            if (f) f->apply(fresh);
        if (masked && o.mask() && !rectClip) {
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
            kept.linear = RenderCache::Linear::of(place->world);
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
