#pragma once

// The toolbar's states, each with its own height on the reading screen.
class FeaturePanelStatus {
public:
    FeaturePanelStatus() = delete;

    static constexpr const char* NORMAL = "normal";
    static constexpr const char* CLOSED = "closed";
    static constexpr const char* ALL_EXTENSIONS = "allExtensions";
};
