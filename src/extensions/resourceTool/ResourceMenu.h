#pragma once

#include "framework/extensions/ExtensionMenu.h"

// The menu of the resource tool's slot; its buttons are still to come.
class ResourceMenu : public ExtensionMenu {
public:
    ResourceMenu();
    ~ResourceMenu() override;
};
