#pragma once

#include "framework/forms/IFormsManager.h"

// The session's forms manager: shows top-level bubbles on the dialog layer.
// It has no state; it is replaced, not finalised, when the login session
// ends.
class FormsManager final : public IFormsManager {
public:
    // Forms are not kept here.
    bool registerForm(const std::shared_ptr<IForm>& form) override;
    void showBubble(const std::shared_ptr<IBubbleForm>& bubble, double x, double y) override;
    void hideBubble(const std::shared_ptr<IBubbleForm>& bubble) override;
    void finalize() override {}
};
