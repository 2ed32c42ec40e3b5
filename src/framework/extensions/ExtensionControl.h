#pragma once

#include "framework/display/UIObject.h"
#include "framework/extensions/IExtensionControl.h"

#include <memory>
#include <string>

struct CreateAccess;

// The base of the extensions' controls. Made with create<T>(type): the icon
// is built first (_createIcon), then, for a "menu" control only, the menu
// (_createMenu), both before _configUI. A subclass that sizes its menu does
// so in _afterConfig. Never placed on screen itself.
class ExtensionControl : public UIObject, public virtual IExtensionControl {
public:
    // The hooks of the controls start here (see create.h).
    using PartsBase = ExtensionControl;

    explicit ExtensionControl(std::string type);
    ~ExtensionControl() override;

    std::shared_ptr<GraphicButton> icon() const override { return _icon; }
    std::shared_ptr<IExtensionMenu> menu() const override { return _menu; }
    const std::string& type() const override { return _type; }

protected:
    friend struct CreateAccess;

    // The base: the compiled-in "icon_normal", "icon_over" and "icon_down".
    virtual std::shared_ptr<GraphicButton> _createIcon();
    // None in the base.
    virtual std::shared_ptr<IExtensionMenu> _createMenu() { return nullptr; }
    // A button of the compiled-in "icon_normal" + suffix, "icon_over" +
    // suffix and "icon_down" + suffix at the normal graphic's size, without
    // command, "common" for a "button" control and "toggle" otherwise,
    // aligned "leftTop". A graphic missing is logged (10038) and left out.
    std::shared_ptr<GraphicButton> _iconOf(const std::string& suffix) const;
    // Releases the icon and the menu.
    void _destoryUI() override;
    void _draw() override {}

    std::shared_ptr<GraphicButton> _icon;
    std::shared_ptr<IExtensionMenu> _menu;
    std::string _type;

private:
    void _createParts();
};
