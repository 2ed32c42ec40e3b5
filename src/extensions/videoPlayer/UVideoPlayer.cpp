/*
 * Registers the newest player as the single instance and reports the widget type, giving the base
 * no control.
 */
#include "extensions/videoPlayer/UVideoPlayer.h"

#include "framework/extensions/ExtensionType.h"

namespace {

std::weak_ptr<UVideoPlayer>& instance() {
    static std::weak_ptr<UVideoPlayer> player;
    return player;
}

} // namespace

UVideoPlayer::UVideoPlayer(std::string dir) : UExtension(std::move(dir)) {}

UVideoPlayer::~UVideoPlayer() = default;

std::shared_ptr<UVideoPlayer> UVideoPlayer::singleton() { return instance().lock(); }

std::string UVideoPlayer::type() const { return ExtensionType::WIDGET; }

// The registration sits here and not in the constructor because self() needs an object already
// held by a shared_ptr.
std::shared_ptr<IExtensionControl> UVideoPlayer::_createControl() {
    // The first moment the player is owned, before anything of the base.
    instance() = std::static_pointer_cast<UVideoPlayer>(self());
    return nullptr;
}
