#pragma once

#include "framework/display/IUIObject.h"

// A tool stacked with a window's content by its tool manager (zoom below
// the content, tour and bin above it).
class IWindowTool : public virtual IUIObject {
public:
    // -0.5 in single-page mode, 0 in double-page mode.
    virtual void setContentAlignOffset(double offset) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool on) = 0;
    // Switched on whenever the window's tools are.
    virtual bool autoEnable() const = 0;
    virtual bool occupy() const = 0;
};
