/*
 * Builds the parts a toolbar slot shows for an extension, an icon and for some types a menu, and
 * finalizes them with the control. _createParts calls the virtual _createIcon and _createMenu, so
 * a subclass replaces a part by overriding its hook.
 */
#include "framework/extensions/ExtensionControl.h"

#include "framework/core/create.h"
#include "framework/display/ButtonAlignment.h"
#include "framework/display/ButtonType.h"
#include "framework/display/GraphicButton.h"
#include "framework/extensions/ExtensionControlType.h"
#include "framework/extensions/IExtensionMenu.h"
#include "framework/extensions/builtInBitmap.h"
#include "framework/utils/className.h"
#include "runtime/display/Bitmap.h"

ExtensionControl::ExtensionControl(std::string type) : _type(std::move(type)) {}

ExtensionControl::~ExtensionControl() = default;

void ExtensionControl::_createParts() {
    // The icon marks the parts as built: a repeated call keeps both.
    if (_icon) return;
    _icon = _createIcon();
    if (_type == ExtensionControlType::MENU) _menu = _createMenu();
}

std::shared_ptr<GraphicButton> ExtensionControl::_createIcon() { return _iconOf(""); }

std::shared_ptr<GraphicButton> ExtensionControl::_iconOf(const std::string& suffix) const {
    // typeid(*this) gives the most derived class, so a missing graphic is logged under the
    // subclass's name.
    const CodeLocation location(className(typeid(*this)), "getBitmapByID");
    auto normal = builtInBitmap("icon_normal" + suffix, location);
    auto over = builtInBitmap("icon_over" + suffix, location);
    auto down = builtInBitmap("icon_down" + suffix, location);
    const char* buttonType = _type == ExtensionControlType::BUTTON ? ButtonType::COMMON : ButtonType::TOGGLE;
    return create<GraphicButton>(normal, over, down, 0, 0, "", buttonType, ButtonAlignment::LEFT_TOP);
}

void ExtensionControl::_destoryUI() {
    UIObject::_destoryUI();
    // Null for types other than "menu".
    if (_menu) _menu->finalize();
    if (_icon) _icon->finalize();
}
