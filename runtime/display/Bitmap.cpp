/*
 * Draws shared pixel data as display content and stays registered as a viewer of it for as long as
 * it holds it. The data calls back through that registration when its pixels change, so a path
 * that swaps or drops data_ has to move the registration along.
 */
#include "runtime/display/Bitmap.h"

#include "runtime/display/BitmapData.h"
#include "runtime/display/DisplayGeometry.h"

#include <QPainter>

namespace rt {

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, bool smoothing) : data_(std::move(data)), smoothing_(smoothing) {
    if (data_) data_->addViewer(this);
}

Bitmap::~Bitmap() {
    if (data_) data_->removeViewer(this);
}

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> data) {
    if (data == data_) return;
    // Must come before data_ is replaced, which may free the old data.
    if (data_) data_->removeViewer(this);
    data_ = std::move(data);
    if (data_) data_->addViewer(this);
    changed();
}

void Bitmap::setSmoothing(bool v) {
    if (v == smoothing_) return;
    smoothing_ = v;
    changed();
}

Rect Bitmap::contentBounds(bool) const {
    if (!data_ || data_->width() == 0 || data_->height() == 0) return {};
    return data_->rect();
}

bool Bitmap::hitTestContent(Point local, bool) const {
    Rect r = contentBounds();
    // Empty bounds need their own test: edges count as inside, so Rect{} would be hit at (0, 0).
    return r != Rect{} && DisplayGeometry::containsClosed(r, local);
}

void Bitmap::paintContent(QPainter& painter) const {
    if (!data_ || data_->image().isNull()) return;
    // Edges of an upright bitmap need no antialiasing, and drawing without
    // it takes Qt's faster path.
    const bool aa = painter.testRenderHint(QPainter::Antialiasing);
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    // A type above TxScale means turned or sheared, where edges cross pixels at a slant.
    const bool wantAa = aa && painter.worldTransform().type() > QTransform::TxScale;
    if (wantAa != aa) painter.setRenderHint(QPainter::Antialiasing, wantAa);
    if (smooth != smoothing_) painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothing_);
    painter.drawImage(QPointF(0, 0), data_->image());
    if (wantAa != aa) painter.setRenderHint(QPainter::Antialiasing, aa);
    if (smooth != smoothing_) painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

} // namespace rt
