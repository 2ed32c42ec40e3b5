#pragma once

#include "framework/extensions/ExtensionControl.h"

// The drawing tool's control: a toggle icon of the compiled-in "icon_*_drawingTool"
// graphics and a menu 210 px wide.
class DrawingControl : public ExtensionControl {
public:
    static constexpr double MENU_WIDTH = 210;

    DrawingControl();
    ~DrawingControl() override;

protected:
    std::shared_ptr<GraphicButton> _createIcon() override;
    std::shared_ptr<IExtensionMenu> _createMenu() override;
    void _afterConfig() override;
};
