/*
 * Turns changes of a control's size into one later render. A setter stores the value and calls
 * invalidate, which puts the control in the shared queue and asks the stage for a pass; the queue
 * then calls _renderMarked. The control takes part only between _configListeners and
 * _clearListeners.
 */
#include "framework/display/UControl.h"

#include "framework/display/stringToColor.h"
#include "framework/utils/className.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/Stage.h"
#include "runtime/text/TextField.h"

#include <cmath>

UControl::UControl() = default;

UControl::~UControl() {
    // Covers a control destroyed without finalize, whose entry would otherwise stay in the shared
    // queue.
    if (_renderQueue) _renderQueue->unmark(_ticket);
}

void UControl::finalize() {
    if (_finalized) return;
    // Set before the hooks, so a finalize called from inside them returns at once.
    _finalized = true;
    _clearListeners();
    _destoryUI();
}

void UControl::setWidth(double w) {
    if (w == _w) return;
    _w = w;
    invalidate();
}

void UControl::setHeight(double h) {
    if (h == _h) return;
    _h = h;
    invalidate();
}

void UControl::setSize(double width, double height) {
    if (width == _w && height == _h) return;
    _w = width;
    _h = height;
    invalidate();
}

void UControl::invalidate() {
    // Queued once however often it is marked; a mark made during its own
    // render (still marked then) is not queued.
    if (!_invalidate && _renderQueue) _renderQueue->mark(_ticket, *this);
    _invalidate = true;
    if (auto* s = stage()) s->invalidate();
}

// A direct call leaves the mark in place, so a marked control still renders in the next pass.
void UControl::render() {
    _arrange();
    _draw();
}

void UControl::_configListeners() {
    // A repeated call keeps the first ticket and with it the control's place in the order.
    if (_renderQueue) return;
    _renderQueue = RenderQueue::shared();
    _ticket = _renderQueue->enrol();
    // A mark made before the control listened waits for the next pass.
    if (_invalidate) _renderQueue->mark(_ticket, *this);
}

void UControl::_clearListeners() {
    if (!_renderQueue) return;
    _renderQueue->unmark(_ticket);
    _renderQueue.reset();
}

void UControl::_renderMarked() {
    render();
    // A mark set during the control's own render goes with this one.
    _invalidate = false;
    if (_renderQueue) _renderQueue->unmark(_ticket);
}

void UControl::_draw() {
    rt::TextField label;
    const std::string text = "[" + className(typeid(*this)) + "]";
    label.setAutoSize(rt::TextFieldAutoSize::Left);
    label.setText(text);
    label.setBackground(true);
    label.setBackgroundColor(stringToColor(text));

    auto& g = graphics();
    g.clear();
    // Rounded up so that a fractional label is not cut: 52.3 wide gives a tile of 53.
    const int tileW = static_cast<int>(std::ceil(label.width()));
    const int tileH = static_cast<int>(std::ceil(label.height()));
    if (tileW <= 0 || tileH <= 0) return;
    auto tile = std::make_shared<rt::BitmapData>(tileW, tileH, true, 0);
    tile->draw(label);
    g.lineStyle(0, 0, 0);
    g.beginBitmapFill(tile);
    g.drawRect(0, 0, _w, _h);
    g.endFill();
}
