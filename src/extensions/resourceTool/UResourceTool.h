#pragma once

#include "framework/extensions/UExtension.h"

// The resource tool: a "paper" extension with a menu slot, so it never runs
// beside another paper extension.
class UResourceTool : public UExtension {
public:
    explicit UResourceTool(std::string dir);
    ~UResourceTool() override;

    std::string type() const override;

protected:
    std::shared_ptr<IExtensionControl> _createControl() override;
};
