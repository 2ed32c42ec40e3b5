/*
 * Adds a background to the graphic button on a sprite of its own, so that a status change only
 * switches its visibility and needs no redraw.
 */
#include "framework/display/MenuButton.h"

#include "framework/display/ButtonStatus.h"
#include "framework/theme/StyleValue.h"
#include "runtime/display/Sprite.h"

MenuButton::MenuButton(std::shared_ptr<rt::DisplayObject> normal, std::shared_ptr<rt::DisplayObject> over,
                       std::shared_ptr<rt::DisplayObject> down, double w, double h, std::string command,
                       std::string type, std::string alignment)
    : GraphicButton(std::move(normal), std::move(over), std::move(down), w, h, std::move(command), std::move(type),
                    std::move(alignment)) {
    _style = themeStyle("common.menu").getStyle("button");
}

void MenuButton::_configUI() {
    _bg = std::make_shared<rt::Sprite>();
    _bg->setVisible(false);
    // Added before the base adds the graphics, so that it lies beneath them.
    addChild(_bg);
    GraphicButton::_configUI();
}

void MenuButton::_destoryUI() {
    GraphicButton::_destoryUI();
    if (_bg && _bg->parent() == this) removeChild(_bg);
    _bg.reset();
}

void MenuButton::setStatus(const std::string& status) {
    // Tested here as well, since the base's own return would not stop the line that touches the
    // background.
    if (finalized()) return;
    GraphicButton::setStatus(status);
    if (_bg) _bg->setVisible(status == ButtonStatus::DOWN);
}

void MenuButton::_draw() {
    GraphicButton::_draw();
    if (!_bg) return;
    const XMLFill bg = _style.getFillByID("bg");
    const double ellipse = StyleValue::drawable(StyleValue::real(bg.getAttribute("ellipse")));
    const bool centred = _align == ButtonAlignment::CENTER;
    auto& g = _bg->graphics();
    g.clear();
    bg.beginFill(g);
    // Covers the same area as the hit rectangle: centred, a 40 by 30 button starts at (-20, -15),
    // otherwise at the origin.
    g.drawRoundRect(centred ? -_w / 2 : 0, centred ? -_h / 2 : 0, _w, _h, ellipse, ellipse);
    g.endFill();
}
