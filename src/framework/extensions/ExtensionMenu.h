#pragma once

#include "framework/display/Menu.h"
#include "framework/extensions/IExtensionMenu.h"

#include <memory>
#include <string>

namespace rt { class Bitmap; }

// The base of the extensions' menus: a bar of the theme style
// "extension.menu" whose buttons come from the compiled-in graphics. It
// draws nothing itself: the slot draws the open background behind it.
class ExtensionMenu : public Menu, public virtual IExtensionMenu {
public:
    // The gap the extension menus leave between and around their buttons.
    static constexpr double BUTTON_SPAN = 4;

    ExtensionMenu();
    ~ExtensionMenu() override;

    void updatePosition() override {}
    void hideSubMenu() override {}
    void showSubMenu() override {}

    // A centred menu button of "button_normal_" + id, "button_over_" + id
    // and "button_down_" + id at the normal graphic's size; align is not
    // used. A state whose graphic is missing shows nothing.
    std::shared_ptr<MenuButton> createMenuButton(const std::string& id, const std::string& command = "",
                                                 const std::string& type = "",
                                                 const std::string& align = ButtonAlignment::CENTER) override;

protected:
    // The compiled-in graphic of that name, or none after logging 10038
    // from the menu's class.
    std::shared_ptr<rt::Bitmap> _getBitmapByID(const std::string& id) const;
    void _draw() override;
};
