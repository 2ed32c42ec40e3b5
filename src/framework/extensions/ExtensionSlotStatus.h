#pragma once

// Where a menu slot is between closed and open.
class ExtensionSlotStatus {
public:
    ExtensionSlotStatus() = delete;

    // At its normal width, the menu hidden.
    static constexpr const char* CLOSED = "closed";
    // Moving its icon back, the menu hidden.
    static constexpr const char* CLOSING = "closing";
    // Open, the menu shown.
    static constexpr const char* EXPANDED = "expanded";
    // Moving its icon to the left edge, the menu shown.
    static constexpr const char* EXPANDING = "expanding";
    // Defined; no slot takes it.
    static constexpr const char* SELECTED = "selected";
};
