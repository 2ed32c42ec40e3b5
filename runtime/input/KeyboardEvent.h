#pragma once

#include "runtime/core/Event.h"

#include <string>

namespace rt {

// Key codes of KeyboardEvent::keyCode. Letters are their upper-case ASCII
// code, digits their ASCII code.
struct Keys {
    static constexpr int BACKSPACE = 8;
    static constexpr int TAB = 9;
    static constexpr int ENTER = 13;
    static constexpr int SHIFT = 16;
    static constexpr int CONTROL = 17;
    static constexpr int ALT = 18;
    static constexpr int ESCAPE = 27;
    static constexpr int SPACE = 32;
    static constexpr int PAGE_UP = 33;
    static constexpr int PAGE_DOWN = 34;
    static constexpr int END = 35;
    static constexpr int HOME = 36;
    static constexpr int LEFT = 37;
    static constexpr int UP = 38;
    static constexpr int RIGHT = 39;
    static constexpr int DOWN = 40;
    static constexpr int INSERT = 45;
    static constexpr int DELETE = 46;
    // F2 to F12 follow on.
    static constexpr int F1 = 112;
    static constexpr int F12 = 123;
    // The device's back key; no keyboard key has this code.
    static constexpr int BACK = 0x01000061;
};

// The editing command a platform binds to a key (Ctrl+C, Shift+Insert and
// the like), so that a field need not know every platform's keys.
enum class EditCommand { None, Cut, Copy, Paste, SelectAll };

// A key press or release, sent to the stage focus (the stage when nothing
// holds it) and bubbling from there.
class KeyboardEvent : public EventOf<KeyboardEvent> {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    explicit KeyboardEvent(std::string type, bool bubbles = true, bool cancelable = false)
        : EventOf(std::move(type), bubbles, cancelable) {}

    int keyCode = 0;
    // The character the key gives without Ctrl (UTF-32), 0 when none: Ctrl+M
    // gives 'm', Ctrl+Shift+M 'M'.
    char32_t charCode = 0;
    // UTF-8 of what the key types; empty with Ctrl and for keys that type nothing.
    std::string text;
    bool ctrlKey = false;
    bool shiftKey = false;
    bool altKey = false;
    EditCommand command = EditCommand::None;
};

} // namespace rt
