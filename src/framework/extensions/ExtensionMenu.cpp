/*
 * Makes the buttons of extension menus from three compiled-in graphics per id, which
 * createMenuButton looks up through _getBitmapByID.
 */
#include "framework/extensions/ExtensionMenu.h"

#include "framework/core/create.h"
#include "framework/display/MenuButton.h"
#include "framework/extensions/builtInBitmap.h"
#include "framework/utils/className.h"
#include "runtime/display/Bitmap.h"

ExtensionMenu::ExtensionMenu() : Menu(40, 40, themeStyle("extension.menu")) {}

ExtensionMenu::~ExtensionMenu() = default;

std::shared_ptr<MenuButton> ExtensionMenu::createMenuButton(const std::string& id, const std::string& command,
                                                            const std::string& type, const std::string&) {
    // The id "pen" asks for "button_normal_pen", "button_over_pen" and "button_down_pen".
    return create<MenuButton>(_getBitmapByID("button_normal_" + id), _getBitmapByID("button_over_" + id),
                              _getBitmapByID("button_down_" + id), 0, 0, command, type);
}

std::shared_ptr<rt::Bitmap> ExtensionMenu::_getBitmapByID(const std::string& id) const {
    // typeid(*this) names the most derived menu, so the log entry points at the subclass.
    return builtInBitmap(id, CodeLocation(className(typeid(*this)), "getBitmapByID"));
}

void ExtensionMenu::_draw() { graphics().clear(); }
