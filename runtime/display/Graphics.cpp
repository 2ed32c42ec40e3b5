/*
 * Records drawing calls as commands and, when something first asks about the drawing or paints it,
 * replays them through GraphicsBuilder into fill and stroke items. The items and the boxes derived
 * from them are cached in compiled_, which is dropped whenever a command is added or the list is
 * cleared. Painting, bounds, hit tests and mask outlines all read that one cache, so they describe
 * the same drawing. The owner, if there is one, is told after the cache is gone.
 */
#include "runtime/display/Graphics.h"

#include "runtime/display/BitmapData.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/GraphicsBuilder.h"
#include "runtime/display/PathRect.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// Zero-height or zero-width pieces (a straight line) still widen the box.
Rect unitedKeepingLines(const Rect& a, const Rect& b) {
    // Works on edges, not on sizes, so a flat box still counts: {0, 0, 10, 0} with {0, 5, 4, 2}
    // gives {0, 0, 10, 7}.
    double l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    return {l, t, std::max(a.right(), b.right()) - l, std::max(a.bottom(), b.bottom()) - t};
}

Rect toRect(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Qt fills a rectangle with soft edges by a scanline walk from the top of
// the clip, which rounds differently for every clip; a path fills the same
// whatever part is painted. A rectangle on whole pixels has no soft edge
// and keeps the fast fill.
bool onWholePixels(const QTransform& t, const QRectF& r) {
    // Transform types rise from none through translate and scale to rotate and shear, so anything
    // that could tilt the edges is turned away here.
    if (t.type() > QTransform::TxScale) return false;
    const QRectF d = t.mapRect(r);
    // The tolerance absorbs rounding in the transform: an edge at 2.9999999999 counts as whole,
    // one at 2.5 does not.
    auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
    return whole(d.left()) && whole(d.top()) && whole(d.right()) && whole(d.bottom());
}

} // namespace

using namespace graphics_commands;

struct Graphics::Command {
    GraphicsCommand op;
};

// The boxes stay unset when there are no items. withoutStrokes still includes the centre line of
// each stroke and leaves out only its width; drawn is the widest of the three.
struct Graphics::Compiled {
    std::vector<GraphicsItem> items;
    std::optional<Rect> withStrokes;
    std::optional<Rect> withoutStrokes;
    std::optional<Rect> drawn;
};

Graphics::Graphics(DisplayObject* owner) : owner_(owner) {}

// Defined here because the unique_ptr to Compiled can only be destroyed where Compiled is a
// complete type.
Graphics::~Graphics() = default;

// The cache must go before the owner is told, so that a query made from within changed() compiles
// the new list and not the old one.
void Graphics::add(Command c) {
    commands_.push_back(std::move(c));
    compiled_.reset();
    if (owner_) owner_->changed();
}

void Graphics::clear() {
    // Clearing an empty list changes nothing, so the owner is not disturbed.
    if (commands_.empty()) return;
    commands_.clear();
    compiled_.reset();
    if (owner_) owner_->changed();
}

void Graphics::lineStyle(double thickness, Rgb color, double alpha, CapsStyle caps, JointStyle joints, double miterLimit) {
    lineStyle(LineStyle{thickness, color, alpha, caps, joints, miterLimit});
}

void Graphics::lineStyle(const LineStyle& style) { add({SetLine{style}}); }

void Graphics::beginFill(Rgb color, double alpha) { add({SolidFill{color, alpha}}); }

void Graphics::beginGradientFill(GradientType type, std::vector<Rgb> colors, std::vector<double> alphas,
                                 std::vector<int> ratios, const Matrix& matrix, SpreadMethod spread,
                                 double focalPointRatio) {
    beginGradientFill(Gradient{type, std::move(colors), std::move(alphas), std::move(ratios), matrix, spread,
                               focalPointRatio});
}

