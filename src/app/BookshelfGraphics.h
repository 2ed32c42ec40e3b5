#pragma once

#include <QImage>

#include <string>
#include <vector>

namespace rt { class GraphicsLibrary; }

// The bookshelf screen's own pictures: the tab strip's slide buttons
// "button_" + normal, over, down + "_MenuGroupLeft" and "_MenuGroupRight"
// (TAB_BUTTON_WIDTH by 22), and the scroll arrows "anime_Menu_ArrowLeft"
// and "anime_Menu_ArrowRight" (ARROW_WIDTH wide, ARROW_HEIGHT high, centred
// on their point's y): the left one lies right of its point, the right one
// left of it. An arrow stands still until the pointer is over it, then its
// chevron pulses, so a shelf at rest redraws nothing.
class BookshelfGraphics {
public:
    static constexpr const char* LEFT = "MenuGroupLeft";
    static constexpr const char* RIGHT = "MenuGroupRight";
    static constexpr const char* ARROW_LEFT = "anime_Menu_ArrowLeft";
    static constexpr const char* ARROW_RIGHT = "anime_Menu_ArrowRight";
    static constexpr int TAB_BUTTON_WIDTH = 18;
    static constexpr int TAB_BUTTON_HEIGHT = 22;
    static constexpr double ARROW_WIDTH = 30;
    static constexpr double ARROW_HEIGHT = 96;
    static constexpr int ARROW_FRAMES = 24;

    BookshelfGraphics() = delete;

    static void registerAll(rt::GraphicsLibrary& library);
    // The names registerAll registers.
    static std::vector<std::string> names();

    // A slide button of the tab strip ("normal", "over" or "down").
    static QImage drawTabButton(bool left, const std::string& status);
};
