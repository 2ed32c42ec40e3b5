/*
 * Starts one RenderPass per call at a given object, with the painter's opacity as the starting
 * alpha. renderArea() begins from an identity transform, the snapshot and child paths from the
 * painter's world transform.
 */
#include "runtime/display/Renderer.h"

#include "runtime/display/QtTransform.h"
#include "runtime/display/RenderPass.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace rt {

namespace {

// The painter's device in its own (device-independent) pixels.
QRect deviceOf(const QPainter& painter) {
    const QPaintDevice* d = painter.device();
    if (!d) return {};
    const double ratio = d->devicePixelRatio() > 0 ? d->devicePixelRatio() : 1.0;
    // Rounded up so that a partly covered last pixel still counts: a width of 101 at ratio 2 gives
    // 51.
    return QRect(0, 0, int(std::ceil(d->width() / ratio)), int(std::ceil(d->height() / ratio)));
}

} // namespace

void Renderer::renderArea(QPainter& painter, const DisplayObject& stage, const QRect& area, const QRect& device,
                          Caches caches) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool reuse = caches == Caches::Reuse;
    // When caches are bypassed no area is passed, so no subtree is left out by its recorded
    // pixels.
    RenderPass(painter, device, reuse, true, reuse ? &area : nullptr).draw(stage, QTransform(), painter.opacity(), false);
    painter.restore();
}

void Renderer::renderSnapshot(QPainter& painter, const DisplayObject& source, const Matrix& matrix) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QTransform base = painter.worldTransform();
    // Qt applies the left factor first: points go through matrix, then through base.
    RenderPass(painter, deviceOf(painter), true, false).draw(source, base, painter.opacity(), true, toQTransform(matrix) * base);
    painter.restore();
}

void Renderer::renderChild(QPainter& painter, const DisplayObject& child) {
    QTransform world = painter.worldTransform();
    double opacity = painter.opacity();
    RenderPass(painter, deviceOf(painter), true, false).draw(child, world, opacity, false);
    painter.setWorldTransform(world);
    painter.setOpacity(opacity);
}

} // namespace rt
