/*
 * Draws the strip as one closed, gradient-filled path and then strokes its bottom edge as a
 * separate line.
 */
#include "tools/drawHandleStrip.h"

#include "runtime/display/Graphics.h"

#include <algorithm>
#include <numbers>

void drawHandleStrip(rt::Graphics& g, double x, double y, double width, double height, double alpha) {
    constexpr double RADIUS = 10;
    constexpr double GRADIENT_HEIGHT = 25;
    // Keeps the two corners from overlapping or reaching below the strip: 12 by 30 gives a radius
    // of 6, 100 by 4 gives 4.
    const double r = std::min({RADIUS, width / 2, height});
    g.lineStyle();
    g.beginGradientFill(rt::GradientType::Linear, {0xFFFFFF, 0xBBBBBB}, {alpha, alpha}, {0, 255},
                        rt::Matrix::gradientBox(width, GRADIENT_HEIGHT, std::numbers::pi / 2, x, y));
    g.moveTo(x, y + height);
    g.lineTo(x, y + r);
    g.curveTo(x, y, x + r, y);
    g.lineTo(x + width - r, y);
    g.curveTo(x + width, y, x + width, y + r);
    g.lineTo(x + width, y + height);
    g.lineTo(x, y + height);
    g.endFill();
    g.lineStyle(1, 0x000000, 0.3);
    g.moveTo(x, y + height);
    g.lineTo(x + width, y + height);
    g.lineStyle();
}
