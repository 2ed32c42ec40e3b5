#include "runtime/platform/ScriptedGallery.h"

namespace rt {

void ScriptedGallery::browse(Chosen chosen, Cancelled cancelled) {
    close();
    ++browses_;
    open_ = true;
    chosen_ = std::move(chosen);
    cancelled_ = std::move(cancelled);
}

void ScriptedGallery::close() {
    open_ = false;
    chosen_ = {};
    cancelled_ = {};
}

bool ScriptedGallery::answer(const GalleryPicture& picture) {
    if (!open_) return false;
    auto chosen = std::move(chosen_);
    close();
    if (chosen) chosen(picture);
    return true;
}

bool ScriptedGallery::chooseFile(const std::string& path) { return answer({path, nullptr}); }

bool ScriptedGallery::chooseBytes(std::string bytes) {
    return answer({std::nullopt, std::make_shared<GalleryData>(std::move(bytes))});
}

std::shared_ptr<GalleryData> ScriptedGallery::chooseBytesLater() {
    auto data = std::make_shared<GalleryData>();
    return answer({std::nullopt, data}) ? data : nullptr;
}

bool ScriptedGallery::cancel() {
    if (!open_) return false;
    auto cancelled = std::move(cancelled_);
    close();
    if (cancelled) cancelled();
    return true;
}

} // namespace rt
