/*
 * Lays crumbs out side by side, draws the strip above them and lets the user reorder them by
 * dragging. The order of _crumbs is the order on screen, initX is the place a crumb belongs in,
 * and _draggedCrumb is set only while one follows the pointer. Sizing settles the widths, _arrange
 * turns them into places, and a drag compares the dragged crumb's centre with two bounds derived
 * from those places. A crumb's long press opens the drag, pointer moves swap neighbours, and the
 * crumb's release closes it.
 */
#include "tools/DistributedPanel.h"

#include "app/globalEventDispatcher.h"
#include "framework/core/create.h"
#include "framework/events/DistributedPanelEvent.h"
#include "framework/theme/StyleValue.h"
#include "runtime/display/Sprite.h"
#include "runtime/input/MouseEvent.h"
#include "tools/DistributedCrumb.h"

#include <algorithm>
#include <numbers>

namespace {

// A listener is registered under this panel's address and one of these keys; removing it takes the
// same pair.
const char* const CRUMB_KEY = "panelCrumb";
const char* const MOVE_KEY = "panelCrumbMove";
const char* const GRIP_KEY = "panelGrip";
// The handle strip's gradient runs over a box this high.
constexpr double GRADIENT_HEIGHT = 25;

} // namespace

DistributedPanel::DistributedPanel() : UIObject(themeStyle("toolbar.background")) {}

DistributedPanel::~DistributedPanel() = default;

void DistributedPanel::_configUI() {
    UIObject::_configUI();
    _readStyles();
    _crumbLayer = std::make_shared<rt::Sprite>();
    addChild(_crumbLayer);
    _grip = std::make_shared<rt::Sprite>();
    addChild(_grip);
    // The grip depends on neither style nor size, so it is drawn once here and left alone by
    // _draw.
    _drawGrip();
}

void DistributedPanel::_configListeners() {
    UIObject::_configListeners();
    std::weak_ptr<DistributedPanel> weak = std::static_pointer_cast<DistributedPanel>(self());
    _grip->addWeakEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, GRIP_KEY}, weak, [weak](rt::Event& e) {
        if (auto panel = weak.lock())
            if (!panel->finalized()) panel->handlerGripClick(e);
    });
}

void DistributedPanel::_clearListeners() {
    UIObject::_clearListeners();
    if (_grip) _grip->removeEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, GRIP_KEY});
    _stopDragging();
    for (const auto& crumb : _crumbs) _forgetCrumb(crumb);
}

void DistributedPanel::_afterConfig() {
    UIObject::_afterConfig();
    _draw();
}

void DistributedPanel::finalize() {
    if (finalized()) return;
    // Keeps the panel alive to the end of this method, even if releasing its parts drops the last
    // outside reference.
    auto keep = self();
    // The base class runs while _crumbs is still full, so a _clearListeners called from there can
    // reach each crumb.
    UIObject::finalize();
    // The last first.
    auto held = std::move(_crumbs);
    _crumbs.clear();
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        if (_crumbLayer && (*it)->parent() == _crumbLayer.get()) _crumbLayer->removeChild(*it);
        (*it)->finalize();
    }
}

void DistributedPanel::_destoryUI() {
    UIObject::_destoryUI();
    for (auto* part : {&_crumbLayer, &_grip}) {
        if (*part && (*part)->parent() == this) removeChild(*part);
    }
    // Only the grip is let go. _crumbLayer stays set because finalize still takes the crumbs off
    // it after the base class has run.
    _grip.reset();
}

// --- Crumbs ---

std::shared_ptr<DistributedCrumb> DistributedPanel::addCrumb(const std::shared_ptr<UIObject>& content,
                                                             double defaultWidth) {
    if (finalized() || !content) return nullptr;
    auto crumb = create<DistributedCrumb>(content, defaultWidth);
    _listenCrumb(crumb);
    _crumbLayer->addChild(crumb);
    _crumbs.push_back(crumb);
    // Size and place come from _arrange in the render pass, not from here.
    invalidate();
    return crumb;
}

void DistributedPanel::removeCrumbAt(int index) {
    if (index < 0 || index >= crumbsCount()) return;
    // A copy, so that the crumb outlives the erase and can still be taken off the layer.
    auto crumb = _crumbs[index];
    _forgetCrumb(crumb);
    if (crumb == _draggedCrumb) _stopDragging();
    _crumbs.erase(_crumbs.begin() + index);
    if (crumb->parent() == _crumbLayer.get()) _crumbLayer->removeChild(crumb);
    invalidate();
}

