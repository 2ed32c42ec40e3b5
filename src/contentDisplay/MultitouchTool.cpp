/*
 * Scales and places the content container about its parent's origin, and keeps the minimum, preset
 * and restore values those moves use. setZoom, restore and zoomByRectangle set both scales first,
 * then hand the position to moveTo, which announces the result. The minimum zoom doubles as the
 * resting state: while the content stands at it, a new restore point moves the content at once.
 */
#include "contentDisplay/MultitouchTool.h"

#include "contentDisplay/ContentContainer.h"
#include "framework/events/ContentWindowEvent.h"

#include <algorithm>
#include <cmath>

MultitouchTool::MultitouchTool(std::shared_ptr<ContentContainer> target, std::weak_ptr<ToolManager> manager)
    : LayerTool(std::move(target), std::move(manager)) {}

std::shared_ptr<ContentContainer> MultitouchTool::content() const {
    return std::dynamic_pointer_cast<ContentContainer>(_target);
}

void MultitouchTool::setEnabled(bool on) {
    if (on == enabled()) return;
    LayerTool::setEnabled(on);
}

double MultitouchTool::zoom() const { return _target ? _target->scaleX() : 1; }

void MultitouchTool::setZoom(double zoom) {
    if (!_target || !std::isfinite(zoom) || zoom <= 0) return;
    // The offset grows with the scale, so the content point on the parent's origin stays there:
    // from 0.5 to 1, an x of -100 becomes -200.
    const double ratio = zoom / this->zoom();
    _target->setScaleX(zoom);
    _target->setScaleY(zoom);
    moveTo(_target->x() * ratio, _target->y() * ratio);
}

void MultitouchTool::setMinZoom(double zoom) {
    _minZoom = zoom;
    if (this->zoom() == zoom) restore();
    _presetZoom = std::max(zoom, _presetZoom);
}

// Any scale off the minimum counts, not just _presetZoom.
bool MultitouchTool::isPresetZoom() const { return zoom() != _minZoom; }

void MultitouchTool::setIsPresetZoom(bool on) {
    if (on) setZoom(_presetZoom);
    else restore();
}

double MultitouchTool::fitSizeZoom() const {
    auto container = content();
    if (!container) return 1;
    const rt::Rect bounds = container->bounds();
    const double fit = std::min((_w - 2 * BORDER_SPACE) / bounds.width, (_h - 2 * BORDER_SPACE) / bounds.height);
    if (!std::isfinite(fit) || fit <= 0) return 1;
    // Nearest step: 0.73456 gives 7346.1, floored to 7346, so 0.7346.
    return std::floor(fit * 10000 + 0.5) / 10000;
}

void MultitouchTool::setRestorePoint(double x, double y) {
    _restorePoint = {x, y};
    if (zoom() == _minZoom) restore();
}

void MultitouchTool::restore() {
    if (!_target) return;
    _target->setScaleX(_minZoom);
    _target->setScaleY(_minZoom);
    moveTo(_restorePoint.x * _minZoom, _restorePoint.y * _minZoom);
}

void MultitouchTool::zoomByRectangle(const rt::Rect& rect, bool) {
    if (!_target || !std::isfinite(rect.x) || !std::isfinite(rect.y) || rect.isEmpty() ||
        !std::isfinite(rect.width) || !std::isfinite(rect.height))
        return;
    if (rect == _target->getBounds(_target.get())) return;
    // In an 800 by 600 tool, a 400 by 200 rectangle at (100, 50) allows 2 and 3; 2 is taken, and
    // its centre (300, 150) lands on the origin with an offset of (-600, -300).
    const double scale = std::min(_w / rect.width, _h / rect.height);
    if (!std::isfinite(scale) || scale <= 0) return;
    _target->setScaleX(scale);
    _target->setScaleY(scale);
    moveTo(-(rect.x + rect.width / 2) * scale, -(rect.y + rect.height / 2) * scale);
}

void MultitouchTool::moveTo(double x, double y) {
    _target->setX(x);
    _target->setY(y);
    auto hold = self(); // a listener may release the window
    dispatchEvent(ContentWindowEvent(ContentWindowEvent::CHANGE_POSITION));
    dispatchEvent(rt::Event(COMPLETE));
}
