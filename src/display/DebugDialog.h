#pragma once

#include "framework/core/IObject.h"
#include "framework/logging/IConsoleOutput.h"
#include "runtime/display/Sprite.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace rt {
class Event;
class TextField;
} // namespace rt

// The debug console: a floating panel that shows every line written to it,
// drawn from plain shapes and one text field in fixed colours, so that it
// works before any theme is in. The panel is dragged by its margin, resized
// by its bottom-right corner, closed by its top-right corner and scrolled by
// the thumb in its right margin. It keeps the last MAX_LINES lines.
class DebugDialog final : public rt::Sprite, public IConsoleOutput, public IObject {
public:
    static constexpr double MIN_WIDTH = 150;
    static constexpr double MIN_HEIGHT = 120;
    static constexpr double MARGIN = 10;
    // The two corners and the thumb are squares of this side.
    static constexpr double CORNER = 10;
    // Past this many lines the oldest go, TRIM_LINES at a time, so that a
    // long session neither fills memory nor lays out an ever longer text.
    static constexpr std::size_t MAX_LINES = 1000;
    static constexpr std::size_t TRIM_LINES = 100;

    DebugDialog();
    ~DebugDialog() override;

    // Appends the text and a line break and shows the last line; the thumb
    // stays where it is.
    void print(const std::string& text);
    // The same, the appended characters in the colour; the field's default
    // colour stays black.
    void printHighlightText(std::uint32_t color, const std::string& text) override;
    void clear();
    // The resize corner goes to (width − 10, height − 10): the panel is 10
    // smaller each way than asked, and never smaller than 150 by 120.
    void setSize(double width, double height);
    // Empties the text and removes the pointer handlers.
    void finalize() override;

    struct Line {
        std::uint32_t color;
        std::string text;
    };
    // The lines kept, oldest first.
    const std::deque<Line>& lines() const { return lines_; }

    // The panel's size: where the resize corner stands.
    double panelWidth() const;
    double panelHeight() const;
    const std::shared_ptr<rt::TextField>& msgBox() const { return _msgBox; }
    const std::shared_ptr<rt::Sprite>& scrollThumb() const { return _scroll; }
    const std::shared_ptr<rt::Sprite>& resizeCorner() const { return _btnResize; }

private:
    void _layout();
    void _append(std::uint32_t color, const std::string& text);
    // Drops the oldest lines and writes the others anew (what was typed
    // into the field goes with them).
    void _trim();
    void handlerDragDown(rt::Event& event);
    void handlerResizeDown(rt::Event& event);
    void handlerScrollDown(rt::Event& event);
    void handlerCloseClick(rt::Event& event);
    void handlerStageMove(rt::Event& event);
    void handlerStageUp(rt::Event& event);
    // Follows the pointer with one of the parts until the next release.
    void _follow(rt::Sprite& part, double left, double top, double width, double height);
    void _stopFollowing();

    std::shared_ptr<rt::Sprite> _dragArea;
    std::shared_ptr<rt::TextField> _msgBox;
    std::shared_ptr<rt::Sprite> _btnClose;
    std::shared_ptr<rt::Sprite> _btnResize;
    std::shared_ptr<rt::Sprite> _scroll;
    // The part the pointer drags, none between drags.
    rt::Sprite* _following = nullptr;
    std::deque<Line> lines_;
    bool _finalized = false;
};
