/*
 * Draws the toolbar icons with QPainter and registers them with the graphics library as functions
 * that run on demand. drawIcon picks a glyph function by id, lays the plate for the state, sets
 * the pen and calls the glyph. The glyph functions use fixed coordinates in a 50 by 50 picture and
 * rely on the pen and empty brush set there. names and registerAll build their keys separately
 * from the same two tables, so a change to the key's form must be made in both.
 */
#include "app/ExtensionGraphics.h"

#include "app/DrawnGraphics.h"
#include "framework/display/ButtonStatus.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// An id added here also needs a branch in drawIcon, or its pictures come out transparent.
const char* const IDS[] = {"audioPlayer", "drawingTool", "resourceTool"};
const char* const STATES[] = {ButtonStatus::NORMAL, ButtonStatus::OVER, ButtonStatus::DOWN};

// A note beside a speaker with its sound waves.
void audio(QPainter& p, const QColor& ink) {
    QPainterPath speaker;
    speaker.moveTo(10, 20);
    speaker.lineTo(16, 20);
    speaker.lineTo(24, 13);
    speaker.lineTo(24, 37);
    speaker.lineTo(16, 30);
    speaker.lineTo(10, 30);
    speaker.closeSubpath();
    p.setBrush(ink);
    p.drawPath(speaker);
    p.setBrush(Qt::NoBrush);
    // Qt measures arcs in sixteenths of a degree from three o'clock, so this runs from -60 to +60
    // degrees and bulges to the right.
    p.drawArc(QRectF(22, 17, 10, 16), -60 * 16, 120 * 16);
    p.drawArc(QRectF(21, 12, 18, 26), -60 * 16, 120 * 16);
    p.drawArc(QRectF(20, 7, 26, 36), -55 * 16, 110 * 16);
}

// A pencil drawn slanting down to the left, with a stroke behind its tip.
void drawing(QPainter& p, const QColor& ink) {
    p.save();
    p.translate(25, 25);
    // In Qt's y-down coordinates this turns clockwise: the tip at (0, 15) lands near (14.4, 35.6)
    // in the picture.
    p.rotate(45);
    QPainterPath body;
    body.addRect(QRectF(-4.5, -17, 9, 24));
    p.drawPath(body);
    p.drawLine(QPointF(-4.5, -12), QPointF(4.5, -12));
    QPainterPath tip;
    tip.moveTo(-4.5, 7);
    tip.lineTo(0, 15);
    tip.lineTo(4.5, 7);
    p.drawPath(tip);
    p.setBrush(ink);
    p.drawEllipse(QPointF(0, 13.5), 1.3, 1.3);
    // Brings back the unrotated coordinates and the empty brush; without it the stroke below would
    // be turned and filled.
    p.restore();
    QPainterPath stroke;
    stroke.moveTo(9, 41);
    stroke.cubicTo(14, 37, 18, 44, 24, 40);
    p.drawPath(stroke);
}

// An open folder with a sheet standing out of it.
void resource(QPainter& p, const QColor& ink) {
    QPainterPath back;
    back.moveTo(9, 38);
    back.lineTo(9, 14);
    back.lineTo(19, 14);
    back.lineTo(22, 17);
    back.lineTo(38, 17);
    back.lineTo(38, 22);
    p.drawPath(back);
    p.drawRect(QRectF(16, 9, 17, 19));
    p.drawLine(QPointF(20, 14), QPointF(29, 14));
    p.drawLine(QPointF(20, 18.5), QPointF(29, 18.5));
    // The front hides the sheet's lower part.
    QPainterPath front;
    front.moveTo(9, 38);
    front.lineTo(14, 23);
    front.lineTo(43, 23);
    front.lineTo(38, 38);
    front.closeSubpath();
    QColor veil = ink;
    veil.setAlpha(0x60);
    p.setBrush(veil);
    p.drawPath(front);
    p.setBrush(Qt::NoBrush);
}

} // namespace

QImage ExtensionGraphics::drawIcon(const std::string& id, const std::string& state) {
    void (*glyph)(QPainter&, const QColor&) = id == "audioPlayer"    ? audio
                                              : id == "drawingTool"  ? drawing
                                              : id == "resourceTool" ? resource
                                                                     : nullptr;
    const bool over = state == ButtonStatus::OVER, down = state == ButtonStatus::DOWN;
    QImage image(ICON_SIZE, ICON_SIZE, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // An unknown id or state leaves a fully transparent picture of the normal size, not a null
    // image.
    if (!glyph || (!over && !down && state != ButtonStatus::NORMAL)) return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plate(2.5, 2.5, ICON_SIZE - 5, ICON_SIZE - 5);
    if (DrawnGraphics::dressPlate(p, plate, over, down, 1.5)) p.drawRoundedRect(plate, 8, 8);
    const QColor ink = DrawnGraphics::glyphInk(over, down);
    // Pen and brush are set again after the plate, so its colours do not carry over into the
    // glyph.
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    glyph(p, ink);
    return image;
}

std::vector<std::string> ExtensionGraphics::names() {
    std::vector<std::string> out;
    // Three states for each of three ids give nine names, grouped by id.
    for (const char* id : IDS)
        for (const char* state : STATES) out.push_back(std::string("icon_") + state + "_" + id);
    return out;
}

void ExtensionGraphics::registerAll(rt::GraphicsLibrary& library) {
    for (const char* id : IDS)
        for (const char* state : STATES)
            library.registerBitmap(std::string("icon_") + state + "_" + id,
                                   DrawnGraphics::drawnOnce([id = std::string(id), state = std::string(state)] {
                                       // Runs at a later lookup, after the loops have ended, so
                                       // the closure owns its two strings.
                                       return drawIcon(id, state);
                                   }));
}
