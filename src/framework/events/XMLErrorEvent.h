#pragma once

#include "runtime/core/Event.h"

#include <string>

// A document that did not parse; the text is that of the parse-error record.
class XMLErrorEvent final : public rt::EventOf<XMLErrorEvent> {
public:
    static constexpr const char* XML_PARSING_ERROR = "xmlParsingError";

    explicit XMLErrorEvent(std::string type, bool bubbles = false, bool cancelable = false, std::string text = "")
        : EventOf(std::move(type), bubbles, cancelable), text(std::move(text)) {}

    std::string text;
};
