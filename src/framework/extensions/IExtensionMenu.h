#pragma once

#include "framework/display/IUIObject.h"

// The menu an extension shows beside its icon while its slot is open. The
// slot sets its position, size and visibility. A menu sends
// ExtensionEvent "expand" to ask that its slot be opened.
class IExtensionMenu : public virtual IUIObject {
public:
    // The slot or its menu moved: bubbles and fields of the menu follow.
    virtual void updatePosition() = 0;
    // The slot is being dragged: what the menu shows outside itself goes.
    virtual void hideSubMenu() = 0;
    // The drag ended.
    virtual void showSubMenu() = 0;
};
