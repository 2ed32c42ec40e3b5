#pragma once

// The icon size of the toolbar's slots.
class ExtensionIconSize {
public:
    ExtensionIconSize() = delete;

    // What an open menu slot reserves for its icon.
    static constexpr double WIDTH = 50;
    // Read by nothing.
    static constexpr double HEIGHT = 50;
};
