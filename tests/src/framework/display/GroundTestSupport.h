#pragma once

// The controls' session with the stage layers in place, for controls that
// read the frame rate or show themselves on the dialog layer.

#include "UiTestSupport.h"

#include "app/ground.h"

namespace ui_test {

struct GroundSession : UiSession {
    GroundSession() { ground::init(driver.stagePtr()); }
    ~GroundSession() { ground::finalize(); }
};

} // namespace ui_test
