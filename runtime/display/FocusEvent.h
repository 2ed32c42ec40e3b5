#pragma once

#include "runtime/core/Event.h"

#include <memory>
#include <string>

namespace rt {

class InteractiveObject;

// Focus moves: "focusOut" to the old holder, then "focusIn" to the new one
// (both bubble); "mouseFocusChange" to the old holder before a press moves
// the focus away (cancelable: cancelling keeps the focus where it is).
class FocusEvent : public EventOf<FocusEvent> {
public:
    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";
    static constexpr const char* MOUSE_FOCUS_CHANGE = "mouseFocusChange";

    explicit FocusEvent(std::string type, bool bubbles = true, bool cancelable = false)
        : EventOf(std::move(type), bubbles, cancelable) {}

    // focusOut: the new holder; focusIn: the old one; mouseFocusChange: the
    // object the press would give the focus to.
    std::weak_ptr<InteractiveObject> relatedObject;
};

} // namespace rt
