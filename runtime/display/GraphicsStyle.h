#pragma once

#include "runtime/core/Geometry.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace rt {

class BitmapData;

enum class CapsStyle { Round, Square, None };
enum class JointStyle { Round, Miter, Bevel };
enum class GradientType { Linear, Radial };
enum class SpreadMethod { Pad, Reflect, Repeat };

// A line as the drawing surface takes it. Thickness 0 is a hairline (one
// screen pixel at any scale); NaN means no line.
struct LineStyle {
    double thickness = std::numeric_limits<double>::quiet_NaN();
    Rgb color = 0;
    double alpha = 1;
    CapsStyle caps = CapsStyle::Round;
    JointStyle joints = JointStyle::Round;
    double miterLimit = 3;

    bool none() const { return !std::isfinite(thickness) || thickness < 0; }
};

// A gradient: parallel lists of colours, alphas (0..1) and ratios (0..255),
// placed by a gradient box matrix (Matrix::gradientBox).
struct Gradient {
    GradientType type = GradientType::Linear;
    std::vector<Rgb> colors;
    std::vector<double> alphas;
    std::vector<int> ratios;
    Matrix matrix;
    SpreadMethod spread = SpreadMethod::Pad;
    double focalPointRatio = 0;
};

} // namespace rt
