/*
 * Takes late data once and ignores further deliveries.
 */
#include "runtime/platform/GalleryData.h"

namespace rt {

void GalleryData::deliver(std::string bytes) {
    if (available_) return;
    bytes_ = std::move(bytes);
    available_ = true;
    // Sent last, so listeners already find the bytes in readAll().
    dispatchEvent(Event(COMPLETE));
}

} // namespace rt
