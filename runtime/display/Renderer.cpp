#include "runtime/display/Renderer.h"

#include "runtime/display/Bitmap.h"
#include "runtime/display/DisplayGeometry.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Filter.h"
#include "runtime/display/MaskArea.h"
#include "runtime/display/PathRect.h"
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

QPainterPath maskArea(const DisplayObject& masked, const QTransform& maskedWorld) {
    return maskedWorld.map(MaskArea(masked).path());
}

bool paintsCleanly(const DisplayObject& o) {
    // Our own kinds leave the painter as they found it; others get a save.
    return dynamic_cast<const Shape*>(&o) || dynamic_cast<const Sprite*>(&o) || dynamic_cast<const Bitmap*>(&o) ||
           typeid(o) == typeid(DisplayObjectContainer);
}

} // namespace

class RenderPass {
public:
    explicit RenderPass(QPainter& p) : p_(p) {}

    // asRoot: a snapshot's source, drawn without its own placement, alpha,
    // visibility or mask.
    void draw(const DisplayObject& o, const QTransform& parentWorld, double parentOpacity, bool asRoot,
              const QTransform& rootWorld = {}) {
        if (!asRoot && (!o.visible() || o.isMask())) return;
        double opacity = asRoot ? parentOpacity : parentOpacity * o.alpha();
        if (!(opacity > 0)) return;
        QTransform world = asRoot ? rootWorld : toQTransform(o.matrix()) * parentWorld;

        bool clipped = false;
        if (!asRoot && o.mask()) {
            QPainterPath area = maskArea(o, world);
            if (area.isEmpty()) return;
            p_.save();
            p_.resetTransform();
            if (auto rect = PathRect::of(area)) p_.setClipRect(*rect, Qt::IntersectClip);
            else p_.setClipPath(area, Qt::IntersectClip);
            clipped = true;
        }
        bool filtered = false;
        for (auto& f : o.filters())
            if (f) filtered = true;
        if (filtered) drawFiltered(o, world, opacity);
        else drawPlain(o, world, opacity);
        if (clipped) p_.restore();
    }

    void drawPlain(const DisplayObject& o, const QTransform& world, double opacity) {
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

private:
    // Filtered objects sit on whole device pixels (as cached bitmaps do), so
    // a move of any size reuses the filtered picture.
    void drawFiltered(const DisplayObject& o, const QTransform& exactWorld, double opacity) {
        auto local = DisplayGeometry::subtreeBounds(o, Matrix{}, true);
        if (!local) return;
        const double ox = std::round(exactWorld.dx()), oy = std::round(exactWorld.dy());
        const QTransform world(exactWorld.m11(), exactWorld.m12(), exactWorld.m21(), exactWorld.m22(), ox, oy);
        FilterMargins m;
        for (auto& f : o.filters()) {
            if (!f) continue;
            FilterMargins fm = f->margins();
            m.left += fm.left; m.top += fm.top; m.right += fm.right; m.bottom += fm.bottom;
        }
        QRect region = world.mapRect(QRectF(local->x, local->y, local->width, local->height))
                           .toAlignedRect()
                           .adjusted(-m.left, -m.top, m.right, m.bottom);
        // Only what can reach the target: a huge object gets a layer of the
        // visible part (plus what a filter pulls in from beyond the edge).
        QRect limit = QRect(0, 0, p_.device()->width(), p_.device()->height())
                          .adjusted(-m.left - m.right, -m.top - m.bottom, m.left + m.right, m.top + m.bottom);
        region &= limit;
        if (region.isEmpty()) return;

        QRect relative = region.translated(-int(ox), -int(oy));
        RenderCache& cache = Renderer::cacheOf(o);
        bool valid = !cache.image.isNull() && cache.version == o.contentVersion() && cache.m11 == world.m11() &&
                     cache.m12 == world.m12() && cache.m21 == world.m21() && cache.m22 == world.m22() &&
                     cache.region == relative;
        if (!valid) {
            QImage layer(region.size(), QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
            {
                QPainter lp(&layer);
                lp.setRenderHints(p_.renderHints());
                RenderPass inner(lp);
                inner.drawPlain(o, world * QTransform::fromTranslate(-region.x(), -region.y()), 1.0);
            }
            for (auto& f : o.filters())
                if (f) f->apply(layer);
            cache.version = o.contentVersion();
            cache.m11 = world.m11(); cache.m12 = world.m12();
            cache.m21 = world.m21(); cache.m22 = world.m22();
            cache.region = relative;
            cache.image = std::move(layer);
        }
        p_.resetTransform();
        p_.setOpacity(opacity);
        p_.drawImage(region.topLeft(), cache.image);
    }

    QPainter& p_;
};

RenderCache& Renderer::cacheOf(const DisplayObject& o) {
    if (!o.renderCache_) o.renderCache_ = std::make_shared<RenderCache>();
    return *o.renderCache_;
}

void Renderer::renderTree(QPainter& painter, const DisplayObject& root) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    RenderPass(painter).draw(root, painter.worldTransform(), painter.opacity(), false);
    painter.restore();
}

void Renderer::renderSnapshot(QPainter& painter, const DisplayObject& source, const Matrix& matrix) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QTransform base = painter.worldTransform();
    RenderPass(painter).draw(source, base, painter.opacity(), true, toQTransform(matrix) * base);
    painter.restore();
}

void Renderer::renderChild(QPainter& painter, const DisplayObject& child) {
    QTransform world = painter.worldTransform();
    double opacity = painter.opacity();
    RenderPass(painter).draw(child, world, opacity, false);
    painter.setWorldTransform(world);
    painter.setOpacity(opacity);
}

} // namespace rt
