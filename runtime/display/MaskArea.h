#pragma once

#include "runtime/core/Geometry.h"

#include <QPainterPath>
#include <QRect>
#include <QTransform>

#include <optional>
#include <vector>

namespace rt {

class DisplayObject;

// What an object's mask lets through, in the masked object's own space: the
// drawing of the mask and of its visible children (the fills and lines of
// shapes and sprites, the boxes of everything else). The mask's own
// visibility and alpha play no part, and masks within a mask do not apply
// (masks do not chain). Drawing, bounds and hit tests all take the clip from
// here, so they cannot disagree.
class MaskArea {
public:
    // An object without a mask lets everything through.
    explicit MaskArea(const DisplayObject& masked);

    bool clips() const { return clips_; }
    bool contains(Point p) const;
    // Mapped from the masked object's space by toTarget; nothing when the
    // mask draws nothing (then nothing shows).
    std::optional<Rect> bounds(const Matrix& toTarget, bool withStrokes) const;
    // Empty when the mask draws nothing.
    QPainterPath path() const;
    // When what the mask lets through is one upright rectangle at
    // `toDevice` (from the masked object's space): that rectangle on whole
    // device pixels, each edge rounded to the nearest. A pixel is then
    // wholly in or out, as under a clip rectangle.
    std::optional<QRect> deviceRect(const QTransform& toDevice) const;

private:
    struct Piece {
        const DisplayObject* object;
        Matrix toMasked;
    };
    void collect(const DisplayObject& o, const Matrix& toMasked);

    bool clips_ = false;
    std::vector<Piece> pieces_;
};

} // namespace rt
