#pragma once

#include "framework/extensions/ExtensionMenu.h"

// The menu of the audio player's slot; its buttons are still to come.
class AudioPlayerMenu : public ExtensionMenu {
public:
    AudioPlayerMenu();
    ~AudioPlayerMenu() override;
};
