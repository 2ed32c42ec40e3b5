/*
 * Casts a blurred, shifted, tinted shadow from an image's alpha channel and blends it with the
 * drawing in place. The image keeps its size while this happens, so a caller needs the room given
 * by margins() around the drawing beforehand. Margins and drawing take their shift and blur passes
 * from the same helpers, which keeps the two in step.
 */
#include "runtime/display/DropShadowFilter.h"

#include "runtime/display/BoxBlur.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace rt {

DropShadowFilter::DropShadowFilter(double distance, double angle, Rgb color, double alpha, double blurX, double blurY,
                                   double strength, int quality, bool inner, bool knockout, bool hideObject)
    : distance(distance), angle(angle), color(color), alpha(alpha), blurX(blurX), blurY(blurY), strength(strength),
      quality(quality), inner(inner), knockout(knockout), hideObject(hideObject) {}

namespace {
// NaN and infinity count as 0, because rounding them to an int gives no usable result.
double finiteOr0(double v) { return std::isfinite(v) ? v : 0; }
} // namespace

int DropShadowFilter::passes() const { return std::clamp(quality, 0, 15); }

void DropShadowFilter::offset(int& dx, int& dy) const {
    double rad = finiteOr0(angle) * std::numbers::pi / 180.0;
    dx = int(std::lround(finiteOr0(distance) * std::cos(rad)));
    dy = int(std::lround(finiteOr0(distance) * std::sin(rad)));
}

FilterMargins DropShadowFilter::margins() const {
    // An inner shadow stays within the drawing.
    if (inner) return {};
    int dx, dy;
    offset(dx, dy);
    int rx = BoxBlur::reach(finiteOr0(blurX), passes()) + 1;
    int ry = BoxBlur::reach(finiteOr0(blurY), passes()) + 1;
    // The shift widens only the side it points to: rx 5 with dx 3 gives 5 on the left and 8 on the
    // right.
    return {rx + std::max(0, -dx), ry + std::max(0, -dy), rx + std::max(0, dx), ry + std::max(0, dy)};
}

void DropShadowFilter::apply(QImage& image) const {
    const int w = image.width(), h = image.height();
    if (w == 0 || h == 0) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    // The shadow's source: the drawing's alpha, or for an inner shadow what
    // lies outside the drawing.
    // Kept between calls: fresh pages for every layer cost more than the blur.
    thread_local std::vector<float> plane;
    plane.resize(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        auto line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            float a = float(qAlpha(line[x]));
            plane[std::size_t(y) * w + x] = inner ? 255.0f - a : a;
        }
    }
    // Beyond the image nothing is drawn, which is full source for an inner shadow and none for an
    // outer one. Blur and shifted reads must share this value, or a seam shows at the border.
    const float edge = inner ? 255.0f : 0.0f;
    BoxBlur::blur(plane, w, h, finiteOr0(blurX), finiteOr0(blurY), passes(), edge);

    int dx, dy;
    offset(dx, dy);
    const float gain = float(std::max(0.0, finiteOr0(strength)));
    const float opacity = float(std::clamp(finiteOr0(alpha), 0.0, 1.0) / 255.0);
    const float cr = float((color >> 16) & 0xFF), cg = float((color >> 8) & 0xFF), cb = float(color & 0xFF);
    // Per pixel: k is the shadow's coverage in the result, keep how much of
    // the drawing stays (premultiplied, so both simply add).
    enum class Mode { Under, Alone, CutOut, Atop, Inside } mode;
    // For an inner shadow either flag drops the drawing; for an outer one knockout wins over
    // hideObject.
    if (inner) mode = (knockout || hideObject) ? Mode::Inside : Mode::Atop;
    else if (knockout) mode = Mode::CutOut;
    else if (hideObject) mode = Mode::Alone;
    else mode = Mode::Under;

    for (int y = 0; y < h; ++y) {
        auto line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int sy = y - dy;
        const float* source = (sy < 0 || sy >= h) ? nullptr : plane.data() + std::size_t(sy) * w;
        for (int x = 0; x < w; ++x) {
            const int sx = x - dx;
            // With s 100, strength 2 and alpha 0.5, shadow is 200 * 0.5 / 255, about 0.39.
            const float s = (!source || sx < 0 || sx >= w) ? edge : source[sx];
            // Strength scales before the clamp, alpha after it.
            const float shadow = std::min(255.0f, s * gain) * opacity;
            const QRgb src = line[x];
            const float sa = float(qAlpha(src)) * (1.0f / 255.0f);
            float k, keep;
            switch (mode) {
            case Mode::Under: k = shadow * (1 - sa), keep = 1; break;
            case Mode::Alone: k = shadow, keep = 0; break;
            case Mode::CutOut: k = shadow * (1 - sa), keep = 0; break;
            // The result's alpha stays sa, as shadow * sa + sa * (1 - shadow) shows.
            case Mode::Atop: k = shadow * sa, keep = 1 - shadow; break;
            case Mode::Inside: k = shadow * sa, keep = 0; break;
            }
            if (keep == 1 && k == 0) continue;
            // Adding 0.5 rounds to nearest, and the cap stops a sum above 255 from spilling into
            // the neighbouring channel.
            auto channel = [k, keep](float shadowPart, int srcPart) {
                return std::min(255, int(shadowPart * k + float(srcPart) * keep + 0.5f));
            };
            line[x] = qRgba(channel(cr, qRed(src)), channel(cg, qGreen(src)), channel(cb, qBlue(src)),
                            channel(255.0f, qAlpha(src)));
        }
    }
}

} // namespace rt
