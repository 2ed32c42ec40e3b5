/*
 * Gives button bars their shared parts: the style, theme buttons, release of buttons and separator
 * lines. The lines are read from the style in _afterConfig, so separators can be drawn with them
 * only after that.
 */
#include "framework/display/Menu.h"

#include "framework/display/GraphicButton.h"
#include "framework/display/MenuButton.h"
#include "framework/display/themeGraphicButton.h"

Menu::Menu(double btnW, double btnH, std::optional<Style> menuStyle)
    : UIObject(menuStyle ? std::move(*menuStyle) : themeStyle("common.menu")), _buttonWidth(btnW), _buttonHeight(btnH) {}

void Menu::_afterConfig() {
    UIObject::_afterConfig();
    const Style separator = _style.getStyle("separator");
    _leftLine = separator.getLineByID("left");
    _rightLine = separator.getLineByID("right");
}

std::shared_ptr<GraphicButton> Menu::createGraphicButton(const std::string& id, const std::string& command,
                                                         const std::string& type, const std::string& align) const {
    return themeGraphicButton(id, command, type, align);
}

std::shared_ptr<MenuButton> Menu::createMenuButton(const std::string&, const std::string&, const std::string&,
                                                   const std::string&) {
    return nullptr;
}

void Menu::removeButton(const std::shared_ptr<UIObject>& button) {
    if (!button || button->parent() != this) return;
    // Kept alive through its release even when the bar held the last reference.
    auto keep = button;
    button->finalize();
    // Asked again because the release may already have taken the button off the bar.
    if (button->parent() == this) removeChild(button);
}

void Menu::_drawSeparator(double nx, double span) { _drawSeparator(graphics(), nx, span); }

// With nx 100, span 4 and a bar 40 high, the lines run from y 4 to 36 at x 99 and x 100. Nothing
// is cleared here, so a caller that redraws clears the surface first.
void Menu::_drawSeparator(rt::Graphics& g, double nx, double span) const {
    _leftLine.lineStyle(g);
    g.moveTo(nx - 1, span);
    g.lineTo(nx - 1, _h - span);
    _rightLine.lineStyle(g);
    g.moveTo(nx, span);
    g.lineTo(nx, _h - span);
}
