#pragma once

#include "framework/display/IControl.h"
#include "framework/theme/Style.h"

// A control that draws from a style of the theme.
class IUIObject : public virtual IControl {
public:
    virtual const Style& style() const = 0;
    // Redraws nothing by itself.
    virtual void setStyle(Style style) = 0;
};
