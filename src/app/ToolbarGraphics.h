#pragma once

#include <QImage>

#include <string>
#include <vector>

namespace rt { class GraphicsLibrary; }

// The toolbar's own pictures: the button graphics "button_" + state + "_"
// + id for the states "normal", "over" and "down" of the paging and
// navigation panels and the bookmark view, 40 by 40 (the two tabs above
// the row, the bookmark list and the page list, 40 by 20, so they do not
// reach over the buttons and the wheel below them), and the paging wheel's
// groove "skin_Paging_BG_Left", "_Center" and "_Right", 33 high. Buttons
// show a light glyph on nothing at rest, on a soft plate under the pointer
// and on a deeper, lit plate while pressed or switched on; the tabs always
// show their plate.
class ToolbarGraphics {
public:
    static constexpr int BUTTON_SIZE = 40;
    static constexpr int TAB_HEIGHT = 20;
    static constexpr int SKIN_HEIGHT = 33;
    static constexpr int SKIN_CAP_WIDTH = 10;
    static constexpr int SKIN_CENTER_WIDTH = 4;

    ToolbarGraphics() = delete;

    // Each picture is drawn on its first lookup; every lookup gets its own
    // copy of the pixels.
    static void registerAll(rt::GraphicsLibrary& library);
    // The names registerAll registers.
    static std::vector<std::string> names();
    // The ids of the button graphics.
    static std::vector<std::string> buttonIds();
    static bool isTab(const std::string& id);

    // An empty picture for an unknown id or state.
    static QImage drawButton(const std::string& id, const std::string& state);
    // "Left", "Center" or "Right"; empty for anything else.
    static QImage drawSkin(const std::string& part);
};
