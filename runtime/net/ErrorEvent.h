#pragma once

#include "runtime/core/Event.h"

#include <string>

namespace rt {

// A failed load: "ioError" (transport, missing file, status outside 2xx) or
// "securityError" (a load the runtime refused). The text is built from the
// kind of failure and the status only, so it never names the address or
// its variables. errorID is a NetError::Kind value.
class ErrorEvent : public EventOf<ErrorEvent> {
public:
    static constexpr const char* IO_ERROR = "ioError";
    static constexpr const char* SECURITY_ERROR = "securityError";

    ErrorEvent(std::string type, std::string message, int id = 0, int httpStatus = 0)
            : EventOf(std::move(type)), text(std::move(message)), errorID(id), status(httpStatus) {}

    std::string text;
    int errorID;
    int status;
};

} // namespace rt
