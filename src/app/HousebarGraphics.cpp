/*
 * Draws the title bar's background and button pictures with QPainter and registers them under the
 * names the bar looks up. drawButton chooses a glyph function by button name, adds a plate when
 * rolled over, then sets the pen before the glyph runs. The glyph functions work in the
 * coordinates of a 20 by 20 picture and take their colour from that pen. The BUTTONS table drives
 * both names and registerAll, which must keep building identical keys.
 */
#include "app/HousebarGraphics.h"

#include "app/DrawnGraphics.h"
#include "display/HousebarButtonName.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A button added here also needs a branch in drawButton, or both its pictures stay blank.
const char* const BUTTONS[] = {HousebarButtonName::HOME,     HousebarButtonName::WEBSITE, HousebarButtonName::HELP,
                               HousebarButtonName::MINIMIZE, HousebarButtonName::SIZE,    HousebarButtonName::CLOSE};

const QColor BAR_TOP(0x4C, 0x71, 0x94);
const QColor BAR_BOTTOM(0x2F, 0x4A, 0x63);
const QColor BAR_EDGE(0x1D, 0x30, 0x42);
const QColor GLYPH_REST(0xE4, 0xEB, 0xF3);
const QColor GLYPH_OVER(0xFF, 0xFF, 0xFF);
// The fourth value is alpha: 58 of 255 lets the bar show through, while the close button's 224 is
// nearly opaque.
const QColor PLATE(0xFF, 0xFF, 0xFF, 0x3A);
const QColor CLOSE_PLATE(0xC8, 0x45, 0x3B, 0xE0);

QImage blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before anything is painted
    // over it.
    image.fill(Qt::transparent);
    return image;
}

void house(QPainter& p) {
    QPainterPath roof;
    roof.moveTo(3.5, 10);
    roof.lineTo(10, 4);
    roof.lineTo(16.5, 10);
    p.drawPath(roof);
    QPainterPath body;
    // The path stays open at the top, so no line is drawn across under the roof, whose eaves reach
    // 2 units past the walls on either side.
    body.moveTo(5.5, 8.5);
    body.lineTo(5.5, 15.5);
    body.lineTo(14.5, 15.5);
    body.lineTo(14.5, 8.5);
    p.drawPath(body);
    p.drawLine(QPointF(10, 15.5), QPointF(10, 12));
}

void globe(QPainter& p) {
    p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
    // Same centre and height as the outline but narrower, so it reads as a meridian; the line
    // below is the equator.
    p.drawEllipse(QPointF(10, 10), 2.8, 6.5);
    p.drawLine(QPointF(3.5, 10), QPointF(16.5, 10));
}

void question(QPainter& p) {
    p.drawEllipse(QPointF(10, 10), 6.8, 6.8);
    QPainterPath hook;
    hook.moveTo(7.7, 8.2);
    hook.cubicTo(7.7, 5.6, 12.4, 5.6, 12.4, 8.0);
    hook.cubicTo(12.4, 9.6, 10, 9.8, 10, 11.6);
    p.drawPath(hook);
    // The dot is filled with the pen's colour, so it follows the rest or rolled-over colour; the
    // pen itself is switched off for it and then restored.
    const QColor ink = p.pen().color();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(10, 14), 1.1, 1.1);
    p.restore();
}

void dash(QPainter& p) { p.drawLine(QPointF(5.5, 14), QPointF(14.5, 14)); }

void frame(QPainter& p) {
    p.drawRect(QRectF(5, 5.5, 10, 9));
    p.drawLine(QPointF(5, 7.5), QPointF(15, 7.5));
}

void cross(QPainter& p) {
    p.drawLine(QPointF(6, 6), QPointF(14, 14));
    p.drawLine(QPointF(14, 6), QPointF(6, 14));
}

} // namespace

QImage HousebarGraphics::drawBackground() {
    QImage image = blank(BACKGROUND_WIDTH, BACKGROUND_HEIGHT);
    QPainter p(&image);
    // Both x values are 0, so the colour changes with y alone and every column is alike; at y = 15
    // it is an even mix of the two colours.
    QLinearGradient gradient(0, 0, 0, BACKGROUND_HEIGHT);
    gradient.setColorAt(0, BAR_TOP);
    gradient.setColorAt(1, BAR_BOTTOM);
    p.fillRect(QRectF(0, 0, BACKGROUND_WIDTH, BACKGROUND_HEIGHT), gradient);
    // A light top edge and a dark bottom edge part the bar from what lies
    // above and below it.
    p.fillRect(QRectF(0, 0, BACKGROUND_WIDTH, 1), QColor(255, 255, 255, 0x40));
    // The last of the 30 rows, y = 29, painted over the gradient's end.
    p.fillRect(QRectF(0, BACKGROUND_HEIGHT - 1, BACKGROUND_WIDTH, 1), BAR_EDGE);
    return image;
}

QImage HousebarGraphics::drawButton(const std::string& name, bool rollOver) {
    void (*glyph)(QPainter&) = name == HousebarButtonName::HOME       ? house
                               : name == HousebarButtonName::WEBSITE  ? globe
                               : name == HousebarButtonName::HELP     ? question
                               : name == HousebarButtonName::MINIMIZE ? dash
                               : name == HousebarButtonName::SIZE     ? frame
                               : name == HousebarButtonName::CLOSE    ? cross
                                                                      : nullptr;
    QImage image = blank(BUTTON_SIZE, BUTTON_SIZE);
    // Leaves the blank picture at its full 20 by 20 size for a name without a glyph.
    if (!glyph) return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (rollOver) {
        p.setPen(Qt::NoPen);
        p.setBrush(name == HousebarButtonName::CLOSE ? CLOSE_PLATE : PLATE);
        // Inset by half a unit, the plate runs from 0.5 to 19.5 and keeps its rounded corners
        // inside the picture.
        p.drawRoundedRect(QRectF(0.5, 0.5, BUTTON_SIZE - 1, BUTTON_SIZE - 1), 4, 4);
    }
    // Set after the plate, which switched the pen off and left a brush that would fill the closed
    // glyph shapes.
    QPen pen(rollOver ? GLYPH_OVER : GLYPH_REST, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    glyph(p);
    return image;
}

std::vector<std::string> HousebarGraphics::names() {
    // The background comes first, then two names for each of six buttons: 13 in all.
    std::vector<std::string> out{BACKGROUND};
    for (const char* button : BUTTONS) {
        out.push_back(std::string("btn_") + button + "_nor");
        out.push_back(std::string("btn_") + button + "_ro");
    }
    return out;
}

void HousebarGraphics::registerAll(rt::GraphicsLibrary& library) {
    library.registerBitmap(BACKGROUND, DrawnGraphics::drawnOnce(&drawBackground));
    for (const char* button : BUTTONS) {
        // The drawing closures copy this string, because they run at a later lookup when the loop
        // variable is gone.
        const std::string name = button;
        library.registerBitmap("btn_" + name + "_nor",
                               DrawnGraphics::drawnOnce([name] { return drawButton(name, false); }));
        library.registerBitmap("btn_" + name + "_ro",
                               DrawnGraphics::drawnOnce([name] { return drawButton(name, true); }));
    }
}
