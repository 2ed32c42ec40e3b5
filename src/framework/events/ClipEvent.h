#pragma once

#include "runtime/core/Event.h"

#include <string>

// A page thumbnail tapped ("thumbnailClick"), a contents chapter opened
// ("expand") or closed ("close").
class ClipEvent : public rt::EventOf<ClipEvent> {
public:
    static constexpr const char* THUMBNAIL_CLICK = "thumbnailClick";
    static constexpr const char* EXPAND = "expand";
    static constexpr const char* CLOSE = "close";

    explicit ClipEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : EventOf(std::move(type), bubbles, cancelable) {}
};
