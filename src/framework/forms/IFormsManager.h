#pragma once

#include "framework/core/IObject.h"

#include <memory>

class IBubbleForm;
class IForm;

// Puts top-level bubbles onto the stage's dialog layer and takes them off.
// It keeps no list of what it shows.
class IFormsManager : public IObject {
public:
    virtual bool registerForm(const std::shared_ptr<IForm>& form) = 0;
    // Places the bubble at (x, y), draws it at once and puts it on top.
    virtual void showBubble(const std::shared_ptr<IBubbleForm>& bubble, double x, double y) = 0;
    // Takes the bubble off when the layer holds it.
    virtual void hideBubble(const std::shared_ptr<IBubbleForm>& bubble) = 0;
};
