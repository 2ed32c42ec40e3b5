/*
 * Reads the colour stops once at construction into parallel lists, then copies them into a fresh
 * gradient at each request, so type and matrix can differ per draw.
 */
#include "framework/theme/XMLGradient.h"

#include "framework/theme/StyleValue.h"
#include "runtime/display/Graphics.h"

XMLGradient::XMLGradient(XmlNode src) : StyleItem(std::move(src)) {
    // Each turn pushes to all three lists, even when an attribute is missing, which keeps one
    // index on the same stop throughout.
    for (const XmlNode& color : _src.children("color")) {
        _colors.push_back(StyleValue::integer(color.attribute("color")));
        _alphas.push_back(StyleValue::real(color.attribute("alpha")));
        _ratios.push_back(StyleValue::integer(color.attribute("ratio")));
    }
}

rt::Gradient XMLGradient::toGradient(rt::GradientType type, const rt::Matrix& matrix) const {
    rt::Gradient gradient;
    gradient.type = type;
    gradient.matrix = matrix;
    gradient.colors.assign(_colors.begin(), _colors.end());
    // Only the copy gets 0 for NaN; alphas() still returns the value as read.
    for (double alpha : _alphas) gradient.alphas.push_back(StyleValue::drawable(alpha));
    gradient.ratios.assign(_ratios.begin(), _ratios.end());
    return gradient;
}

void XMLGradient::beginGradientFill(rt::Graphics& graphics, rt::GradientType type, const rt::Matrix& matrix) const {
    graphics.beginGradientFill(toGradient(type, matrix));
}
