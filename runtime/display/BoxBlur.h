#pragma once

#include <vector>

namespace rt {

// Repeated box blurs of one 8-bit-range channel held as floats; three
// passes come close to a gaussian. Outside the plane counts as `edge`.
class BoxBlur {
public:
    static void blur(std::vector<float>& plane, int width, int height, double blurX, double blurY, int passes,
                     float edge);
    // How far `passes` boxes of that size reach from a pixel.
    static int reach(double size, int passes);
};

} // namespace rt
