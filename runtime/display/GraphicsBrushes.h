#pragma once

#include "runtime/display/GraphicsStyle.h"

#include <QBrush>
#include <QColor>
#include <QPen>

namespace rt {

// Turns the drawing API's colours, gradients and lines into Qt's.
class GraphicsBrushes {
public:
    static QColor color(Rgb rgb, double alpha);
    // The gradient square spans -819.2..819.2 in gradient space, placed by
    // the gradient's matrix.
    static QBrush gradient(const Gradient& g);
    static QPen pen(const LineStyle& s);
};

} // namespace rt
