/*
 * Gives the base control the drawing tool's icon and menu and sets the menu's width in the last
 * construction hook.
 */
#include "extensions/drawingTool/DrawingControl.h"

#include "extensions/drawingTool/DrawingMenu.h"
#include "framework/core/create.h"
#include "framework/extensions/ExtensionControlType.h"

DrawingControl::DrawingControl() : ExtensionControl(ExtensionControlType::MENU) {}

DrawingControl::~DrawingControl() = default;

std::shared_ptr<GraphicButton> DrawingControl::_createIcon() { return _iconOf("_drawingTool"); }

// Made with create() rather than make_shared, so that the menu's own construction hooks run too.
std::shared_ptr<IExtensionMenu> DrawingControl::_createMenu() { return create<DrawingMenu>(); }

void DrawingControl::_afterConfig() {
    ExtensionControl::_afterConfig();
    // The menu's width fixes the width of the open slot.
    if (_menu) _menu->setWidth(MENU_WIDTH);
}
