#pragma once

// Puts the application's own pictures into the runtime's library of
// compiled-in graphics. Safe to call more than once.
namespace rt { class GraphicsLibrary; }

class CompiledGraphics {
public:
    CompiledGraphics() = delete;
    static void registerAll();
    // The same pictures into another library (a test's own).
    static void registerInto(rt::GraphicsLibrary& library);
};
