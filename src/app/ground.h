#pragma once

#include "runtime/display/DisplayObject.h"

#include <memory>

class IThemeManager;

namespace rt {
class Sprite;
class Stage;
} // namespace rt

// The stage split into three layers: the interface layer at the bottom
// (screens, with the theme's background drawn under them), the system layer
// above it (the debug console) and the dialog layer on top (bubbles). The
// layers take no pointer input themselves; their children do. Also tells the
// stage size, the pointer and the frame rates to code that holds no display
// object. Used before init or after finalize it raises ProgrammingError.
class ground {
public:
    // The frame rate the per-frame motion constants are written for.
    static constexpr unsigned LOGICAL_FRAME_RATE = 60;

    ground() = delete;

    // Puts the interface layer beneath everything already on the stage and
    // the system and dialog layers on top. Layers of an earlier init that
    // was not finalised are taken away first.
    static void init(const std::shared_ptr<rt::Stage>& stage);
    // Where the background comes from, given once the session's theme
    // manager exists (after init; finalize forgets it). Held weakly; nothing
    // is drawn until it holds a loaded theme.
    static void setThemeManager(std::weak_ptr<const IThemeManager> themes);
    // Stops painting, takes the layers off the stage and forgets them and
    // the stage. Safe to call again.
    static void finalize();
    static bool inited();

    static std::shared_ptr<rt::Stage> stage();
    static int stageWidth();
    static int stageHeight();
    static double frameRate();
    static unsigned logicalFrameRate() { return LOGICAL_FRAME_RATE; }
    static double mouseX();
    static double mouseY();

    // Interface layer.
    static rt::DisplayObjectPtr addChild(rt::DisplayObjectPtr child);
    static rt::DisplayObjectPtr addChildAt(rt::DisplayObjectPtr child, int index);
    static rt::DisplayObjectPtr removeChild(const rt::DisplayObjectPtr& child);
    static rt::DisplayObjectPtr removeChildAt(int index);
    static rt::DisplayObjectPtr getChildAt(int index);
    // True when the object lies anywhere inside the layer.
    static bool contains(const rt::DisplayObjectPtr& child);

    // System layer.
    static rt::DisplayObjectPtr addSystemChild(rt::DisplayObjectPtr child);

    // Dialog layer.
    static rt::DisplayObjectPtr addDialogChild(rt::DisplayObjectPtr child);
    static rt::DisplayObjectPtr removeDialogChild(const rt::DisplayObjectPtr& child);
    static bool containsDialog(const rt::DisplayObjectPtr& child);

    // The layers' display names, to find them on the stage.
    static constexpr const char* INTERFACE_LAYER = "interfaceLayer";
    static constexpr const char* SYSTEM_LAYER = "systemLayer";
    static constexpr const char* DIALOG_LAYER = "dialogLayer";
};
