/*
 * Gives the base control the icon and menu of the audio player, then fixes the menu's width once
 * both parts exist.
 */
#include "extensions/audioPlayer/AudioPlayerControl.h"

#include "extensions/audioPlayer/AudioPlayerMenu.h"
#include "framework/core/create.h"
#include "framework/extensions/ExtensionControlType.h"

AudioPlayerControl::AudioPlayerControl() : ExtensionControl(ExtensionControlType::MENU) {}

AudioPlayerControl::~AudioPlayerControl() = default;

std::shared_ptr<GraphicButton> AudioPlayerControl::_createIcon() { return _iconOf("_audioPlayer"); }

std::shared_ptr<IExtensionMenu> AudioPlayerControl::_createMenu() { return create<AudioPlayerMenu>(); }

void AudioPlayerControl::_afterConfig() {
    // create() relies on each override calling its base first, so that setup runs from the base
    // toward the most-derived class.
    ExtensionControl::_afterConfig();
    // The menu's width fixes the width of the open slot.
    if (_menu) _menu->setWidth(MENU_WIDTH);
}
