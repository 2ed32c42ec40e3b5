#pragma once

#include "runtime/platform/GalleryData.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rt {

// What the gallery gives back: a local file, or the picture's data.
struct GalleryPicture {
    std::optional<std::string> file;
    std::shared_ptr<GalleryData> data;
};

// The device's picture gallery. The desktop has none (create() gives null
// there and callers fall back to the file chooser); tests put a scripted one
// in its place.
class Gallery {
public:
    using Chosen = std::function<void(const GalleryPicture&)>;
    using Cancelled = std::function<void()>;

    virtual ~Gallery() = default;
    // Returns at once; later exactly one callback runs unless close() comes first.
    virtual void browse(Chosen chosen, Cancelled cancelled = {}) = 0;
    virtual void close() = 0;

    static bool isSupported();
    static std::shared_ptr<Gallery> create();
    using Factory = std::function<std::shared_ptr<Gallery>()>;
    static void setFactory(Factory factory);
};

} // namespace rt
