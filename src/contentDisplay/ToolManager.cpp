/*
 * Stacks a window's content container with its tools and passes size, alignment offset and on/off
 * state to them. The _tools list drives those broadcasts, while lookups by name search the display
 * children, so addTool registers a tool in both. The content and the zoom tool are put in by
 * _configUI, and the zoom queries rest on that tool.
 */
#include "contentDisplay/ToolManager.h"

#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "app/numberedMessage.h"
#include "contentDisplay/ContentContainer.h"
#include "contentDisplay/MultitouchTool.h"
#include "framework/core/create.h"
#include "framework/logging/Level.h"

ToolManager::ToolManager(std::shared_ptr<ContentContainer> content, std::weak_ptr<IContentWindow> window)
    : LayerTool(std::move(content), {}), _window(std::move(window)) {
    // Off itself, its children on: the tools stay off until a reset.
    rt::Sprite::setMouseChildren(true);
}

void ToolManager::_configUI() {
    LayerTool::_configUI();
    // The content goes in first, so that addTool with atBottom then slips the zoom tool in at
    // index 0, beneath it.
    if (_target) addChild(_target);
    auto self = std::static_pointer_cast<ToolManager>(rt::Sprite::self());
    _zoomTool = create<MultitouchTool>(std::dynamic_pointer_cast<ContentContainer>(_target), self);
    addTool(_zoomTool, "zoom", true);
}

// Answers 1 while there is no zoom tool, that is before _configUI and after _destoryUI.
double ToolManager::minZoom() const { return _zoomTool ? _zoomTool->fitSizeZoom() : 1; }

// The mouse-children flag is the only record of the state. The constructor sets it, so this
// answers true even before the first reset has switched a tool on.
bool ToolManager::enabled() const { return rt::Sprite::mouseChildren(); }

void ToolManager::setEnabled(bool on) {
    rt::Sprite::setMouseEnabled(on);
    rt::Sprite::setMouseChildren(on);
    if (on) reset();
    else doNone();
}

void ToolManager::setContentAlignOffset(double offset) {
    LayerTool::setContentAlignOffset(offset);
    for (const auto& tool : _tools) tool->setContentAlignOffset(offset);
}

void ToolManager::doNone() {
    // Loops over a copy, so a tool that changes _tools while being switched does not break the
    // iteration; reset does the same.
    for (const auto& tool : std::vector(_tools)) tool->setEnabled(false);
}

void ToolManager::reset() {
    for (const auto& tool : std::vector(_tools))
        if (tool->autoEnable()) tool->setEnabled(true);
}

void ToolManager::addTool(const std::shared_ptr<IWindowTool>& tool, const std::string& name, bool atBottom) {
    auto object = tool ? tool->displayObject() : nullptr;
    if (!object) {
        if (logger)
            logger->log(numberedMessage("10043", Level::WARNING, CodeLocation("ToolManager", "addTool"), std::nullopt,
                                        {"none", "DisplayObject"}));
        return;
    }
    tool->setName(name);
    if (atBottom) addChildAt(object, 0);
    else addChild(object);
    _tools.push_back(tool);
    // A late tool catches up with the size and offset the others already have. It is not switched
    // on here: that waits for reset or selectTool.
    tool->setSize(_w, _h);
    tool->setContentAlignOffset(_contentAlignOffset);
}

std::shared_ptr<IWindowTool> ToolManager::getTool(const std::string& name) const {
    for (const auto& child : children())
        if (child->name() == name)
            if (auto tool = std::dynamic_pointer_cast<IWindowTool>(child)) return tool;
    return nullptr;
}

// Looks only at the first child of that name, whereas getTool goes on past children that are not
// window tools. The functionName puts the public caller in the warning.
std::shared_ptr<LayerTool> ToolManager::layerTool(const std::string& name, const char* functionName) const {
    if (auto child = getChildByName(name))
        if (auto tool = std::dynamic_pointer_cast<LayerTool>(child)) return tool;
    if (logger)
        logger->log(
            numberedMessage("10042", Level::WARNING, CodeLocation("ToolManager", functionName), std::nullopt, {name}));
    return nullptr;
}

void ToolManager::selectTool(const std::string& name) {
    if (auto tool = layerTool(name, "selectTool")) tool->setEnabled(true);
}

void ToolManager::deselectTool(const std::string& name) {
    if (auto tool = layerTool(name, "deselectTool")) tool->setEnabled(false);
}

void ToolManager::setSize(double width, double height) {
    for (const auto& tool : _tools) tool->setSize(width, height);
    LayerTool::setSize(width, height);
}

void ToolManager::calcBounds() {
    if (!_zoomTool) return;
    // The fit zoom is read at the moment of the call; setSize does not repeat it.
    _zoomTool->setMinZoom(_zoomTool->fitSizeZoom());
    _zoomTool->setMaxZoom(1);
}

void ToolManager::_destoryUI() {
    LayerTool::_destoryUI();
    // Goes from the last child down, since each removal shifts the indexes above it.
    for (int i = numChildren() - 1; i >= 0; --i) removeChildAt(i);
    if (_zoomTool) _zoomTool->finalize();
    _zoomTool.reset();
    _tools.clear();
    _window.reset();
}
