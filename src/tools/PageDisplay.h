#pragma once

#include "framework/display/UIObject.h"

#include <array>
#include <memory>
#include <string>

namespace rt {
class Event;
class KeyboardEvent;
class Sprite;
class TextField;
struct TextFormat;
} // namespace rt

// One label place of the paging wheel: a strip of three one-line texts
// (previous, current, next), each as wide as the display, of which the
// display's own rectangle shows the one at the strip's position: 0 shows
// the current text, -1 the next, 1 the previous, in between a slide.
// The current text can be edited: Enter announces "complete", Escape
// cancels by itself and announces "cancel". With a background the display
// draws its box; without, it takes presses 20 px above and below itself.
class PageDisplay : public UIObject {
public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* CANCEL = "cancel";
    // How far beyond its box a display without background takes presses.
    static constexpr double TOUCH_MARGIN = 20;

    PageDisplay();
    ~PageDisplay() override;

    // Centred, for all three texts; the theme's alpha goes with it.
    void setDefaultTextFormat(const rt::TextFormat& format, double alpha = 1);
    // The strip's position, not the display's place in its parent (which
    // the two-argument setPosition still sets).
    double position() const { return _pos; }
    // Kept within -1 to 1; the strip moves at once.
    void setPosition(double position);
    using UIObject::setPosition;
    void setBackground(bool on);
    bool background() const { return _background; }
    // The current text.
    std::string text() const;
    // The three texts, at position 0.
    void setPages(const std::string& previous, const std::string& current, const std::string& next);
    void clear();
    // The three texts as they stand.
    std::array<std::string, 3> texts() const;

    // The current text becomes editable with all of it selected and the
    // stage focus, until Enter or Escape.
    void edit();
    bool editing() const { return _editing; }
    // Ends the edit keeping what was typed.
    void completeEdit();
    // Ends the edit with the text it began with.
    void cancelEdit();

    const std::shared_ptr<rt::TextField>& currentField() const { return _texts[1]; }

protected:
    void _configUI() override;
    void _clearListeners() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override;

private:
    void handlerKeyUp(rt::KeyboardEvent& event);
    void _endEdit();
    void _place();

    std::shared_ptr<rt::Sprite> _strip;
    std::shared_ptr<rt::Sprite> _mask;
    std::array<std::shared_ptr<rt::TextField>, 3> _texts;
    double _pos = 0;
    bool _background = false;
    std::string _lastText;
    bool _editing = false;
};
