/*
 * Paints the title bar buttons of a window frame and assembles them into three-state buttons. Each
 * state is a separate image: a translucent plate whose tint depends on the state, with the same
 * white glyph painted over it.
 */
#include "app/ContentWindowButton.h"

#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/SimpleButton.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Light on the frame's dark title bar, in either focus colour.
QColor ground(ContentWindowButton::State state) {
    switch (state) {
    case ContentWindowButton::State::Over: return QColor(255, 255, 255, 90);
    case ContentWindowButton::State::Down: return QColor(0, 0, 0, 70);
    // Up takes this branch, and it also gives the function a result for every value.
    default: return QColor(255, 255, 255, 40);
    }
}

void glyph(QPainter& p, ContentWindowButton::Glyph glyph) {
    const double s = ContentWindowButton::SIZE;
    QPen pen(QColor(255, 255, 255), 1.6);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case ContentWindowButton::Glyph::Close:
        // With SIZE 18 the cross runs from 5.5 to 12.5 both ways.
        p.drawLine(QPointF(5.5, 5.5), QPointF(s - 5.5, s - 5.5));
        p.drawLine(QPointF(s - 5.5, 5.5), QPointF(5.5, s - 5.5));
        break;
    case ContentWindowButton::Glyph::Arrange:
        // Two columns side by side.
        p.drawRect(QRectF(4.5, 5, 4, s - 10));
        // The columns span x 4.5 to 8.5 and 9.5 to 13.5, which leaves one pixel between their
        // outlines' centres.
        p.drawRect(QRectF(s - 8.5, 5, 4, s - 10));
        break;
    case ContentWindowButton::Glyph::Maximize:
        p.drawRect(QRectF(4.5, 4.5, s - 9, s - 9));
        // The second line two pixels below the top edge makes the outline read as a window with a
        // title bar.
        p.drawLine(QPointF(4.5, 6.5), QPointF(s - 4.5, 6.5));
        break;
    }
}

std::shared_ptr<rt::Bitmap> state(ContentWindowButton::Glyph g, ContentWindowButton::State s) {
    return std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(ContentWindowButton::draw(g, s)));
}

} // namespace

QImage ContentWindowButton::draw(Glyph which, State state) {
    QImage image(SIZE, SIZE, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The plate has no outline; glyph() then sets its own pen and clears the brush, so it has to
    // come after the plate.
    p.setPen(Qt::NoPen);
    p.setBrush(ground(state));
    p.drawRoundedRect(QRectF(0.5, 0.5, SIZE - 1, SIZE - 1), 3, 3);
    glyph(p, which);
    return image;
}

std::shared_ptr<rt::SimpleButton> ContentWindowButton::make(Glyph g) {
    // The fourth picture is the hit area. It repeats the up look in a bitmap of its own, so no
    // display object serves two states.
    auto button = std::make_shared<rt::SimpleButton>(state(g, State::Up), state(g, State::Over),
                                                     state(g, State::Down), state(g, State::Up));
    // A frame button, not a link.
    button->setUseHandCursor(false);
    return button;
}
