#pragma once

#include "runtime/core/Event.h"

namespace rt {

// The HTTP status of a reply, announced before "complete" or "ioError".
class HTTPStatusEvent : public EventOf<HTTPStatusEvent> {
public:
    static constexpr const char* HTTP_STATUS = "httpStatus";

    explicit HTTPStatusEvent(int code) : EventOf(HTTP_STATUS), status(code) {}

    int status;
};

} // namespace rt
