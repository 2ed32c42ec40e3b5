/*
 * Wraps each answer of the test as a picture with either a file or data, and gives it to the one
 * pending question.
 */
#include "runtime/platform/ScriptedGallery.h"

namespace rt {

void ScriptedGallery::browse(Chosen chosen, Cancelled cancelled) {
    pending_.open(std::move(chosen), std::move(cancelled));
}

void ScriptedGallery::close() { pending_.close(); }

bool ScriptedGallery::chooseFile(const std::string& path) { return pending_.answer(GalleryPicture{path, nullptr}); }

bool ScriptedGallery::chooseBytes(std::string bytes) {
    return pending_.answer(GalleryPicture{std::nullopt, std::make_shared<GalleryData>(std::move(bytes))});
}

std::shared_ptr<GalleryData> ScriptedGallery::chooseBytesLater() {
    auto data = std::make_shared<GalleryData>();
    // The callback receives the same, still empty object and has run before the test can call
    // deliver().
    return pending_.answer(GalleryPicture{std::nullopt, data}) ? data : nullptr;
}

} // namespace rt
