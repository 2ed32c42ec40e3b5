#pragma once

// The edge of the reading screen the toolbar stands on; panels anchored to
// it grow away from it.
class FeaturePanelAlignment {
public:
    FeaturePanelAlignment() = delete;

    static constexpr const char* TOP = "top";
    static constexpr const char* BOTTOM = "bottom";
};
