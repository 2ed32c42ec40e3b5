/*
 * Opens the platform's file chooser and passes the picked path on as a GET_PATH event, at most
 * once for each call of browseFile.
 */
#include "app/FileBrowserAndroid.h"

#include "framework/events/BrowseEvent.h"
#include "runtime/platform/FileChooser.h"

FileBrowserAndroid::~FileBrowserAndroid() {
    if (chooser_) chooser_->close();
}

void FileBrowserAndroid::browseFile(std::optional<Filters> filters, std::optional<std::string> /*defaultExt*/,
                                    std::optional<std::string> /*fileName*/, int /*flag*/,
                                    bool /*keepFileReference*/) {
    if (chooser_) chooser_->close();
    chooser_ = rt::FileChooser::create();
    std::weak_ptr<FileBrowserAndroid> weak = std::static_pointer_cast<FileBrowserAndroid>(shared_from_this());
    // Both callbacks compare their number with choice_: after a second call raises it from 1 to 2,
    // a late answer to choice 1 is dropped.
    const std::uint64_t choice = ++choice_;
    chooser_->browse(
        filters.value_or(Filters{}),
        [weak, choice](const std::string& path) {
            auto me = weak.lock();
            if (!me || me->choice_ != choice) return;
            ++me->choice_;  // heard once
            me->dispatchEvent(BrowseEvent(BrowseEvent::GET_PATH, LocalFile(path)));
        },
        [weak, choice] {
            // Announces nothing; it only retires the number, so a path arriving afterwards is
            // ignored.
            if (auto me = weak.lock(); me && me->choice_ == choice) ++me->choice_;
        });
}
