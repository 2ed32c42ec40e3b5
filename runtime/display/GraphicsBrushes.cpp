/*
 * Converts the drawing API's colours, gradients and line styles into Qt objects, without keeping
 * any state. A gradient is built around the origin in a square of fixed size and then placed by
 * the brush's transform. That transform has to be invertible, so a flattened matrix is repaired
 * first, or the gradient gives way to one colour.
 */
#include "runtime/display/GraphicsBrushes.h"

#include "runtime/display/QtTransform.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace rt {

namespace {
constexpr double kGradientHalf = 819.2;
} // namespace

// An alpha that is not finite becomes 0, since clamp alone would let NaN through.
QColor GraphicsBrushes::color(Rgb rgb, double alpha) {
    QColor c = QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    c.setAlphaF(static_cast<float>(std::clamp(std::isfinite(alpha) ? alpha : 0.0, 0.0, 1.0)));
    return c;
}

QBrush GraphicsBrushes::gradient(const Gradient& g) {
    // The shortest list decides how many stops there are; surplus entries in the others are
    // ignored.
    std::size_t n = std::min({g.colors.size(), g.alphas.size(), g.ratios.size()});
    if (n == 0) return QBrush(Qt::transparent);
    QGradientStops stops;
    double previous = -1;
    for (std::size_t i = 0; i < n; ++i) {
        // A ratio that falls is treated like an equal one: after 200, a ratio of 100 lands at
        // 200/255 plus 0.000001.
        double pos = std::clamp(g.ratios[i], 0, 255) / 255.0;
        // Qt needs rising stops; equal ratios make a hard edge.
        if (pos <= previous) pos = std::min(1.0, previous + 1e-6);
        previous = pos;
        stops.append({pos, color(g.colors[i], g.alphas[i])});
    }
    Matrix m = g.matrix;
    double det = m.a * m.d - m.b * m.c;
    if (std::abs(det) < 1e-12) {
        // A box of no height (or width) still has a direction: give the
        // missing axis a sliver so the brush can be inverted.
        double len = std::hypot(m.a, m.b);
        if (len > 1e-12) {
            // (-b, a) is perpendicular to (a, b), so the new axis restores a nonzero determinant
            // and leaves the gradient's direction alone.
            m.c = -m.b / len * 1e-6;
            m.d = m.a / len * 1e-6;
        } else {
            len = std::hypot(m.c, m.d);
            // With both axes gone there is no direction left, and the last stop's colour fills the
            // whole area.
            if (len < 1e-12) return QBrush(stops.last().second);
            m.a = m.d / len * 1e-6;
            m.b = -m.c / len * 1e-6;
        }
    }
    QGradient::Spread spread = g.spread == SpreadMethod::Reflect  ? QGradient::ReflectSpread
                               : g.spread == SpreadMethod::Repeat ? QGradient::RepeatSpread
                                                                  : QGradient::PadSpread;
    QBrush brush;
    if (g.type == GradientType::Radial) {
        // The ratio is held to -1..1 so that the focal point stays within the circle; linear
        // gradients ignore it.
        double focal = std::clamp(g.focalPointRatio, -1.0, 1.0) * kGradientHalf;
        QRadialGradient rg(QPointF(0, 0), kGradientHalf, QPointF(focal, 0));
        rg.setStops(stops);
        rg.setSpread(spread);
        brush = QBrush(rg);
    } else {
        QLinearGradient lg(-kGradientHalf, 0, kGradientHalf, 0);
        lg.setStops(stops);
        lg.setSpread(spread);
        brush = QBrush(lg);
    }
    brush.setTransform(toQTransform(m));
    return brush;
}

QPen GraphicsBrushes::pen(const LineStyle& s) {
    QPen pen(color(s.color, s.alpha));
    // A cosmetic pen ignores the painter's scale, which keeps the hairline one pixel wide.
    if (s.thickness == 0) {
        pen.setWidthF(0);
        pen.setCosmetic(true);
    } else {
        pen.setWidthF(s.thickness);
    }
    pen.setCapStyle(s.caps == CapsStyle::Square ? Qt::SquareCap : s.caps == CapsStyle::None ? Qt::FlatCap : Qt::RoundCap);
    pen.setJoinStyle(s.joints == JointStyle::Miter ? Qt::MiterJoin
                     : s.joints == JointStyle::Bevel ? Qt::BevelJoin
                                                     : Qt::RoundJoin);
    // Graphics uses the same lower limit of 1 when it works out how far a miter reaches, so the
    // two must change together.
    if (s.joints == JointStyle::Miter) pen.setMiterLimit(std::max(1.0, s.miterLimit));
    return pen;
}

} // namespace rt
