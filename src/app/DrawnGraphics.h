#pragma once

#include "runtime/display/BitmapData.h"
#include "runtime/graphics/GraphicsLibrary.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <functional>
#include <memory>

// What the application's drawn pictures share, among them the look of the
// toolbar's buttons and the extensions' icons: a light glyph on nothing at
// rest, on a soft plate under the pointer and on a deeper, lit plate while
// pressed.
class DrawnGraphics {
public:
    DrawnGraphics() = delete;

    // Draws the picture on the first lookup; every lookup gets its own copy
    // of the pixels.
    static rt::GraphicsLibrary::BitmapFactory drawnOnce(std::function<QImage()> draw) {
        auto drawn = std::make_shared<QImage>();
        return [drawn, draw = std::move(draw)] {
            if (drawn->isNull()) *drawn = draw();
            return std::make_shared<rt::BitmapData>(drawn->copy());
        };
    }

    // Sets the pen and brush of a button's plate filling box, its lit edge
    // edgeWidth wide; false at rest, where a button has no plate.
    static bool dressPlate(QPainter& p, const QRectF& box, bool over, bool down, double edgeWidth) {
        if (down) {
            QLinearGradient fill(0, box.top(), 0, box.bottom());
            fill.setColorAt(0, QColor(0x1C, 0x2E, 0x40, 0xD0));
            fill.setColorAt(1, QColor(0x2B, 0x45, 0x5E, 0xD0));
            p.setPen(QPen(accent(), edgeWidth));
            p.setBrush(fill);
            return true;
        }
        if (!over) return false;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xFF, 0xFF, 0x30));
        return true;
    }

    // The glyph's colour over that plate.
    static QColor glyphInk(bool over, bool down) {
        return down ? accent().lighter(115) : over ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xE4, 0xEB, 0xF3);
    }

private:
    static QColor accent() { return {0x8F, 0xC1, 0xF0}; }
};
