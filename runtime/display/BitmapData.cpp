/*
 * Holds an image in one of two 32-bit formats and converts between its stored pixels and the
 * straight colours callers use. Rectangle calls first go through pixelRect(), which floors and
 * clips, so their loops need no bounds checks. Each write ends in changed(), which raises the
 * version and calls the registered bitmaps. Pixels may be shared with a clone; QImage separates
 * them on the first write, through scanLine() or a painter.
 */
#include "runtime/display/BitmapData.h"

#include "runtime/display/Bitmap.h"
#include "runtime/display/QtTransform.h"
#include "runtime/display/Renderer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

QImage::Format formatFor(bool transparent) {
    return transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

// The integer pixel rectangle inside the data that r covers.
QRect pixelRect(const Rect& r, int w, int h) {
    // NaN and infinity have no integer value to convert to.
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height)) return {};
    auto l = static_cast<long long>(std::floor(r.x)), t = static_cast<long long>(std::floor(r.y));
    // The right and bottom edges are floored sums and lie just outside: x 1.5 with width 2 runs
    // from 1 up to 3, so columns 1 and 2.
    auto rr = static_cast<long long>(std::floor(r.x + r.width)), bb = static_cast<long long>(std::floor(r.y + r.height));
    l = std::max(0LL, l);
    t = std::max(0LL, t);
    rr = std::min<long long>(w, rr);
    bb = std::min<long long>(h, bb);
    if (rr <= l || bb <= t) return {};
    return QRect(int(l), int(t), int(rr - l), int(bb - t));
}

inline Argb premultiplied(Argb c) {
    unsigned a = c >> 24;
    if (a == 255) return c;
    if (a == 0) return 0;
    // Adding 127 rounds to the nearest value: 100 at alpha 128 is stored as 50. At low alpha the
    // colour is lost; 100 at alpha 1 becomes 0.
    auto mul = [a](unsigned v) { return (v * a + 127) / 255; };
    return (a << 24) | (mul((c >> 16) & 0xFF) << 16) | (mul((c >> 8) & 0xFF) << 8) | mul(c & 0xFF);
}

inline Argb straight(Argb p) {
    unsigned a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    // Undoes premultiplied() with rounding: 50 at alpha 128 gives 100 again. The cap keeps a
    // channel larger than its alpha from spilling into the neighbouring byte.
    auto div = [a](unsigned v) { return std::min(255u, (v * 255 + a / 2) / a); };
    return (a << 24) | (div((p >> 16) & 0xFF) << 16) | (div((p >> 8) & 0xFF) << 8) | div(p & 0xFF);
}

} // namespace

BitmapData::BitmapData(int width, int height, bool transparent, Argb fillColor)
    : image_(std::max(0, width), std::max(0, height), formatFor(transparent)), transparent_(transparent) {
    // A side of 0 or less gives a null image, the same state dispose() leaves.
    if (image_.isNull()) return;
    Argb fill = transparent ? premultiplied(fillColor) : (0xFF000000u | fillColor);
    image_.fill(fill);
}

BitmapData::BitmapData(QImage image) {
    transparent_ = image.hasAlphaChannel();
    QImage::Format f = formatFor(transparent_);
    // The pixel loops read scan lines as 32-bit values, so other formats are converted on the way
    // in.
    image_ = image.format() == f ? std::move(image) : image.convertToFormat(f);
}

BitmapData::~BitmapData() = default;

Argb BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    auto p = reinterpret_cast<const Argb*>(image_.constScanLine(y))[x];
    return transparent_ ? straight(p) : (p | 0xFF000000u);
}

void BitmapData::setPixel32(int x, int y, Argb color) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    reinterpret_cast<Argb*>(image_.scanLine(y))[x] = transparent_ ? premultiplied(color) : (color | 0xFF000000u);
    changed();
}

void BitmapData::setPixel(int x, int y, Rgb color) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    // A pixel with alpha 0 stays 0 whatever the colour, because premultiplied() drops it.
    Argb alpha = transparent_ ? (getPixel32(x, y) & 0xFF000000u) : 0xFF000000u;
    setPixel32(x, y, alpha | (color & 0xFFFFFF));
}

std::vector<std::uint8_t> BitmapData::getPixels(const Rect& r) const {
    QRect pr = pixelRect(r, width(), height());
    std::vector<std::uint8_t> out;
    if (pr.isEmpty()) return out;
    // Widened before multiplying, so the byte count is not computed in int.
    out.resize(std::size_t(pr.width()) * pr.height() * 4);
    std::uint8_t* o = out.data();
    for (int y = pr.top(); y <= pr.bottom(); ++y) {
        auto line = reinterpret_cast<const Argb*>(image_.constScanLine(y));
        for (int x = pr.left(); x <= pr.right(); ++x) {
            Argb c = transparent_ ? straight(line[x]) : (line[x] | 0xFF000000u);
            *o++ = std::uint8_t(c >> 24);
            *o++ = std::uint8_t(c >> 16);
            *o++ = std::uint8_t(c >> 8);
            *o++ = std::uint8_t(c);
        }
    }
    return out;
}

