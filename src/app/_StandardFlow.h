#pragma once

#include "framework/core/IObject.h"

// The application flow, so far only what start-up needs of it: `run` once
// the reading screen is built. The walk through the publish settings' steps
// comes later.
class _StandardFlow : public IObject {
public:
    void run();
    bool running() const { return running_; }
    void finalize() override;

private:
    bool running_ = false;
};
