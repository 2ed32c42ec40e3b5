#pragma once

#include "framework/display/ButtonAlignment.h"

#include <memory>
#include <string>

class GraphicButton;

// A graphic button of the session theme's graphics for id in the three
// states ("button_" + status + "_" + id), at their natural size. A graphic
// the theme lacks is none.
std::shared_ptr<GraphicButton> themeGraphicButton(const std::string& id, const std::string& command = "",
                                                  const std::string& type = "",
                                                  const std::string& align = ButtonAlignment::CENTER);
