#pragma once

#include "framework/core/IObject.h"

#include <memory>
#include <string>

class GraphicButton;
class IExtensionMenu;

// What a slot shows of an extension. The control itself is never on
// screen; its icon and menu are, in the slot.
class IExtensionControl : public virtual IObject {
public:
    // The slot sets its `activited`, which shows it pressed.
    virtual std::shared_ptr<GraphicButton> icon() const = 0;
    // None unless the type is "menu".
    virtual std::shared_ptr<IExtensionMenu> menu() const = 0;
    // An ExtensionControlType value.
    virtual const std::string& type() const = 0;
};
