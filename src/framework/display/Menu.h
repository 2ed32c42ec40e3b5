#pragma once

#include "framework/display/ButtonAlignment.h"
#include "framework/display/UIObject.h"
#include "framework/theme/XMLLine.h"

#include <memory>
#include <optional>
#include <string>

class GraphicButton;
class MenuButton;

// The base of every bar of buttons (the toolbar's panels, the extension
// menus): it holds the bar's style and button size, builds graphic buttons
// from the theme, releases buttons and draws the two-line separators
// between groups. Where the buttons go and how the bar looks is each
// subclass's own _arrange and _draw.
class Menu : public UIObject {
public:
    // Without a style the bar takes "common.menu".
    explicit Menu(double btnW = 40, double btnH = 40, std::optional<Style> menuStyle = std::nullopt);

    // A button of the theme graphics for id in the three states, at their
    // natural size. The caller adds it.
    std::shared_ptr<GraphicButton> createGraphicButton(const std::string& id, const std::string& command = "",
                                                       const std::string& type = "",
                                                       const std::string& align = ButtonAlignment::CENTER) const;
    // For subclasses that build menu buttons; the base builds none.
    virtual std::shared_ptr<MenuButton> createMenuButton(const std::string& id, const std::string& command = "",
                                                         const std::string& type = "",
                                                         const std::string& align = ButtonAlignment::CENTER);
    // Releases the button and takes it off the bar when it is one of the
    // bar's children; any other control is left alone.
    void removeButton(const std::shared_ptr<UIObject>& button);

protected:
    void _afterConfig() override;
    // Two vertical lines from span to height − span, "left" at nx − 1 and
    // "right" at nx, over what the surface already holds.
    void _drawSeparator(double nx, double span = 4);
    // The same lines, the bar's height, into another surface (a child that
    // holds them apart from the bar's own drawing).
    void _drawSeparator(rt::Graphics& g, double nx, double span = 4) const;

    double _buttonWidth;
    double _buttonHeight;
    XMLLine _leftLine;
    XMLLine _rightLine;
};
