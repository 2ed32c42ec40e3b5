#pragma once

#include "runtime/core/Event.h"

#include <string>

// What extensions, their menus and their toolbar slots tell each other; no
// payload.
class ExtensionEvent : public rt::EventOf<ExtensionEvent> {
public:
    static constexpr const char* ICON_CLICK = "iconClick";
    static constexpr const char* ICON_SLIDE_DRAG = "iconSlideDrag";
    // A slot's icon was pressed and moved past the drag span.
    static constexpr const char* ICON_DRAG = "iconDrag";
    static constexpr const char* ICON_DROP = "iconDrop";
    // A menu asks to be shown; a menu slot starts to open.
    static constexpr const char* EXPAND = "expand";
    // An extension stopped by itself; a slot closed or was stopped.
    static constexpr const char* CLOSE = "close";
    // An extension started from code; a slot shows it running.
    static constexpr const char* RUN = "run";

    explicit ExtensionEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : EventOf(std::move(type), bubbles, cancelable) {}
};
