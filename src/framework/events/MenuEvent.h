#pragma once

#include "runtime/core/Event.h"

// The bookshelf's tab strip has changed its selection.
class MenuEvent : public rt::EventOf<MenuEvent> {
public:
    static constexpr const char* GROUP_CLICK = "groupClick";

    explicit MenuEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : EventOf(std::move(type), bubbles, cancelable) {}
};
