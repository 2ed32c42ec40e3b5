#pragma once

#include "framework/extensions/ExtensionControl.h"

// The resource tool's control: a toggle icon of the compiled-in "icon_*_resourceTool"
// graphics and a menu 250 px wide.
class ResourceControl : public ExtensionControl {
public:
    static constexpr double MENU_WIDTH = 250;

    ResourceControl();
    ~ResourceControl() override;

protected:
    std::shared_ptr<GraphicButton> _createIcon() override;
    std::shared_ptr<IExtensionMenu> _createMenu() override;
    void _afterConfig() override;
};
