#include "contentDisplay/MultitouchTool.h"

#include "app/commander.h"
#include "app/globalEventDispatcher.h"
#include "contentDisplay/ContentContainer.h"
#include "contentDisplay/MultitouchControl.h"
#include "contentDisplay/MultitouchControlEvent.h"
#include "framework/application/FlowStep.h"
#include "framework/events/Commands.h"
#include "framework/events/ContentWindowEvent.h"
#include "framework/events/FlowEvent.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const ENGINE_KEY = "zoomEngine";

bool finiteRect(const rt::Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

} // namespace

MultitouchTool::MultitouchTool(std::shared_ptr<ContentContainer> target, std::weak_ptr<ToolManager> manager)
    : LayerTool(std::move(target), std::move(manager)) {}

void MultitouchTool::_configUI() {
    LayerTool::_configUI();
    // The engine starts off, like the tool.
    _control = std::make_shared<MultitouchControl>(_target, self());
}

void MultitouchTool::_configListeners() {
    LayerTool::_configListeners();
    std::weak_ptr<rt::DisplayObject> weak = self();
    auto forward = [weak](rt::Event& e) {
        auto tool = weak.lock();
        if (!tool) return;
        if (e.type() == ContentWindowEvent::CHANGE_POSITION)
            tool->dispatchEvent(ContentWindowEvent(ContentWindowEvent::CHANGE_POSITION));
        else tool->dispatchEvent(rt::Event(e.type()));
    };
    auto bind = [weak](void (MultitouchTool::*handler)(rt::Event&)) {
        return [weak, handler](rt::Event& e) {
            if (auto tool = weak.lock()) (static_cast<MultitouchTool*>(tool.get())->*handler)(e);
        };
    };
    const rt::ListenerId id{this, ENGINE_KEY};
    _control->addWeakEventListener(ContentWindowEvent::CHANGE_POSITION, id, weak, forward);
    _control->addWeakEventListener(MultitouchControl::COMPLETE, id, weak, forward);
    _control->addWeakEventListener(MultitouchControlEvent::FLIP, id, weak, bind(&MultitouchTool::handlerFlip));
    _control->addWeakEventListener(MultitouchControl::CLOSE, id, weak, bind(&MultitouchTool::handlerClose));
}

void MultitouchTool::_clearListeners() {
    LayerTool::_clearListeners();
    if (_control) _control->removeListenersOf(this);
}

void MultitouchTool::_destoryUI() {
    if (_control) _control->finalize();
    _control.reset();
    LayerTool::_destoryUI();
}

void MultitouchTool::setEnabled(bool on) {
    if (on == enabled()) return;
    if (!on && _control) _control->stop();
    LayerTool::setEnabled(on);
    if (_control) _control->setEnabled(on);
}

void MultitouchTool::handlerFlip(rt::Event& event) {
    auto* flip = event.as<MultitouchControlEvent>();
    const bool left = flip && flip->direction == MultitouchControlEvent::LEFT;
    commander::dispatchCommand(left ? Commands::FLIP_TO_LEFT : Commands::FLIP_TO_RIGHT, CommandState::EXECUTE, true);
}

void MultitouchTool::handlerClose(rt::Event&) {
    if (globalEventDispatcher::stage())
        globalEventDispatcher::dispatchEvent(FlowEvent(FlowEvent::GOTO, std::string(FlowStep::BOOKSHELF)));
}

// --- Zoom ---

double MultitouchTool::zoom() const { return _control ? _control->scale() : 1; }

void MultitouchTool::setZoom(double zoom) {
    if (!_control || !std::isfinite(zoom) || !(zoom > 0)) return;
    const double ratio = zoom / this->zoom();
    const rt::Point origin = _control->restingPosition();
    _control->scaleTo(zoom);
    // The window's centre keeps its content point; the clamps have the last word.
    const rt::Rect& viewport = _control->bounds();
    _control->focusTo(viewport.left() - origin.x * ratio, viewport.top() - origin.y * ratio, true);
}

double MultitouchTool::minZoom() const { return _control ? _control->minScale() : 1; }

void MultitouchTool::setMinZoom(double zoom) {
    if (!_control) return;
    _control->setMinScale(zoom);
    if (this->zoom() == zoom) restore();
    _presetZoom = std::max(zoom, _presetZoom);
}

double MultitouchTool::maxZoom() const { return _control ? _control->maxZoom() : 1; }

void MultitouchTool::setMaxZoom(double zoom) {
    if (_control) _control->setMaxZoom(zoom);
}

bool MultitouchTool::isPresetZoom() const { return zoom() != minZoom(); }

void MultitouchTool::setIsPresetZoom(bool on) {
    if (on) setZoom(_presetZoom);
    else restore();
}

void MultitouchTool::stopMoveing() {
    if (_control) _control->stopMoveing();
}

double MultitouchTool::fitSizeZoom() const {
    auto container = std::dynamic_pointer_cast<ContentContainer>(_target);
    if (!container) return 1;
    const rt::Rect bounds = container->bounds();
    const double fit =
        std::min((_w - 2 * BORDER_SPACE) / bounds.width, (_h - 2 * BORDER_SPACE) / bounds.height);
    // No page size yet, or a window too small: the content at its own size.
    if (!std::isfinite(fit) || !(fit > 0)) return 1;
    return std::floor(fit * 10000 + 0.5) / 10000;
}

void MultitouchTool::setRestorePoint(double x, double y) {
    _restorePoint = {x, y};
    if (zoom() == minZoom()) restore();
}

void MultitouchTool::restore() {
    if (!_control) return;
    const double scale = minZoom();
    _control->scaleTo(scale);
    _control->focusTo(_restorePoint.x * scale, _restorePoint.y * scale, false);
}

void MultitouchTool::zoomByRectangle(const rt::Rect& rect, bool clamp) {
    if (!_control || !_target || !finiteRect(rect) || rect.isEmpty()) return;
    if (rect == _target->getBounds(_target.get())) return;
    const double scale = std::min(_w / rect.width, _h / rect.height);
    if (!std::isfinite(scale) || !(scale > 0)) return;
    _control->scaleTo(scale);
    if (clamp) _control->focusTo(rect.x * scale, rect.y * scale, true);
    else _control->focusTo(-(rect.x + rect.width / 2) * scale, -(rect.y + rect.height / 2) * scale, false);
}

void MultitouchTool::setSize(double width, double height) {
    LayerTool::setSize(width, height);
    if (_control) _control->setBounds({-width / 2, -height / 2, width, height});
}