// _computeBounds relies on the null result: it asks for neighbours past either end without
// checking.
std::shared_ptr<DistributedCrumb> DistributedPanel::getCrumbAt(int index) const {
    if (index < 0 || index >= crumbsCount()) return nullptr;
    return _crumbs[index];
}

// Gives -1 for a null crumb too, which is how the drag handlers notice that nothing is being
// dragged.
int DistributedPanel::_indexOf(const std::shared_ptr<DistributedCrumb>& crumb) const {
    auto it = std::find(_crumbs.begin(), _crumbs.end(), crumb);
    return it == _crumbs.end() ? -1 : static_cast<int>(it - _crumbs.begin());
}

// The listeners hold panel and crumb weakly: a strong pointer to the crumb in its own listener
// would keep it alive for good. Types added here must be added to _forgetCrumb as well.
void DistributedPanel::_listenCrumb(const std::shared_ptr<DistributedCrumb>& crumb) {
    std::weak_ptr<DistributedPanel> weak = std::static_pointer_cast<DistributedPanel>(self());
    std::weak_ptr<DistributedCrumb> weakCrumb = crumb;
    auto on = [&](const char* type, void (DistributedPanel::*handler)(const std::shared_ptr<DistributedCrumb>&)) {
        crumb->addWeakEventListener(type, rt::ListenerId{this, CRUMB_KEY}, weak, [weak, weakCrumb, handler](rt::Event&) {
            auto panel = weak.lock();
            auto sender = weakCrumb.lock();
            if (panel && sender && !panel->finalized()) ((*panel).*handler)(sender);
        });
    };
    on(DistributedPanelEvent::LONG_PRESS_HANDLE, &DistributedPanel::handlerLongPress);
    on(DistributedPanelEvent::RELEASE_HANDLE, &DistributedPanel::handlerRelease);
    // Passed on as the panel's own.
    for (const char* type : {DistributedPanelEvent::DRAG_DOWN_HANDLE, DistributedPanelEvent::DRAG_UP_HANDLE}) {
        crumb->addWeakEventListener(type, rt::ListenerId{this, CRUMB_KEY}, weak, [weak, type](rt::Event&) {
            if (auto panel = weak.lock())
                if (!panel->finalized()) panel->dispatchEvent(DistributedPanelEvent(type));
        });
    }
}

void DistributedPanel::_forgetCrumb(const std::shared_ptr<DistributedCrumb>& crumb) {
    for (const char* type : {DistributedPanelEvent::LONG_PRESS_HANDLE, DistributedPanelEvent::RELEASE_HANDLE,
                             DistributedPanelEvent::DRAG_DOWN_HANDLE, DistributedPanelEvent::DRAG_UP_HANDLE})
        crumb->removeEventListener(type, rt::ListenerId{this, CRUMB_KEY});
}

// --- Sizes and places ---

void DistributedPanel::setSize(double width, double height) {
    if (finalized()) return;
    // Works from the arguments, since _w and _h still hold the old size here.
    _sizeCrumbs(width, height);
    UIObject::setSize(width, height);
}

// Fixed crumbs are measured first, then the rest split what remains after one span before, between
// and after the crumbs. With width 400 and three crumbs, one fixed at 100, free is 400 - 100 - 2 *
// 4 = 292, so the other two get 146 each.
void DistributedPanel::_sizeCrumbs(double width, double height) {
    double fixed = 0;
    int shared = 0;
    for (const auto& crumb : _crumbs) {
        if (crumb->defaultWidth() == 0) {
            ++shared;
            continue;
        }
        // A width of -1 is passed on as it is and the crumb settles on its panel's own width, so
        // width() may be read only afterwards.
        crumb->setSize(crumb->defaultWidth(), height);
        fixed += crumb->width();
    }
    if (shared == 0) return;
    const double free = width - fixed - PANEL_SPAN * (crumbsCount() + 1);
    for (const auto& crumb : _crumbs)
        if (crumb->defaultWidth() == 0) crumb->setSize(free / shared, height);
}