std::size_t BitmapData::setPixels(const Rect& r, const std::uint8_t* bytes, std::size_t size) {
    QRect pr = pixelRect(r, width(), height());
    if (pr.isEmpty() || !bytes) return 0;
    // Bytes that do not fill a whole pixel are ignored: 10 bytes write 2 pixels.
    std::size_t available = size / 4, written = 0;
    for (int y = pr.top(); y <= pr.bottom() && written < available; ++y) {
        auto line = reinterpret_cast<Argb*>(image_.scanLine(y));
        for (int x = pr.left(); x <= pr.right() && written < available; ++x, ++written) {
            const std::uint8_t* b = bytes + written * 4;
            Argb c = (Argb(b[0]) << 24) | (Argb(b[1]) << 16) | (Argb(b[2]) << 8) | b[3];
            line[x] = transparent_ ? premultiplied(c) : (c | 0xFF000000u);
        }
    }
    // One notification for the whole block, and none when nothing was written.
    if (written) changed();
    return written;
}

void BitmapData::fillRect(const Rect& r, Argb color) {
    QRect pr = pixelRect(r, width(), height());
    if (pr.isEmpty()) return;
    Argb fill = transparent_ ? premultiplied(color) : (color | 0xFF000000u);
    for (int y = pr.top(); y <= pr.bottom(); ++y) {
        auto line = reinterpret_cast<Argb*>(image_.scanLine(y));
        std::fill(line + pr.left(), line + pr.left() + pr.width(), fill);
    }
    changed();
}

void BitmapData::copyPixels(const BitmapData& source, const Rect& sourceRect, Point destPoint, bool mergeAlpha) {
    // With a source rectangle starting at x -3 and a destination x of 5, clipping moves the source
    // start to 0 and the landing point to 8.
    QRect from = pixelRect(sourceRect, source.width(), source.height());
    if (from.isEmpty() || image_.isNull()) return;
    // Where the clipped source lands: the offset into the source rectangle
    // carries over to the destination.
    QPoint to(int(std::floor(destPoint.x)) + (from.left() - int(std::floor(sourceRect.x))),
              int(std::floor(destPoint.y)) + (from.top() - int(std::floor(sourceRect.y))));
    // Copying within one bitmap: read a copy so overlapping areas stay right.
    QImage piece = source.image_.copy(from);
    QPainter painter(&image_);
    painter.setCompositionMode(mergeAlpha ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
    painter.drawImage(to, piece);
    // Painting ends before viewers are told, so no painter is active on the image when they react.
    painter.end();
    changed();
}

void BitmapData::draw(const DisplayObject& source, const Matrix& matrix, bool smoothing, std::optional<Rect> clipRect) {
    if (image_.isNull()) return;
    QPainter painter(&image_);
    if (clipRect) painter.setClipRect(QRectF(clipRect->x, clipRect->y, clipRect->width, clipRect->height));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothing);
    Renderer::renderSnapshot(painter, source, matrix);
    painter.end();
    changed();
}

void BitmapData::draw(const BitmapData& source, const Matrix& matrix, bool smoothing, std::optional<Rect> clipRect) {
    if (image_.isNull() || source.image_.isNull()) return;
    // Shares the pixels until painting starts on image_, so data drawn into itself is read as it
    // was before.
    QImage copy = source.image_;
    QPainter painter(&image_);
    // Set before the transform, so the clip is in this data's pixels and not in the source's
    // coordinates.
    if (clipRect) painter.setClipRect(QRectF(clipRect->x, clipRect->y, clipRect->width, clipRect->height));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothing);
    painter.setTransform(toQTransform(matrix));
    painter.drawImage(QPointF(0, 0), copy);
    painter.end();
    changed();
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    // Starts at 0 by 0 to avoid filling pixels that are replaced at once. The clone has no viewers
    // and counts its versions from 0.
    auto copy = std::make_shared<BitmapData>(0, 0, transparent_);
    copy->image_ = image_; // shared until one of them writes
    copy->disposed_ = disposed_;
    return copy;
}

void BitmapData::dispose() {
    image_ = QImage();
    disposed_ = true;
    // Viewers stay registered and now find an empty image.
    changed();
}

void BitmapData::changed() {
    ++version_;
    // Walks a copy, because a reaction to the change may add or remove viewers and would upset a
    // loop over viewers_ itself.
    auto viewers = viewers_;
    for (Bitmap* b : viewers) b->changed();
}

void BitmapData::addViewer(Bitmap* b) {
    // Kept once per bitmap, so a repeated call causes no second notification. The pointers are not
    // owned: a bitmap has to remove itself before it goes away.
    if (std::find(viewers_.begin(), viewers_.end(), b) == viewers_.end()) viewers_.push_back(b);
}

void BitmapData::removeViewer(Bitmap* b) { std::erase(viewers_, b); }

} // namespace rt
