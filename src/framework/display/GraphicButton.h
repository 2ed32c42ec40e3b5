#pragma once

#include "framework/display/ButtonAlignment.h"
#include "framework/display/CommandButton.h"

#include <memory>
#include <string>

namespace rt { class DisplayObject; }

// A command button that shows one of three graphics by state: normal at
// rest, over under the pointer or after a release, down while pressed or
// switched on. One object may serve as both over and down. A graphic given
// as none (the theme lacks it) shows nothing in its state; the hit area
// keeps the button's logical size all the same. The button takes every
// pointer event over its children itself.
class GraphicButton : public CommandButton {
public:
    // Without a size (0 by 0) the button takes the natural size of its
    // normal graphic (or, lacking it, of its over or down graphic).
    GraphicButton(std::shared_ptr<rt::DisplayObject> normal, std::shared_ptr<rt::DisplayObject> over,
                  std::shared_ptr<rt::DisplayObject> down, double w = 0, double h = 0, std::string command = "",
                  std::string type = "", std::string alignment = ButtonAlignment::CENTER);

    const std::string& align() const { return _align; }
    // Places the graphics anew at once.
    void setAlign(std::string alignment);

    // "normal", "over" or "down" shows only that state's graphic; any other
    // value changes nothing.
    virtual void setStatus(const std::string& status);
    // Shows "down" for true and "normal" for false, changed or not.
    void setActivited(bool value) override;

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _afterConfig() override;
    void _destoryUI() override;
    void _arrange() override;
    // The hit rectangle: a transparent fill over the logical size.
    void _draw() override;

    std::shared_ptr<rt::DisplayObject> _grapNormal;
    std::shared_ptr<rt::DisplayObject> _grapOver;
    std::shared_ptr<rt::DisplayObject> _grapDown;
    std::string _align;

private:
    void handlerPointer(rt::Event& event);
    // The graphic whose natural size places and sizes the others.
    const std::shared_ptr<rt::DisplayObject>& _sizing() const;

    double _givenW;
    double _givenH;
};
