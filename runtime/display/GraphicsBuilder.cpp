/*
 * Replays commands as a small state machine that feeds each segment to the open fill and to the
 * current stroke in parallel. pen_ is where the next segment starts, start_ is where the subpath
 * began, and open_ says whether segments have been added since. Strokes made during a fill wait in
 * strokesOfFill_ until the fill itself is stored, so that they paint on top of it. finish() comes
 * last and moves the items out.
 */
#include "runtime/display/GraphicsBuilder.h"

#include "runtime/display/GraphicsBrushes.h"
#include "runtime/display/QtTransform.h"

#include <QPainterPathStroker>

#include <algorithm>

namespace rt {

using namespace graphics_commands;

namespace {
// A lone moveTo is one element and draws nothing.
bool hasSegments(const QPainterPath& p) { return p.elementCount() > 1; }
} // namespace

const QPainterPath& GraphicsItem::area() const {
    if (isFill) return path;
    // Built at the first request and kept. The pen supplies caps and joints, while any width below
    // 1 is widened to 1.
    if (!strokeArea) {
        QPainterPathStroker stroker(pen);
        // A hairline is a pixel wide on screen; about a unit here.
        stroker.setWidth(std::max(line.thickness, 1.0));
        strokeArea = stroker.createStroke(path);
    }
    return *strokeArea;
}

void GraphicsBuilder::add(const GraphicsCommand& c) {
    std::visit([this](auto& op) { apply(op); }, c);
}

std::vector<GraphicsItem> GraphicsBuilder::finish() {
    // Ending the fill stores its own strokes; the flush after it catches lines drawn outside any
    // fill.
    endFill();
    flushStroke();
    return std::move(items_);
}

void GraphicsBuilder::apply(const MoveTo& m) {
    // The subpath left behind gets no closing line; endFill() draws one for the last subpath only.
    pen_ = start_ = m.p;
    open_ = false;
    if (fill_) fill_->path.moveTo(m.p);
    if (line_) stroke_.moveTo(m.p);
}

void GraphicsBuilder::apply(const LineTo& l) {
    // Both paths must be brought to pen_ before it moves on to the new point.
    reachFill();
    reachStroke();
    if (fill_) fill_->path.lineTo(l.p);
    if (line_) stroke_.lineTo(l.p);
    pen_ = l.p;
    open_ = true;
}

void GraphicsBuilder::apply(const CurveTo& c) {
    reachFill();
    reachStroke();
    if (fill_) fill_->path.quadTo(c.c, c.p);
    if (line_) stroke_.quadTo(c.c, c.p);
    pen_ = c.p;
    open_ = true;
}

void GraphicsBuilder::apply(const AddShape& s) {
    if (fill_) fill_->path.addPath(s.path);
    if (line_) stroke_.addPath(s.path);
    pen_ = start_ = s.start;
    open_ = false;
}

void GraphicsBuilder::apply(const AddRect& r) {
    if (fill_) fill_->path.addRect(r.rect);
    if (line_) stroke_.addRect(r.rect);
    pen_ = start_ = r.start;
    open_ = false;
}

void GraphicsBuilder::apply(const SetLine& l) {
    // Segments collected so far belong to the old style, so they are stored before line_ changes.
    flushStroke();
    if (l.style.none()) line_.reset();
    else line_ = l.style;
}

void GraphicsBuilder::apply(const SolidFill& f) {
    GraphicsItem item;
    item.brush = QBrush(GraphicsBrushes::color(f.color, f.alpha));
    startFill(std::move(item));
}

void GraphicsBuilder::apply(const Gradient& g) {
    GraphicsItem item;
    item.brush = GraphicsBrushes::gradient(g);
    startFill(std::move(item));
}

void GraphicsBuilder::apply(const BitmapFill& b) {
    GraphicsItem item;
    item.bitmap = b.bitmap;
    item.bitmapTransform = toQTransform(b.matrix);
    item.repeat = b.repeat;
    item.smooth = b.smooth;
    startFill(std::move(item));
}

void GraphicsBuilder::apply(const EndFill&) { endFill(); }

void GraphicsBuilder::startFill(GraphicsItem item) {
    endFill();
    // endFill() returns early when no fill is open, so lines drawn before this fill are flushed
    // here. It has to happen while fill_ is unset, or they would be queued on top of the new fill.
    flushStroke();
    item.isFill = true;
    item.path.setFillRule(Qt::OddEvenFill);
    fill_ = std::move(item);
    start_ = pen_;
    open_ = false;
}

void GraphicsBuilder::endFill() {
    if (!fill_) return;
    // After (0, 0), (10, 0) and (10, 10) this strokes the edge back to (0, 0); a subpath already
    // back at its start needs none.
    if (line_ && open_ && pen_ != start_) {
        reachStroke();
        stroke_.lineTo(start_);
    }
    // Must run while fill_ is still set, as that is what sends the stroke to strokesOfFill_.
    flushStroke();
    if (hasSegments(fill_->path)) items_.push_back(std::move(*fill_));
    for (auto& s : strokesOfFill_) items_.push_back(std::move(s));
    strokesOfFill_.clear();
    fill_.reset();
    pen_ = start_;
    open_ = false;
}

void GraphicsBuilder::flushStroke() {
    if (line_ && hasSegments(stroke_)) {
        GraphicsItem item;
        item.isFill = false;
        item.path = stroke_;
        item.line = *line_;
        item.pen = GraphicsBrushes::pen(*line_);
        (fill_ ? strokesOfFill_ : items_).push_back(std::move(item));
    }
    stroke_ = QPainterPath();
}

void GraphicsBuilder::reachFill() {
    // Qt starts a lineTo on an empty path at (0, 0). With the pen at (5, 5) when a fill begins,
    // this makes the first segment start there instead.
    if (fill_ && (fill_->path.elementCount() == 0 || fill_->path.currentPosition() != pen_)) fill_->path.moveTo(pen_);
}

void GraphicsBuilder::reachStroke() {
    // A flush leaves the stroke path empty, so a line style changed midway picks up from the pen
    // here.
    if (line_ && (stroke_.elementCount() == 0 || stroke_.currentPosition() != pen_)) stroke_.moveTo(pen_);
}

} // namespace rt
