#pragma once

#include <QImage>

#include <memory>
#include <string>

namespace rt { class SimpleButton; }

// The compiled-in buttons of a window frame's title bar, "button_ContentWindow_"
// + "Close", "Arrange" or "Maximize": a three-state button (up, over, down)
// of SIZE by SIZE with a glyph for its job, hit over its whole square.
class ContentWindowButton {
public:
    static constexpr const char* CLOSE = "button_ContentWindow_Close";
    static constexpr const char* ARRANGE = "button_ContentWindow_Arrange";
    static constexpr const char* MAXIMIZE = "button_ContentWindow_Maximize";
    static constexpr int SIZE = 18;

    enum class Glyph { Close, Arrange, Maximize };
    enum class State { Up, Over, Down };

    ContentWindowButton() = delete;
    static QImage draw(Glyph glyph, State state);
    // A new button every call.
    static std::shared_ptr<rt::SimpleButton> make(Glyph glyph);
};
