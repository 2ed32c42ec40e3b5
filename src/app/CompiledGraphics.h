#pragma once

// Puts the application's own pictures into the runtime's library of
// compiled-in graphics. Safe to call more than once.
class CompiledGraphics {
public:
    CompiledGraphics() = delete;
    static void registerAll();
};
