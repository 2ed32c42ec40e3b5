#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>

namespace rt {

// An object's filtered drawing as last put on screen. It stays good while
// the object's content version and its transform but for moves stay the
// same (filtered objects sit on whole pixels).
struct RenderCache {
    std::uint64_t version = 0;
    double m11 = 0, m12 = 0, m21 = 0, m22 = 0;
    QRect region; // relative to the whole-pixel part of the translation
    QImage image;
};

} // namespace rt
