#pragma once

#include "framework/display/IUIObject.h"

// A layer laid over the pages of a content window ("resource", "drawing").
// The window names, places, sizes, renders and releases it and tells it the
// page mode; only the layer's owner switches it on and off.
class IPaperLayer : public virtual IUIObject {
public:
    virtual void setEnabled(bool on) = 0;
    virtual bool enabled() const = 0;
    // 1 single page, 2 double page.
    virtual void setBlockSize(int size) = 0;
};