void DistributedPanel::_arrange() {
    // Crumbs added since the last sizing get their size too.
    _sizeCrumbs(_w, _h);
    double x = PANEL_SPAN;
    for (const auto& crumb : _crumbs) {
        // The dragged crumb stays under the pointer, a sliding one heads
        // for its new place.
        if (crumb != _draggedCrumb && !crumb->sliding()) crumb->setPosition(x, 0);
        // Set for dragged and sliding crumbs too, so that they come to rest in the right place.
        crumb->setInitX(x);
        x += crumb->width() + PANEL_SPAN;
    }
    if (_grip) _grip->setPosition(_w / 2 - GRIP_WIDTH / 2, 5);
}

// --- Drawing ---

void DistributedPanel::_readStyles() {
    _background = _style.getFillByID("bg");
    _handleGradient = themeStyle("toolbar.handle").getGradientByID("bg");
}

// The style is fetched anew before drawing; otherwise the fills read earlier would be painted
// again.
void DistributedPanel::_updateGraphics() {
    UIObject::_updateGraphics();
    _style = themeStyle("toolbar.background");
    _readStyles();
    _draw();
}

void DistributedPanel::_draw() {
    auto& g = graphics();
    g.clear();
    _background.beginFill(g);
    g.drawRect(PANEL_SPAN, HANDLE_HEIGHT, std::max(0.0, _w - 2 * PANEL_SPAN), std::max(0.0, _h - HANDLE_HEIGHT));
    g.endFill();
    if (!_split) _drawHandle();
}

void DistributedPanel::_drawHandle() {
    auto& g = graphics();
    const double x = PANEL_SPAN, w = std::max(0.0, _w - 2 * PANEL_SPAN), h = HANDLE_HEIGHT;
    // The corner radius is held to half the width and the strip's height, so the two curves cannot
    // overlap; at width 0 it is 0.
    const double r = std::min({StyleValue::drawable(StyleValue::real(_handleGradient.getAttribute("ellipse"))), w / 2, h});
    g.lineStyle();
    // Turned a quarter, the gradient runs downwards. The strip is 15 high and the box 25, so only
    // the first 60 percent of the gradient shows.
    _handleGradient.beginGradientFill(g, rt::GradientType::Linear,
                                      rt::Matrix::gradientBox(w, GRADIENT_HEIGHT, std::numbers::pi / 2, x, 0));
    g.moveTo(x, h);
    g.lineTo(x, r);
    g.curveTo(x, 0, x + r, 0);
    g.lineTo(x + w - r, 0);
    g.curveTo(x + w, 0, x + w, r);
    g.lineTo(x + w, h);
    g.lineTo(x, h);
    g.endFill();
    g.lineStyle(1, 0x000000, 0.3);
    g.moveTo(x, h);
    g.lineTo(x + w, h);
    g.lineStyle();
}

void DistributedPanel::_drawGrip() {
    auto& g = _grip->graphics();
    g.clear();
    // An invisible rectangle covers the whole grip, so that its shape is more than the thin lines.
    g.beginFill(0, 0);
    g.drawRect(0, 0, GRIP_WIDTH, GRIP_HEIGHT);
    g.endFill();
    for (double y : {0.0, 3.0, 6.0}) {
        g.lineStyle(0, 0x777777, 1);
        g.moveTo(0, y);
        g.lineTo(GRIP_WIDTH, y);
        g.lineStyle(0, 0xFFFFFF, 1);
        g.moveTo(0, y + 1);
        g.lineTo(GRIP_WIDTH, y + 1);
    }
    g.lineStyle();
}

void DistributedPanel::handlerGripClick(rt::Event&) {
    dispatchEvent(DistributedPanelEvent(DistributedPanelEvent::CLICK_HANDLE));
}

// --- Reordering ---

