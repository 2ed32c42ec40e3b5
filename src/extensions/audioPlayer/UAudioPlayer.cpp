/*
 * Registers each new player as the current instance while its control is being built, then keeps
 * the control's menu once configuration is done.
 */
#include "extensions/audioPlayer/UAudioPlayer.h"

#include "extensions/audioPlayer/AudioPlayerControl.h"
#include "framework/core/create.h"
#include "framework/extensions/IExtensionMenu.h"

namespace {

std::weak_ptr<UAudioPlayer>& instance() {
    static std::weak_ptr<UAudioPlayer> player;
    return player;
}

} // namespace

UAudioPlayer::UAudioPlayer(std::string dir) : UExtension(std::move(dir)) {}

UAudioPlayer::~UAudioPlayer() = default;

// Null before the first player and after the newest is released, even if an older one still lives.
std::shared_ptr<UAudioPlayer> UAudioPlayer::singleton() { return instance().lock(); }

std::shared_ptr<IExtensionControl> UAudioPlayer::_createControl() {
    // The first moment the player is owned, before anything of the base.
    instance() = std::static_pointer_cast<UAudioPlayer>(self());
    return create<AudioPlayerControl>();
}

void UAudioPlayer::_afterConfig() {
    UExtension::_afterConfig();
    if (auto own = control()) _menu = own->menu();
}
