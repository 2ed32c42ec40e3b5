#pragma once

#include "framework/theme/StyleItem.h"
#include "runtime/display/GraphicsStyle.h"

#include <cstdint>
#include <vector>

namespace rt { class Graphics; }

// A gradient: one entry per "color" child, in document order; the three
// lists always have the same length.
class XMLGradient : public StyleItem {
public:
    XMLGradient() = default;
    explicit XMLGradient(XmlNode src);

    const std::vector<std::int32_t>& colors() const { return _colors; }
    const std::vector<double>& alphas() const { return _alphas; }
    const std::vector<std::int32_t>& ratios() const { return _ratios; }

    rt::Gradient toGradient(rt::GradientType type = rt::GradientType::Linear, const rt::Matrix& matrix = {}) const;
    void beginGradientFill(rt::Graphics& graphics, rt::GradientType type = rt::GradientType::Linear,
                           const rt::Matrix& matrix = {}) const;

private:
    std::vector<std::int32_t> _colors;
    std::vector<double> _alphas;
    std::vector<std::int32_t> _ratios;
};
