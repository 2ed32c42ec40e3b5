#pragma once

#include "runtime/core/Event.h"

#include <string>

// Announced by the profile manager: "save" when the profile documents have
// been sent, on which whoever keeps page data stores it too.
class ProfileEvent : public rt::EventOf<ProfileEvent> {
public:
    static constexpr const char* SAVE = "save";

    explicit ProfileEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : EventOf(std::move(type), bubbles, cancelable) {}
};
