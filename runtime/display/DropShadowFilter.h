#pragma once

#include "runtime/core/Geometry.h"
#include "runtime/display/Filter.h"

namespace rt {

// A shadow of the drawing's alpha, blurred, coloured and moved by distance
// along angle (degrees, 0 = right, 90 = down). Inner puts it inside the
// drawing's edge; knockout keeps only the shadow and cuts the drawing out of
// it; hideObject draws the shadow without the drawing.
class DropShadowFilter : public Filter {
public:
    DropShadowFilter() = default;
    DropShadowFilter(double distance, double angle, Rgb color, double alpha, double blurX, double blurY,
                     double strength = 1, int quality = 1, bool inner = false, bool knockout = false,
                     bool hideObject = false);

    double distance = 4;
    double angle = 45;
    Rgb color = 0;
    double alpha = 1;
    double blurX = 4;
    double blurY = 4;
    double strength = 1;
    int quality = 1; // blur passes
    bool inner = false;
    bool knockout = false;
    bool hideObject = false;

    FilterMargins margins() const override;
    void apply(QImage& image) const override;
    std::shared_ptr<Filter> clone() const override { return std::make_shared<DropShadowFilter>(*this); }

private:
    int passes() const;
    void offset(int& dx, int& dy) const;
};

} // namespace rt
