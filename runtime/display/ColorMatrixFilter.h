#pragma once

#include "runtime/display/Filter.h"

#include <array>

namespace rt {

// A 4x5 matrix over straight colour: rows give red, green, blue and alpha
// from (r, g, b, a, 1), the fifth column an offset in 0..255 units.
class ColorMatrixFilter : public Filter {
public:
    using Matrix = std::array<double, 20>;
    ColorMatrixFilter();
    explicit ColorMatrixFilter(const Matrix& m) : matrix(m) {}

    Matrix matrix;

    FilterMargins margins() const override { return {}; }
    void apply(QImage& image) const override;
    std::shared_ptr<Filter> clone() const override { return std::make_shared<ColorMatrixFilter>(*this); }
};

} // namespace rt
