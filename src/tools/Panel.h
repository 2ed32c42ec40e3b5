#pragma once

#include "framework/display/Menu.h"

#include <memory>
#include <string>

class ExpandButton;

// The base of the toolbar's button strips: a bar of 40 by 40 px buttons in
// the theme style "toolbar.panel". It draws nothing of its own.
class Panel : public Menu {
public:
    // The gap the paging and navigation panels leave between their buttons.
    static constexpr double SPAN = 1;

    Panel();
    ~Panel() override;

    // Adds a new expand button of these arguments to the panel.
    std::shared_ptr<ExpandButton> addExpandButton(const std::string& id, const std::string& command = "",
                                                  const std::string& type = "");

protected:
    void _draw() override;
};
