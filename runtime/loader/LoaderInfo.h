#pragma once

#include "runtime/core/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rt {

class DisplayObject;
class Loader;

// The load status of a display loader: "progress" (ProgressEvent), "init"
// then "complete" once the picture is in, or "ioError" / "securityError"
// (ErrorEvent).
class LoaderInfo : public EventDispatcher {
public:
    static constexpr const char* INIT = "init";
    static constexpr const char* COMPLETE = "complete";

    explicit LoaderInfo(Loader& loader) : loader_(&loader) {}

    Loader* loader() const { return loader_; }
    // The address of the last load ("" for bytes).
    const std::string& url() const { return url_; }
    std::int64_t bytesLoaded() const { return bytesLoaded_; }
    // 0 while unknown.
    std::int64_t bytesTotal() const { return bytesTotal_; }
    // The loaded picture's size in pixels, 0 before it is in.
    int width() const { return width_; }
    int height() const { return height_; }
    std::shared_ptr<DisplayObject> content() const;

private:
    friend class Loader;
    Loader* loader_;
    std::string url_;
    std::int64_t bytesLoaded_ = 0;
    std::int64_t bytesTotal_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace rt
