#pragma once

#include "runtime/core/EventDispatcher.h"

#include <string>

namespace rt {

// The data of a picture from the gallery: there at once, or announced by
// "complete" when it arrives later.
class GalleryData : public EventDispatcher {
public:
    static constexpr const char* COMPLETE = "complete";

    // Data there at once.
    explicit GalleryData(std::string bytes) : bytes_(std::move(bytes)), available_(true), async_(false) {}
    // Data that comes later through deliver().
    GalleryData() : async_(true) {}

    bool isAsync() const { return async_; }
    bool isAvailable() const { return available_; }
    // Everything once available; empty before.
    const std::string& readAll() const { return bytes_; }

    // The data arrives: announces "complete".
    void deliver(std::string bytes);

private:
    std::string bytes_;
    bool available_ = false;
    bool async_;
};

} // namespace rt
