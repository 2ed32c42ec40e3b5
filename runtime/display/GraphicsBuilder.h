#pragma once

#include "runtime/display/GraphicsStyle.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace rt {

class BitmapData;

// The drawing calls as a drawing surface records them.
namespace graphics_commands {
struct MoveTo { QPointF p; };
struct LineTo { QPointF p; };
struct CurveTo { QPointF c, p; };
struct AddShape { QPainterPath path; QPointF start; };
// A rectangle, the commonest shape, kept without a path until it is drawn.
struct AddRect { QRectF rect; QPointF start; };
struct SetLine { LineStyle style; };
struct SolidFill { Rgb color; double alpha; };
struct BitmapFill { std::shared_ptr<BitmapData> bitmap; Matrix matrix; bool repeat; bool smooth; };
struct EndFill {};
} // namespace graphics_commands

using GraphicsCommand = std::variant<graphics_commands::MoveTo, graphics_commands::LineTo, graphics_commands::CurveTo,
                                     graphics_commands::AddShape, graphics_commands::AddRect,
                                     graphics_commands::SetLine,
                                     graphics_commands::SolidFill, Gradient, graphics_commands::BitmapFill,
                                     graphics_commands::EndFill>;

// One fill or one stroke, ready to paint.
struct GraphicsItem {
    bool isFill = true;
    QPainterPath path;
    std::optional<QRectF> rect; // set when the fill is one upright rectangle
    QBrush brush;
    std::shared_ptr<BitmapData> bitmap;
    QTransform bitmapTransform;
    bool repeat = true;
    bool smooth = false;
    QPen pen;
    LineStyle line;
    mutable std::optional<QPainterPath> strokeArea;

    // The area it covers, for hit tests and masks.
    const QPainterPath& area() const;
};

// Replays drawing calls into fill and stroke items in drawing order: a fill
// collects its subpaths until it ends, and the lines drawn meanwhile follow
// it; lines outside any fill stand on their own.
class GraphicsBuilder {
public:
    void add(const GraphicsCommand& c);
    // Ends what is still open and hands over the items.
    std::vector<GraphicsItem> finish();

private:
    void apply(const graphics_commands::MoveTo& m);
    void apply(const graphics_commands::LineTo& l);
    void apply(const graphics_commands::CurveTo& c);
    void apply(const graphics_commands::AddShape& s);
    void apply(const graphics_commands::AddRect& r);
    void apply(const graphics_commands::SetLine& l);
    void apply(const graphics_commands::SolidFill& f);
    void apply(const Gradient& g);
    void apply(const graphics_commands::BitmapFill& b);
    void apply(const graphics_commands::EndFill&);
    void startFill(GraphicsItem item);
    void endFill();
    void flushStroke();
    void reachFill();
    void reachStroke();

    std::vector<GraphicsItem> items_;
    std::optional<GraphicsItem> fill_;
    std::vector<GraphicsItem> strokesOfFill_;
    std::optional<LineStyle> line_;
    QPainterPath stroke_;
    QPointF pen_{0, 0};
    QPointF start_{0, 0};
    bool open_ = false;
};

} // namespace rt
