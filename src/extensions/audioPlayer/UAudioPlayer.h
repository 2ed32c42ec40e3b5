#pragma once

#include "framework/extensions/UExtension.h"

#include <memory>

class IExtensionMenu;

// The audio player: a "compatible" extension with a menu slot. The newest
// player is its class's single instance, held weakly: a released player is
// no one's.
class UAudioPlayer : public UExtension {
public:
    explicit UAudioPlayer(std::string dir);
    ~UAudioPlayer() override;

    // The last player made, while it lives.
    static std::shared_ptr<UAudioPlayer> singleton();

protected:
    std::shared_ptr<IExtensionControl> _createControl() override;
    void _afterConfig() override;

    // The control's menu, to which playback will forward.
    std::shared_ptr<IExtensionMenu> _menu;
};
