#pragma once

#include "framework/display/IWindowTool.h"
#include "framework/display/UIObject.h"

#include <memory>

class ToolManager;

namespace rt {
class DisplayObject;
}

// The base of the window tools: a layer of the window's size centred on the
// window, whose invisible rectangle is its hit area (the zoom tool's is the
// window's viewport). A tool is on while it and its children take pointer
// input; a new tool starts off.
class LayerTool : public UIObject, public IWindowTool {
public:
    static constexpr double BORDER_SPACE = 1;

    LayerTool(std::shared_ptr<rt::DisplayObject> target, std::weak_ptr<ToolManager> manager);

    void setContentAlignOffset(double offset) override { _contentAlignOffset = offset; }
    double contentAlignOffset() const { return _contentAlignOffset; }
    bool enabled() const override;
    void setEnabled(bool on) override;
    bool autoEnable() const override { return false; }
    bool occupy() const override { return _occupy; }

    // The content container the tool works on.
    const std::shared_ptr<rt::DisplayObject>& target() const { return _target; }

protected:
    void _draw() override;
    void _destoryUI() override;

    bool _occupy = false;
    std::shared_ptr<rt::DisplayObject> _target;
    std::weak_ptr<ToolManager> _manager;
    double _contentAlignOffset = 0;
};