void Graphics::beginGradientFill(Gradient gradient) { add({std::move(gradient)}); }

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix& matrix, bool repeat, bool smooth) {
    add({BitmapFill{std::move(bitmap), matrix, repeat, smooth}});
}

void Graphics::endFill() { add({EndFill{}}); }

void Graphics::moveTo(double x, double y) { add({MoveTo{{x, y}}}); }

void Graphics::lineTo(double x, double y) { add({LineTo{{x, y}}}); }

void Graphics::curveTo(double controlX, double controlY, double anchorX, double anchorY) {
    add({CurveTo{{controlX, controlY}, {anchorX, anchorY}}});
}

void Graphics::drawRect(double x, double y, double w, double h) {
    // The pen ends at (x, y) as passed, even where normalizing moves the corner: x = 20 with w =
    // -10 gives a rectangle from 10 to 20 and leaves the pen at 20.
    add({AddRect{QRectF(x, y, w, h).normalized(), {x, y}}});
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ellipseWidth, double ellipseHeight) {
    // The default height is NaN, which takes over the width and gives circular corners.
    if (!std::isfinite(ellipseHeight)) ellipseHeight = ellipseWidth;
    QRectF r = QRectF(x, y, w, h).normalized();
    // Diameters become radii of at most half the side: an ellipse width of 30 on a rectangle 10
    // wide gives 5, not 15. A width that is not finite gives 0, and a zero radius on either axis
    // makes a plain rectangle.
    double rx = std::clamp(std::isfinite(ellipseWidth) ? ellipseWidth / 2 : 0.0, 0.0, r.width() / 2);
    double ry = std::clamp(std::isfinite(ellipseHeight) ? ellipseHeight / 2 : 0.0, 0.0, r.height() / 2);
    QPainterPath p;
    if (rx <= 0 || ry <= 0) p.addRect(r);
    else p.addRoundedRect(r, rx, ry);
    add({AddShape{std::move(p), {x, y}}});
}

void Graphics::drawCircle(double x, double y, double radius) {
    QPainterPath p;
    p.addEllipse(QPointF(x, y), radius, radius);
    // The pen is left at the rightmost point of the circle, where a following lineTo starts.
    add({AddShape{std::move(p), {x + radius, y}}});
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
    QPainterPath p;
    p.addEllipse(QRectF(x, y, w, h).normalized());
    add({AddShape{std::move(p), {x + w, y + h / 2}}});
}

// Const queries fill this cache too. The returned reference holds only until the next recorded
// call or clear(), which destroys what it refers to.
const Graphics::Compiled& Graphics::compiled() const {
    if (compiled_) return *compiled_;
    GraphicsBuilder builder;
    for (auto& command : commands_) builder.add(command.op);
    auto c = std::make_unique<Compiled>();
    c->items = builder.finish();
    for (auto& item : c->items) {
        // Set only for fills without a bitmap, as paint() uses it for its fast fill; soleRect()
        // works out the rectangle of a bitmap fill itself.
        if (item.isFill && !item.bitmap) item.rect = PathRect::of(item.path);
        QRectF r = item.path.boundingRect();
        Rect plain = toRect(r);
        c->withoutStrokes = c->withoutStrokes ? unitedKeepingLines(*c->withoutStrokes, plain) : plain;
        if (!item.isFill) {
            // Half the width lies on each side of the path: a line of thickness 4 from (0, 0) to
            // (10, 0) gets the box from (-2, -2) to (12, 2).
            double half = item.line.thickness / 2;
            plain = toRect(r.adjusted(-half, -half, half, half));
        }
        c->withStrokes = c->withStrokes ? unitedKeepingLines(*c->withStrokes, plain) : plain;
        Rect reach = plain;
        if (!item.isFill) {
            // A miter reaches up to its limit times the width from the
            // corner; a square cap half the width diagonally.
            double w = item.line.thickness;
            // For a width of 10, a miter limit of 3 reaches 30, a square cap 7.072 and anything
            // else 5. The miter case is at least the full width, so it covers square caps as well
            // and can be tested first.
            double out = item.line.joints == JointStyle::Miter ? std::max(1.0, item.line.miterLimit) * w
                         : item.line.caps == CapsStyle::Square ? w * 0.7072
                                                               : w / 2;
            reach = toRect(r.adjusted(-out, -out, out, out));
        }
        c->drawn = c->drawn ? unitedKeepingLines(*c->drawn, reach) : reach;
    }
    compiled_ = std::move(c);
    return *compiled_;
}

