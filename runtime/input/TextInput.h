#pragma once

#include "runtime/core/Geometry.h"

#include <string>

namespace rt {

// What the platform's input method sends: committed text, and the text still
// being composed (the preedit), which shows at the caret until it commits.
// Indices count UTF-16 code units, as a field's do.
struct InputMethodText {
    std::string commit = {};
    std::string preedit = {};
    // The caret within the preedit; -1 puts it at the preedit's end.
    int preeditCaret = -1;
    // Text the commit replaces, relative to the caret: replaceLength units
    // from caret + replaceFrom. With no length the commit replaces the selection.
    int replaceFrom = 0;
    int replaceLength = 0;
};

// What the input method may know of the focused field.
struct TextInputState {
    // A password: the input method neither predicts nor learns, and is not
    // told the text.
    bool hidden = false;
    bool multiline = false;
    // A preedit is on show.
    bool composing = false;
    // The caret in stage coordinates, where a candidate window goes.
    Rect caret = {};
    std::string surrounding = {};
    int cursor = 0;
    int anchor = 0;
};

// An object that takes typed text while it holds the stage focus; the input
// method reaches it through the stage's input.
class TextInput {
public:
    // Whether it takes text now (an input field does, a read-only one not).
    virtual bool acceptsTextInput() const = 0;
    virtual TextInputState textInputState() const = 0;
    virtual void inputMethodText(const InputMethodText& text) = 0;

protected:
    ~TextInput() = default;
};

} // namespace rt
