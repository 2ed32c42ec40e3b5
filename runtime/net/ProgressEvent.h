#pragma once

#include "runtime/core/Event.h"

#include <cstdint>

namespace rt {

// Bytes moved so far: "progress" while a reply arrives, "uploadProgress"
// while a body is sent. bytesTotal is 0 while the size is unknown.
class ProgressEvent : public EventOf<ProgressEvent> {
public:
    static constexpr const char* PROGRESS = "progress";
    static constexpr const char* UPLOAD_PROGRESS = "uploadProgress";

    ProgressEvent(std::string type, std::int64_t loaded, std::int64_t total)
            : EventOf(std::move(type)), bytesLoaded(loaded), bytesTotal(total) {}

    std::int64_t bytesLoaded;
    std::int64_t bytesTotal;
};

} // namespace rt
