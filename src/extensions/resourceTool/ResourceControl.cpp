/*
 * Gives the base control the resource tool's icon and menu, and widens the menu to its fixed size
 * after construction.
 */
#include "extensions/resourceTool/ResourceControl.h"

#include "extensions/resourceTool/ResourceMenu.h"
#include "framework/core/create.h"
#include "framework/extensions/ExtensionControlType.h"

ResourceControl::ResourceControl() : ExtensionControl(ExtensionControlType::MENU) {}

ResourceControl::~ResourceControl() = default;

std::shared_ptr<GraphicButton> ResourceControl::_createIcon() { return _iconOf("_resourceTool"); }

std::shared_ptr<IExtensionMenu> ResourceControl::_createMenu() { return create<ResourceMenu>(); }

// This hook follows the building of the parts, so the menu can be sized here.
void ResourceControl::_afterConfig() {
    ExtensionControl::_afterConfig();
    // The menu's width fixes the width of the open slot.
    if (_menu) _menu->setWidth(MENU_WIDTH);
}
