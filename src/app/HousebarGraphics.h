#pragma once

#include <QImage>

#include <string>
#include <vector>

namespace rt { class GraphicsLibrary; }

// The title bar's own pictures: its background "housebar_bg" (30 high, one
// column of a gradient that the bar stretches) and, for each of its buttons,
// "btn_" + name + "_nor" and "btn_" + name + "_ro" (20 by 20): a light glyph
// on nothing at rest, on a soft plate under the pointer.
class HousebarGraphics {
public:
    static constexpr const char* BACKGROUND = "housebar_bg";
    static constexpr int BACKGROUND_WIDTH = 8;
    static constexpr int BACKGROUND_HEIGHT = 30;
    static constexpr int BUTTON_SIZE = 20;

    HousebarGraphics() = delete;

    // Each picture is drawn on its first lookup; every lookup gets its own
    // copy of the pixels.
    static void registerAll(rt::GraphicsLibrary& library);
    // The names registerAll registers.
    static std::vector<std::string> names();

    static QImage drawBackground();
    // The glyph of a button name at rest or rolled over; an empty picture
    // for another name.
    static QImage drawButton(const std::string& name, bool rollOver);
};