void DistributedPanel::handlerLongPress(const std::shared_ptr<DistributedCrumb>& crumb) {
    // One drag at a time: a second long press is ignored until the first crumb is released.
    if (_draggedCrumb || _indexOf(crumb) < 0) return;
    // Kept alive should a listener of the split release the panel.
    auto keep = self();
    _split = true;
    _draw();
    for (const auto& each : _crumbs) each->setShowHandle(true);
    _grip->setVisible(false);
    globalEventDispatcher::dispatchEvent(DistributedPanelEvent(DistributedPanelEvent::SPLIT_PANELS));
    // A listener may have finalized the panel or removed this crumb, so both are checked before
    // the drag begins.
    if (finalized() || _indexOf(crumb) < 0) return;
    _draggedCrumb = crumb;
    // Raises the crumb above its neighbours in drawing order only; _crumbs keeps its order.
    _crumbLayer->setChildIndex(crumb, _crumbLayer->numChildren() - 1);
    _computeBounds();
    const double right = std::max(PANEL_SPAN, _w - PANEL_SPAN - crumb->width());
    crumb->setY(0);
    // A rectangle of height 0 allows sideways movement only. With _w 248 and a crumb 60 wide,
    // right is 186, so x runs from 2 to 186.
    crumb->startDrag(false, rt::Rect{PANEL_SPAN, 0, right - PANEL_SPAN, 0});
    std::weak_ptr<DistributedPanel> weak = std::static_pointer_cast<DistributedPanel>(self());
    globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_MOVE, rt::ListenerId{this, MOVE_KEY}, weak,
                                                [weak](rt::Event& e) {
                                                    if (auto panel = weak.lock())
                                                        if (!panel->finalized()) panel->handlerPointerMove(e);
                                                });
}

// A bound is the middle of the stretch that the dragged crumb and one neighbour fill together.
// Take widths 100, 60 and 80 in a panel of 248, at 2, 104 and 166. Dragging the second gives a
// left bound of (2 + 166) / 2 = 84 and a right bound of (248 - 2 + 104) / 2 = 175. After a swap to
// the right the new left bound is 175 again, so the crumb does not flicker between two places.
void DistributedPanel::_computeBounds() {
    const int i = _indexOf(_draggedCrumb);
    if (i < 0) return;
    const auto previous = getCrumbAt(i - 1), next = getCrumbAt(i + 1), afterNext = getCrumbAt(i + 2);
    if (!previous)
        _leftBound = PANEL_SPAN;
    else if (!next)
        _leftBound = (_w - PANEL_SPAN + previous->initX()) / 2;
    else
        _leftBound = (previous->initX() + next->initX()) / 2;
    if (!next)
        _rightBound = _w - 2 * PANEL_SPAN;
    else if (!afterNext)
        _rightBound = (_w - PANEL_SPAN + _draggedCrumb->initX()) / 2;
    else
        _rightBound = (_draggedCrumb->initX() + afterNext->initX()) / 2;
}

// Swaps at most one neighbour per move; a fast pointer that crosses several is caught up with on
// the moves that follow.
void DistributedPanel::handlerPointerMove(rt::Event&) {
    const int i = _indexOf(_draggedCrumb);
    if (i < 0) return;
    const double centre = _draggedCrumb->x() + _draggedCrumb->width() / 2;
    if (centre < _leftBound && i > 0)
        _swapAdjacent(i - 1);
    else if (centre > _rightBound && i + 1 < crumbsCount())
        _swapAdjacent(i);
}

// Only these two places change, as the pair fills the same stretch in either order. Swapping 60
// and 80 wide crumbs at 104 puts the 80 at 104 and the 60 at 104 + 80 + 2 = 186. The bounds are
// computed last because they need the new order and places.
void DistributedPanel::_swapAdjacent(int left) {
    auto first = _crumbs[left], second = _crumbs[left + 1];
    const double from = first->initX();
    second->setInitX(from);
    first->setInitX(from + second->width() + PANEL_SPAN);
    // The dragged one stays under the pointer.
    (first == _draggedCrumb ? second : first)->slide();
    std::swap(_crumbs[left], _crumbs[left + 1]);
    _computeBounds();
}

// Releases of a crumb that is not being dragged are ignored, such as after a press too short to
// lift it.
void DistributedPanel::handlerRelease(const std::shared_ptr<DistributedCrumb>& crumb) {
    if (!_split || crumb != _draggedCrumb) return;
    _split = false;
    _draw();
    for (const auto& each : _crumbs) each->setShowHandle(false);
    _grip->setVisible(true);
    _stopDragging();
    // The slide starts after the drag has stopped, so the pointer no longer sets the position. Its
    // goal is the initX left by the last swap.
    crumb->slide();
}

// Does nothing without a drag, so release, removal and clearing may each call it.
void DistributedPanel::_stopDragging() {
    if (!_draggedCrumb) return;
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_MOVE, rt::ListenerId{this, MOVE_KEY});
    _draggedCrumb->stopDrag();
    _draggedCrumb.reset();
}
