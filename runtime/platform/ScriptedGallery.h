#pragma once

#include "runtime/platform/Gallery.h"
#include "runtime/platform/ScriptedAnswer.h"

namespace rt {

// A gallery that the test answers with a file, with data at once, or with
// data that arrives later.
class ScriptedGallery : public Gallery {
public:
    void browse(Chosen chosen, Cancelled cancelled = {}) override;
    void close() override;
    bool isOpen() const { return pending_.isOpen(); }
    int browseCount() const { return pending_.openCount(); }

    bool chooseFile(const std::string& path);
    bool chooseBytes(std::string bytes);
    // The returned data announces "complete" when the test calls deliver().
    std::shared_ptr<GalleryData> chooseBytesLater();
    bool cancel() { return pending_.cancel(); }

private:
    ScriptedAnswer<GalleryPicture> pending_;
};

} // namespace rt
