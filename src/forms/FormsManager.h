#pragma once

#include "framework/forms/IFormsManager.h"

// The session's forms manager; it holds no forms yet. It is replaced, not
// finalised, when the login session ends.
class FormsManager final : public IFormsManager {
public:
    void finalize() override {}
};
