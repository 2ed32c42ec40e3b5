/*
 * Puts the drawing tool among the paper extensions and hands the base its control, built with
 * create() so that its hooks run.
 */
#include "extensions/drawingTool/UDrawingTool.h"

#include "extensions/drawingTool/DrawingControl.h"
#include "framework/core/create.h"
#include "framework/extensions/ExtensionType.h"

UDrawingTool::UDrawingTool(std::string dir) : UExtension(std::move(dir)) {}

UDrawingTool::~UDrawingTool() = default;

std::string UDrawingTool::type() const { return ExtensionType::PAPER; }

std::shared_ptr<IExtensionControl> UDrawingTool::_createControl() { return create<DrawingControl>(); }
