#pragma once

#include "runtime/display/DisplayObject.h"

namespace rt {

// A display object that can be the target of pointer, touch and key events.
class InteractiveObject : public DisplayObject {
public:
    bool isInteractive() const override { return true; }

    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    bool tabEnabled() const { return tabEnabled_; }
    void setTabEnabled(bool v) { tabEnabled_ = v; }
    int tabIndex() const { return tabIndex_; }
    void setTabIndex(int i) { tabIndex_ = i; }
    // Whether a press may give this object the stage focus (text fields do).
    virtual bool takesFocusOnPress() const { return false; }

private:
    bool mouseEnabled_ = true;
    bool tabEnabled_ = false;
    int tabIndex_ = -1;
};

} // namespace rt
