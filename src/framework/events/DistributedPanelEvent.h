#pragma once

#include "runtime/core/Event.h"

#include <string>

// What the toolbar's crumbs tell their panel about their handles, and the
// stage-wide notice that the crumbs have been lifted apart; no payload.
class DistributedPanelEvent : public rt::EventOf<DistributedPanelEvent> {
public:
    // A crumb's handle has been held for the long press.
    static constexpr const char* LONG_PRESS_HANDLE = "longPressHandle";
    // The pointer went up anywhere after a press on a crumb's handle.
    static constexpr const char* RELEASE_HANDLE = "releaseHandle";
    static constexpr const char* DRAG_DOWN_HANDLE = "dragDownHandle";
    static constexpr const char* DRAG_UP_HANDLE = "dragUpHandle";
    // The panel's grip was clicked.
    static constexpr const char* CLICK_HANDLE = "clickHandle";
    // Sent on the stage when a long press lifts a crumb.
    static constexpr const char* SPLIT_PANELS = "splitPanels";

    explicit DistributedPanelEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : EventOf(std::move(type), bubbles, cancelable) {}
};
