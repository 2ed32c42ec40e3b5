#pragma once

#include <QPainterPath>

#include <optional>

namespace rt {

// The rectangle a path is, when it is exactly one upright rectangle:
// painters fill those much faster than general paths.
class PathRect {
public:
    static std::optional<QRectF> of(const QPainterPath& path) {
        if (path.elementCount() != 5 || !path.elementAt(0).isMoveTo()) return std::nullopt;
        QRectF r = path.boundingRect();
        for (int i = 0; i < 5; ++i) {
            QPointF p = path.elementAt(i);
            bool onX = qFuzzyCompare(p.x() + 1, r.left() + 1) || qFuzzyCompare(p.x() + 1, r.right() + 1);
            bool onY = qFuzzyCompare(p.y() + 1, r.top() + 1) || qFuzzyCompare(p.y() + 1, r.bottom() + 1);
            if (!onX || !onY || (i > 0 && !path.elementAt(i).isLineTo())) return std::nullopt;
        }
        return r;
    }
};

} // namespace rt
