#pragma once

#include "runtime/core/Event.h"
#include "runtime/input/Modifiers.h"

#include <string>

namespace rt {

// A finger touching, moving on or leaving the screen. Bubbles to the stage.
class TouchEvent : public EventOf<TouchEvent> {
public:
    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_MOVE = "touchMove";
    static constexpr const char* TOUCH_END = "touchEnd";

    explicit TouchEvent(std::string type, bool bubbles = true, bool cancelable = false)
        : EventOf(std::move(type), bubbles, cancelable) {}

    int touchPointID = 0;
    // The first finger down while no other was; it also drives the pointer.
    bool isPrimaryTouchPoint = false;
    double stageX = 0;
    double stageY = 0;
    double localX = 0;
    double localY = 0;
    bool ctrlKey = false;
    bool shiftKey = false;
    bool altKey = false;

    void setModifiers(Modifiers m) {
        ctrlKey = m.ctrl;
        shiftKey = m.shift;
        altKey = m.alt;
    }
};

} // namespace rt
