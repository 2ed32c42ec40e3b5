/*
 * Flattens a mask and its visible descendants into a list of pieces, each with the matrix that
 * takes it into the masked object's space. The constructor builds the list once, and point tests,
 * bounds, path and device rectangle all walk it. The pieces hold plain pointers and matrices as
 * they were at construction, so a MaskArea must not outlive the objects or be kept across changes
 * to them.
 */
#include "runtime/display/MaskArea.h"

#include "runtime/display/DisplayGeometry.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/QtTransform.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"

#include <cmath>

namespace rt {

namespace {

// Null means the object has no vector drawing, and the point test and the path then use its
// content box.
const Graphics* graphicsOf(const DisplayObject& o) {
    if (auto* s = dynamic_cast<const Shape*>(&o)) return &s->graphics();
    if (auto* sp = dynamic_cast<const Sprite*>(&o)) return &sp->graphics();
    return nullptr;
}

} // namespace

MaskArea::MaskArea(const DisplayObject& masked) {
    const auto& mask = masked.mask();
    // Without a mask the list stays empty, so bounds() and path() give the same result as for a
    // mask that draws nothing. Only clips() tells the two apart.
    if (!mask) return;
    clips_ = true;
    collect(*mask, DisplayGeometry::maskToMasked(masked, *mask));
}

void MaskArea::collect(const DisplayObject& o, const Matrix& toMasked) {
    // The mask itself goes in unconditionally; visibility is checked only for the children below
    // it.
    pieces_.push_back({&o, toMasked});
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (auto& child : c->children())
            if (child->visible() && !child->isMask()) collect(*child, toMasked * child->matrix());
}

bool MaskArea::contains(Point p) const {
    if (!clips_) return true;
    for (const Piece& piece : pieces_) {
        Matrix m = piece.toMasked;
        // A piece flattened to no area cannot be inverted and covers no point.
        if (m.a * m.d - m.b * m.c == 0) continue;
        Point local = m.inverted().map(p);
        if (const Graphics* g = graphicsOf(*piece.object)) {
            if (g->hitTest(local)) return true;
        } else if (Rect r = piece.object->contentBounds(true); r != Rect{} && DisplayGeometry::containsClosed(r, local)) {
            return true;
        }
    }
    return false;
}

std::optional<Rect> MaskArea::bounds(const Matrix& toTarget, bool withStrokes) const {
    std::optional<Rect> result;
    for (const Piece& piece : pieces_) {
        Rect own = piece.object->contentBounds(withStrokes);
        // An empty piece is skipped before mapping, as it would otherwise pull its own origin into
        // the union.
        if (own == Rect{}) continue;
        Rect r = (toTarget * piece.toMasked).mapRect(own);
        if (!result) {
            result = r;
            continue;
        }
        double l = std::min(result->x, r.x), t = std::min(result->y, r.y);
        result = Rect{l, t, std::max(result->right(), r.right()) - l, std::max(result->bottom(), r.bottom()) - t};
    }
    return result;
}

QPainterPath MaskArea::path() const {
    QPainterPath area;
    bool first = true;
    for (const Piece& piece : pieces_) {
        QPainterPath local;
        if (const Graphics* g = graphicsOf(*piece.object)) local = g->outline();
        else if (Rect r = piece.object->contentBounds(true); r != Rect{})
            local.addRect(QRectF(r.x, r.y, r.width, r.height));
        if (local.isEmpty()) continue;
        QPainterPath mapped = toQTransform(piece.toMasked).map(local);
        area = first ? mapped : area.united(mapped);
        first = false;
    }
    return area;
}

std::optional<QRect> MaskArea::deviceRect(const QTransform& toDevice) const {
    // A container with even one visible child makes two pieces and gets no rectangle, even if only
    // one of them draws.
    if (!clips_ || pieces_.size() != 1) return std::nullopt;
    const Graphics* g = graphicsOf(*pieces_.front().object);
    const auto rect = g ? g->soleRect() : std::nullopt;
    if (!rect) return std::nullopt;
    // QTransform products apply the left factor first, the reverse of the Matrix products above.
    const QTransform t = toQTransform(pieces_.front().toMasked) * toDevice;
    // Even a quarter turn counts as a rotation here and gives no rectangle.
    if (t.type() > QTransform::TxScale) return std::nullopt;
    const QRectF d = t.mapRect(*rect);
    // Half up everywhere, so that a whole-pixel move moves the rectangle
    // by as much.
    auto nearest = [](double v) { return int(std::floor(v + 0.5)); };
    // Edges at -0.5 and 0.5 become 0 and 1, one pixel apart; rounding halves away from zero would
    // put them at -1 and 1.
    const int left = nearest(d.left()), top = nearest(d.top());
    const int right = nearest(d.right()), bottom = nearest(d.bottom());
    // This QRect constructor takes the last pixel inside, hence the minus one: edges at 10 and 20
    // give pixels 10 to 19, a width of 10.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

} // namespace rt