std::optional<Rect> Graphics::drawnBounds() const { return compiled().drawn; }

bool Graphics::isEmpty() const { return compiled().items.empty(); }

// True for an empty drawing. The test is on the brush, so a gradient that came out as a single
// colour for want of stops or of a usable matrix also passes.
bool Graphics::solidOnly() const {
    for (auto& item : compiled().items)
        if (!item.isFill || item.bitmap || item.brush.style() != Qt::SolidPattern) return false;
    return true;
}

std::optional<Rect> Graphics::bounds(bool withStrokes) const {
    return withStrokes ? compiled().withStrokes : compiled().withoutStrokes;
}

// Fills follow the even-odd rule, so a point in a hole misses that fill but may still hit another
// item.
bool Graphics::hitTest(Point local) const {
    QPointF p(local.x, local.y);
    for (auto& item : compiled().items)
        if (item.area().contains(p)) return true;
    return false;
}

bool Graphics::hits(Point local, bool shapeFlag) const {
    if (shapeFlag) return hitTest(local);
    auto b = bounds(true);
    // The edges are inclusive, which lets a box of no height or width, such as that of a straight
    // hairline, be hit at all.
    return b && local.x >= b->x && local.x <= b->right() && local.y >= b->y && local.y <= b->bottom();
}

void Graphics::paint(QPainter& painter) const {
    for (auto& item : compiled().items) {
        if (!item.isFill) {
            painter.strokePath(item.path, item.pen);
            continue;
        }
        if (!item.bitmap) {
            if (item.rect && onWholePixels(painter.worldTransform(), *item.rect)) painter.fillRect(*item.rect, item.brush);
            else painter.fillPath(item.path, item.brush);
            continue;
        }
        const QImage& image = item.bitmap->image();
        // A null image paints nothing, yet the fill still counts for bounds and hit tests.
        if (image.isNull()) continue;
        // The hint is put back by hand because the repeating branch runs without save() and
        // restore().
        bool smoothBefore = painter.testRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, item.smooth);
        if (item.repeat) {
            QBrush brush(image);
            brush.setTransform(item.bitmapTransform);
            painter.fillPath(item.path, brush);
        } else {
            painter.save();
            // The clip must be set before the bitmap's transform is added, as the path is in the
            // drawing's coordinates and not in the bitmap's.
            painter.setClipPath(item.path, Qt::IntersectClip);
            painter.setTransform(item.bitmapTransform, true);
            painter.drawImage(QPointF(0, 0), image);
            painter.restore();
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothBefore);
    }
}

QPainterPath Graphics::outline() const {
    QPainterPath result;
    bool first = true;
    for (auto& item : compiled().items) {
        if (first) {
            result = item.area();
            first = false;
        } else {
            // A union keeps overlaps of separate items covered; collecting them in one even-odd
            // path would cancel them out.
            result = result.united(item.area());
        }
    }
    return result;
}

std::optional<QRectF> Graphics::soleRect() const {
    const auto& items = compiled().items;
    // Strokes are items of their own, so a rectangle with an outline gives nothing here.
    if (items.size() != 1 || !items.front().isFill) return std::nullopt;
    // A bitmap fill covers its path as any fill does.
    if (items.front().rect) return items.front().rect;
    return PathRect::of(items.front().path);
}

} // namespace rt
