#pragma once

#include "runtime/net/Request.h"

// The reading screen's pop-up web view. Until media opening arrives it
// shows nothing: addresses given to it are dropped.
class PopupView {
public:
    void load(const rt::Request&) {}
};
