#pragma once

#include "runtime/core/Event.h"
#include "runtime/input/Modifiers.h"

#include <memory>
#include <string>

namespace rt {

class InteractiveObject;

// A pointer event. Every type bubbles except rollOver and rollOut.
class MouseEvent : public EventOf<MouseEvent> {
public:
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* CLICK = "click";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    static constexpr const char* ROLL_OVER = "rollOver";
    static constexpr const char* ROLL_OUT = "rollOut";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";
    // Sent by controls themselves when a pointer gesture on them has ended.
    static constexpr const char* MOUSE_LEAVE = "mouseLeave";

    explicit MouseEvent(std::string type, bool bubbles = true, bool cancelable = false)
        : EventOf(std::move(type), bubbles, cancelable) {}

    double stageX = 0;
    double stageY = 0;
    // In the target's own coordinates.
    double localX = 0;
    double localY = 0;
    // Wheel: lines to scroll, positive away from the user.
    int delta = 0;
    bool buttonDown = false;
    bool ctrlKey = false;
    bool shiftKey = false;
    bool altKey = false;
    // Over/out/roll: the object the pointer came from or went to.
    std::weak_ptr<InteractiveObject> relatedObject;

    void setModifiers(Modifiers m) {
        ctrlKey = m.ctrl;
        shiftKey = m.shift;
        altKey = m.alt;
    }
};

} // namespace rt
