#pragma once

#include "runtime/display/BitmapData.h"
#include "runtime/graphics/GraphicsLibrary.h"

#include <QImage>

#include <functional>
#include <memory>

// What the application's drawn pictures share.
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
};
