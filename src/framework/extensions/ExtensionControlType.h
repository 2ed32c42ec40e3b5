#pragma once

// How an extension's icon acts in its toolbar slot.
class ExtensionControlType {
public:
    ExtensionControlType() = delete;

    // A click runs, a second click closes.
    static constexpr const char* TOGGLE = "toggle";
    // Every click runs; the icon never stays pressed.
    static constexpr const char* BUTTON = "button";
    // A click opens the slot with the menu beside the icon.
    static constexpr const char* MENU = "menu";
};
