/*
 * Builds a 40 by 40 menu bar whose expand buttons become its children as they are made, and whose
 * draw pass only clears the graphics.
 */
#include "tools/Panel.h"

#include "display/ExpandButton.h"
#include "framework/core/create.h"

Panel::Panel() : Menu(40, 40, themeStyle("toolbar.panel")) {}

Panel::~Panel() = default;

std::shared_ptr<ExpandButton> Panel::addExpandButton(const std::string& id, const std::string& command,
                                                     const std::string& type) {
    auto button = create<ExpandButton>(id, command, type);
    addChild(button);
    return button;
}

void Panel::_draw() { graphics().clear(); }
