/*
 * Reports the paper type for the resource tool and supplies its control, whose construction hooks
 * have run by the time it is returned.
 */
#include "extensions/resourceTool/UResourceTool.h"

#include "extensions/resourceTool/ResourceControl.h"
#include "framework/core/create.h"
#include "framework/extensions/ExtensionType.h"

UResourceTool::UResourceTool(std::string dir) : UExtension(std::move(dir)) {}

UResourceTool::~UResourceTool() = default;

std::string UResourceTool::type() const { return ExtensionType::PAPER; }

std::shared_ptr<IExtensionControl> UResourceTool::_createControl() { return create<ResourceControl>(); }
