#pragma once

#include "runtime/display/GraphicsStyle.h"

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPainterPath;
class QRectF;

namespace rt {

class DisplayObject;

// The vector drawing surface of shapes and sprites. Drawing calls are kept
// as a command list and turned into painter paths when first needed. As on
// the familiar drawing API, a fill collects every subpath until it ends (end
// fill, a new fill or clear), overlaps of one fill cancel out (even-odd), and
// lines are stroked on top of the fill they were drawn in.
class Graphics {
public:
    explicit Graphics(DisplayObject* owner = nullptr);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void clear();
    void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(), Rgb color = 0, double alpha = 1,
                   CapsStyle caps = CapsStyle::Round, JointStyle joints = JointStyle::Round, double miterLimit = 3);
    void lineStyle(const LineStyle& style);
    void beginFill(Rgb color, double alpha = 1);
    void beginGradientFill(GradientType type, std::vector<Rgb> colors, std::vector<double> alphas,
                           std::vector<int> ratios, const Matrix& matrix = {},
                           SpreadMethod spread = SpreadMethod::Pad, double focalPointRatio = 0);
    void beginGradientFill(Gradient gradient);
    // The bitmap is placed by the matrix; without repeat its edge pixels
    // are not extended (the area outside it stays empty).
    void beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix& matrix = {}, bool repeat = true,
                         bool smooth = false);
    // Closes the fill and strokes the closing edge with the current line.
    void endFill();

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void drawRect(double x, double y, double w, double h);
    // Corners as ellipse diameters; the height defaults to the width.
    void drawRoundRect(double x, double y, double w, double h, double ellipseWidth,
                       double ellipseHeight = std::numeric_limits<double>::quiet_NaN());
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double w, double h);

    bool isEmpty() const;
    // Only fills of one colour: no lines, gradients or bitmaps.
    bool solidOnly() const;
    // Local bounds of what is drawn; nothing when nothing is.
    std::optional<Rect> bounds(bool withStrokes = true) const;
    // Where painting may put pixels: the bounds with lines' miter joints
    // and square caps at their widest.
    std::optional<Rect> drawnBounds() const;
    // On a fill (whatever its alpha) or a line.
    bool hitTest(Point local) const;
    // With shapeFlag as hitTest, else anywhere within the bounds.
    bool hits(Point local, bool shapeFlag) const;
    void paint(QPainter& painter) const;
    // The filled and stroked area, for clipping by a mask.
    QPainterPath outline() const;
    // The rectangle the drawing is when it is one upright filled rectangle
    // and nothing else (whatever the fill), as a mask often is.
    std::optional<QRectF> soleRect() const;

private:
    struct Command;
    struct Compiled;
    void add(Command c);
    const Compiled& compiled() const;

    DisplayObject* owner_;
    std::vector<Command> commands_;
    mutable std::unique_ptr<Compiled> compiled_;
};

} // namespace rt
