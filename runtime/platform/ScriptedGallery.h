#pragma once

#include "runtime/platform/Gallery.h"

namespace rt {

// A gallery that the test answers with a file, with data at once, or with
// data that arrives later.
class ScriptedGallery : public Gallery {
public:
    void browse(Chosen chosen, Cancelled cancelled = {}) override;
    void close() override;
    bool isOpen() const { return open_; }
    int browseCount() const { return browses_; }

    bool chooseFile(const std::string& path);
    bool chooseBytes(std::string bytes);
    // The returned data announces "complete" when the test calls deliver().
    std::shared_ptr<GalleryData> chooseBytesLater();
    bool cancel();

private:
    bool answer(const GalleryPicture& picture);

    bool open_ = false;
    int browses_ = 0;
    Chosen chosen_;
    Cancelled cancelled_;
};

} // namespace rt
