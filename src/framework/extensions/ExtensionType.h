#pragma once

// Whether an extension may run beside others.
class ExtensionType {
public:
    ExtensionType() = delete;

    // Works on the pages: two of this type never run at once.
    static constexpr const char* PAPER = "paper";
    // Runs beside anything; the default.
    static constexpr const char* COMPATIBLE = "compatible";
    // Gets no toolbar slot and runs only when code calls it.
    static constexpr const char* WIDGET = "widget";
};
