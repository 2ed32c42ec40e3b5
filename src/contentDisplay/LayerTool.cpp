/*
 * Keeps no flag of its own for being on: the sprite's two pointer-input flags hold that state
 * together.
 */
#include "contentDisplay/LayerTool.h"

#include "runtime/display/DisplayObject.h"

LayerTool::LayerTool(std::shared_ptr<rt::DisplayObject> target, std::weak_ptr<ToolManager> manager)
    : _target(std::move(target)), _manager(std::move(manager)) {
    LayerTool::setEnabled(false);
}

bool LayerTool::enabled() const { return rt::Sprite::mouseEnabled() && rt::Sprite::mouseChildren(); }

void LayerTool::setEnabled(bool on) {
    rt::Sprite::setMouseEnabled(on);
    rt::Sprite::setMouseChildren(on);
}

void LayerTool::_draw() {
    auto& g = graphics();
    g.clear();
    g.beginFill(0, 0);
    // A _w of 800 and _h of 600 span -400 to 400 and -300 to 300.
    g.drawRect(-_w / 2, -_h / 2, _w, _h);
    g.endFill();
}

void LayerTool::_destoryUI() {
    UIObject::_destoryUI();
    _target.reset();
    _manager.reset();
}
