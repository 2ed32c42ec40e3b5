#pragma once

#include "framework/display/GraphicButton.h"

#include <memory>

namespace rt { class Sprite; }

// A graphic button of a menu: under its graphics a rounded background of
// its logical size (the fill "bg" of "common.menu"'s "button", corners of
// its "ellipse"), shown only while the status is "down".
class MenuButton : public GraphicButton {
public:
    MenuButton(std::shared_ptr<rt::DisplayObject> normal, std::shared_ptr<rt::DisplayObject> over,
               std::shared_ptr<rt::DisplayObject> down, double w = 0, double h = 0, std::string command = "",
               std::string type = "", std::string alignment = ButtonAlignment::CENTER);

    void setStatus(const std::string& status) override;

protected:
    void _configUI() override;
    void _destoryUI() override;
    void _draw() override;

    std::shared_ptr<rt::Sprite> _bg;
};
