#pragma once

#include "runtime/core/Event.h"

#include <string>

// Announced by the theme manager whenever one of its themes announces it.
class ThemeEvent : public rt::EventOf<ThemeEvent> {
public:
    static constexpr const char* RESOURCE_LOAD_COMPLETE = "resourceLoadComplete";

    explicit ThemeEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : EventOf(std::move(type), bubbles, cancelable) {}
};
