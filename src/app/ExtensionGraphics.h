#pragma once

#include <QImage>

#include <string>
#include <vector>

namespace rt { class GraphicsLibrary; }

// The toolbar icons of the built-in extensions: "icon_" + state + "_" + id
// for the states "normal", "over" and "down" and the ids "audioPlayer",
// "drawingTool" and "resourceTool", 50 by 50: a light glyph on nothing at
// rest, on a soft plate under the pointer and on a deeper, lit plate while
// pressed or running.
class ExtensionGraphics {
public:
    static constexpr int ICON_SIZE = 50;

    ExtensionGraphics() = delete;

    // Each picture is drawn on its first lookup; every lookup gets its own
    // copy of the pixels.
    static void registerAll(rt::GraphicsLibrary& library);
    // The names registerAll registers.
    static std::vector<std::string> names();

    // An empty picture for an unknown id or state.
    static QImage drawIcon(const std::string& id, const std::string& state);
};
