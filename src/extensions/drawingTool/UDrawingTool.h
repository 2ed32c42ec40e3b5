#pragma once

#include "framework/extensions/UExtension.h"

// The drawing tool: a "paper" extension with a menu slot, so it never runs
// beside another paper extension.
class UDrawingTool : public UExtension {
public:
    explicit UDrawingTool(std::string dir);
    ~UDrawingTool() override;

    std::string type() const override;

protected:
    std::shared_ptr<IExtensionControl> _createControl() override;
};
