#pragma once

#include "runtime/core/Event.h"

#include <optional>
#include <string>

// A theme's style document could not be had (the transfer failed or the
// markup is malformed; the failure itself has been shown already). Announced
// by the theme and again by its manager, so that start-up stops waiting.
class StyleErrorEvent : public rt::EventOf<StyleErrorEvent> {
public:
    static constexpr const char* STYLE_ERROR = "styleError";

    StyleErrorEvent(std::string type, std::optional<std::string> address)
        : EventOf(std::move(type)), address(std::move(address)) {}

    // The style request's address, fit for logs.
    std::optional<std::string> address;
};
