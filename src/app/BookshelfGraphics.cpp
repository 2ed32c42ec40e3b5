/*
 * Draws the bookshelf's pictures in code and registers factories for them under fixed names. The
 * tab buttons are painted with QPainter into bitmaps, one for each side and status, while each
 * scroll arrow is a movie clip that redraws its vector shapes frame by frame. Registration hands
 * over only factories, so nothing is drawn until one of them is called.
 */
#include "app/BookshelfGraphics.h"

#include "app/DrawnGraphics.h"
#include "framework/display/ButtonStatus.h"
#include "runtime/display/Graphics.h"
#include "runtime/display/MovieClip.h"
#include "runtime/graphics/GraphicsLibrary.h"
#include "runtime/input/MouseEvent.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

const char* const STATES[] = {ButtonStatus::NORMAL, ButtonStatus::OVER, ButtonStatus::DOWN};

constexpr rt::Rgb PLATE = 0x2F4A63;
constexpr rt::Rgb CHEVRON = 0xFFFFFF;

// A scroll arrow: still on its first frame at rest; under the pointer it
// plays, its chevron breathing in and out.
class ScrollArrow : public rt::MovieClip {
public:
    explicit ScrollArrow(bool left) {
        // The plate lies inward from the point: right of it for the left
        // arrow, left of it for the right one.
        const double x0 = left ? 0 : -BookshelfGraphics::ARROW_WIDTH;
        for (int k = 0; k < BookshelfGraphics::ARROW_FRAMES; ++k) {
            // The phase follows half a sine wave, so the loop closes without a jump: with 24
            // frames k = 0 gives 0, k = 12 gives 1, and k = 23 is back at about 0.13.
            const double phase = std::sin(std::numbers::pi * k / BookshelfGraphics::ARROW_FRAMES);
            // The values are captured by copy because the frame's drawing runs after the
            // constructor has returned.
            addFrame({{}, [=](rt::Graphics& g) { draw(g, left, x0, phase); }});
        }
        gotoAndStop(1);
        addEventListener(rt::MouseEvent::ROLL_OVER, rt::ListenerId{this, "over"}, [this](rt::Event&) { play(); });
        // Going back to frame 1 restores the phase 0 look, whatever frame the pointer left it on.
        addEventListener(rt::MouseEvent::ROLL_OUT, rt::ListenerId{this, "out"}, [this](rt::Event&) { gotoAndStop(1); });
    }

private:
    static void draw(rt::Graphics& g, bool left, double x0, double phase) {
        const double w = BookshelfGraphics::ARROW_WIDTH;
        const double h = BookshelfGraphics::ARROW_HEIGHT;
        g.beginFill(PLATE, 0.22 + 0.12 * phase);
        g.drawRoundRect(x0, -h / 2, w, h, 14);
        g.endFill();
        // The chevron drifts outward as it brightens.
        const double shift = 2.5 * phase * (left ? -1 : 1);
        // Left arrow at full phase: 0 + 15 - 2.5 = 12.5, so the tip is at 7.5 and the back at
        // 17.5. The right arrow mirrors this with its tip at -7.5.
        const double cx = x0 + w / 2 + shift;
        const double tip = left ? cx - 5 : cx + 5;
        const double back = left ? cx + 5 : cx - 5;
        g.lineStyle(3, CHEVRON, 0.75 + 0.25 * phase);
        g.moveTo(back, -11);
        g.lineTo(tip, 0);
        g.lineTo(back, 11);
        g.lineStyle();
    }
};

QImage blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // QImage leaves new pixels uninitialised, so the clear is needed before painting with
    // antialiased edges.
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage BookshelfGraphics::drawTabButton(bool left, const std::string& status) {
    QImage image = blank(TAB_BUTTON_WIDTH, TAB_BUTTON_HEIGHT);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const bool over = status == ButtonStatus::OVER;
    const bool down = status == ButtonStatus::DOWN;
    const QColor plate = down ? QColor(0x24, 0x3A, 0x4F) : over ? QColor(0x4C, 0x71, 0x94) : QColor(0x3A, 0x5A, 0x78);
    p.setPen(Qt::NoPen);
    p.setBrush(plate);
    p.drawRoundedRect(QRectF(0.5, 0.5, TAB_BUTTON_WIDTH - 1, TAB_BUTTON_HEIGHT - 1), 4, 4);
    QPainterPath triangle;
    // A pressed button moves its triangle half a pixel the way it points: the centre goes from 9
    // to 8.5 on the left button and to 9.5 on the right.
    const double cx = TAB_BUTTON_WIDTH / 2.0 + (down ? (left ? -0.5 : 0.5) : 0);
    const double cy = TAB_BUTTON_HEIGHT / 2.0;
    if (left) {
        triangle.moveTo(cx - 3.5, cy);
        triangle.lineTo(cx + 2.5, cy - 5);
        triangle.lineTo(cx + 2.5, cy + 5);
    } else {
        triangle.moveTo(cx + 3.5, cy);
        triangle.lineTo(cx - 2.5, cy - 5);
        triangle.lineTo(cx - 2.5, cy + 5);
    }
    triangle.closeSubpath();
    p.setBrush(over || down ? QColor(255, 255, 255) : QColor(0xE4, 0xEB, 0xF3));
    p.drawPath(triangle);
    return image;
}

// Must be kept in step with registerAll, which builds the same strings separately. Two sides times
// three states plus two arrows make eight names.
std::vector<std::string> BookshelfGraphics::names() {
    std::vector<std::string> out;
    for (const char* id : {LEFT, RIGHT})
        for (const char* status : STATES) out.push_back(std::string("button_") + status + "_" + id);
    out.push_back(ARROW_LEFT);
    out.push_back(ARROW_RIGHT);
    return out;
}

void BookshelfGraphics::registerAll(rt::GraphicsLibrary& library) {
    for (const bool left : {true, false}) {
        for (const char* state : STATES) {
            const std::string status = state;
            library.registerBitmap(std::string("button_") + status + "_" + (left ? LEFT : RIGHT),
                                   DrawnGraphics::drawnOnce([left, status] { return drawTabButton(left, status); }));
        }
    }
    // A new clip per call gives every arrow its own playing position and listeners.
    library.registerSymbol(ARROW_LEFT, [] { return std::make_shared<ScrollArrow>(true); });
    library.registerSymbol(ARROW_RIGHT, [] { return std::make_shared<ScrollArrow>(false); });
}
