/*
 * Recolours an image in place, pixel by pixel: stored colour is divided by its alpha, run through
 * the matrix, then multiplied by the new alpha.
 */
#include "runtime/display/ColorMatrixFilter.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace rt {

ColorMatrixFilter::ColorMatrixFilter() : matrix{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0} {}

void ColorMatrixFilter::apply(QImage& image) const {
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const Matrix& m = matrix;
    // A result that is not finite counts as 0.
    auto clamp8 = [](double v) { return int(std::clamp(std::lround(std::isfinite(v) ? v : 0.0), 0L, 255L)); };
    for (int y = 0; y < image.height(); ++y) {
        auto line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            QRgb p = line[x];
            int a = qAlpha(p);
            // With alpha 0 there is nothing to divide by, so the pixel enters as black; an alpha
            // offset can still make it visible.
            double r = 0, g = 0, b = 0;
            if (a > 0) {
                // Back to straight colour for the matrix.
                r = qRed(p) * 255.0 / a;
                g = qGreen(p) * 255.0 / a;
                b = qBlue(p) * 255.0 / a;
            }
            int nr = clamp8(m[0] * r + m[1] * g + m[2] * b + m[3] * a + m[4]);
            int ng = clamp8(m[5] * r + m[6] * g + m[7] * b + m[8] * a + m[9]);
            int nb = clamp8(m[10] * r + m[11] * g + m[12] * b + m[13] * a + m[14]);
            int na = clamp8(m[15] * r + m[16] * g + m[17] * b + m[18] * a + m[19]);
            // Uses the new alpha, not the old: red 200 with new alpha 128 is stored as 100.
            line[x] = qRgba((nr * na + 127) / 255, (ng * na + 127) / 255, (nb * na + 127) / 255, na);
        }
    }
}

} // namespace rt
