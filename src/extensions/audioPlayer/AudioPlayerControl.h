#pragma once

#include "framework/extensions/ExtensionControl.h"

// The audio player's control: a toggle icon of the compiled-in "icon_*_audioPlayer"
// graphics and a menu 200 px wide.
class AudioPlayerControl : public ExtensionControl {
public:
    static constexpr double MENU_WIDTH = 200;

    AudioPlayerControl();
    ~AudioPlayerControl() override;

protected:
    std::shared_ptr<GraphicButton> _createIcon() override;
    std::shared_ptr<IExtensionMenu> _createMenu() override;
    void _afterConfig() override;
};
