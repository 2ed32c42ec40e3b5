#pragma once

#include "runtime/core/EventDispatcher.h"

#include <optional>
#include <string>

// The handle of one upload or move. It announces one of: "complete" (the
// server took it; fileName is then set), "oversize" (a file above the size
// limit, nothing sent) or "error" (a failed move, a transfer that failed, or
// an upload refused before sending); a file upload also announces its
// progress as rt::ProgressEvent "progress" (bytes sent, bytes total).
class IUploader : public rt::EventDispatcher {
public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* OVERSIZE = "oversize";
    static constexpr const char* ERROR = "error";

    // The name the file was stored under; none before success.
    virtual std::optional<std::string> fileName() const = 0;
    // A local path of the stored file; none on the tablet.
    virtual std::optional<std::string> path() const = 0;
};
