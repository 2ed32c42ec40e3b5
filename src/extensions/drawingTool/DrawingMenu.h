#pragma once

#include "framework/extensions/ExtensionMenu.h"

// The menu of the drawing tool's slot; its buttons are still to come.
class DrawingMenu : public ExtensionMenu {
public:
    DrawingMenu();
    ~DrawingMenu() override;
};
