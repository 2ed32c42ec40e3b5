#include "framework/display/roundRectangle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

rt::Rect roundRectangle(const rt::Rect& rectangle, unsigned decimals) {
    // 10^9 is the largest power that an unsigned 32-bit factor holds.
    std::uint32_t m = 1;
    for (unsigned i = 0; i < std::min(decimals, 9u); ++i) m *= 10;
    const double factor = m;
    auto round = [factor](double v) { return std::floor(v * factor + 0.5) / factor; };
    return {round(rectangle.x), round(rectangle.y), round(rectangle.width), round(rectangle.height)};
}
