/*
 * Holds slots in a free-standing container whose width follows them: adding, removing, opening or
 * closing a slot sets a new width from the slots' target widths. Behind the slots lies _border,
 * and a mask of the same rounded shape clips the slot layer; _drawBackground redraws both from the
 * size, the fill and the handle state. A press on the border starts a move that ends with a
 * mouse-up heard through the global dispatcher. When a slot leaves and none remains, the container
 * finalizes itself.
 */
#include "tools/FloatContainer.h"

#include "app/globalEventDispatcher.h"
#include "framework/theme/StyleValue.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/input/MouseEvent.h"
#include "tools/ExtensionSlot.h"
#include "tools/MenuSlot.h"
#include "tools/drawHandleStrip.h"

#include <algorithm>

namespace {

// One key serves both roll listeners, since the event type tells them apart.
const char* const ROLL_KEY = "floatRoll";
const char* const BORDER_KEY = "floatBorder";
const char* const MOVE_UP_KEY = "floatMoveUp";
const char* const RESIZE_KEY = "floatResize";

} // namespace

FloatContainer::FloatContainer(std::shared_ptr<ExtensionSlot> slot) : _firstSlot(std::move(slot)) {}

FloatContainer::~FloatContainer() = default;

// The result is a list of its own made of shared pointers, so releaseAll can finalize and detach
// containers while looping over it.
std::vector<std::shared_ptr<FloatContainer>> FloatContainer::floatingContainers() {
    std::vector<std::shared_ptr<FloatContainer>> out;
    for (const auto& container : containers())
        if (auto floating = std::dynamic_pointer_cast<FloatContainer>(container)) out.push_back(std::move(floating));
    return out;
}

void FloatContainer::setAllVisible(bool visible) {
    for (const auto& container : floatingContainers()) container->setVisible(visible);
}

void FloatContainer::releaseAll() {
    for (const auto& container : floatingContainers()) {
        container->finalize();
        if (auto* parent = container->parent()) parent->removeChild(container);
    }
}

void FloatContainer::_configUI() {
    ExtensionsContainer::_configUI();
    _border = std::make_shared<rt::Sprite>();
    // Index 0 puts the border behind everything else, so the background is painted under the
    // slots.
    addChildAt(_border, 0);
    _mask = std::make_shared<rt::Sprite>();
    addChild(_mask);
    _slotLayer->setMask(_mask);
}

void FloatContainer::_configListeners() {
    ExtensionsContainer::_configListeners();
    std::weak_ptr<FloatContainer> weak = std::static_pointer_cast<FloatContainer>(self());
    // Wraps a member handler so that the listener holds the container weakly and drops events that
    // arrive after it is finalized.
    auto listen = [&](rt::EventDispatcher& target, const char* type, const char* key,
                      void (FloatContainer::*handler)(rt::Event&)) {
        target.addWeakEventListener(type, rt::ListenerId{this, key}, weak, [weak, handler](rt::Event& e) {
            if (auto c = weak.lock())
                if (!c->finalized()) ((*c).*handler)(e);
        });
    };
    listen(*this, rt::MouseEvent::ROLL_OVER, ROLL_KEY, &FloatContainer::handlerRollOver);
    listen(*this, rt::MouseEvent::ROLL_OUT, ROLL_KEY, &FloatContainer::handlerRollOut);
    // Heard on the border alone, not on the whole container, so that only a press on the
    // background starts a move.
    listen(*_border, rt::MouseEvent::MOUSE_DOWN, BORDER_KEY, &FloatContainer::handlerBorderPress);
    globalEventDispatcher::addWeakEventListener(rt::DisplayEvents::RESIZE, rt::ListenerId{this, RESIZE_KEY}, weak,
                                                [weak](rt::Event& e) {
                                                    if (auto c = weak.lock())
                                                        if (!c->finalized()) c->handlerStageResize(e);
                                                });
}

void FloatContainer::_clearListeners() {
    ExtensionsContainer::_clearListeners();
    removeEventListener(rt::MouseEvent::ROLL_OVER, rt::ListenerId{this, ROLL_KEY});
    removeEventListener(rt::MouseEvent::ROLL_OUT, rt::ListenerId{this, ROLL_KEY});
    if (_border) _border->removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::ListenerId{this, BORDER_KEY});
    globalEventDispatcher::removeEventListener(rt::DisplayEvents::RESIZE, rt::ListenerId{this, RESIZE_KEY});
    // This listener exists only during a move. If the container is cleared in the middle of one,
    // handlerMoveRelease will not run, so the listener and the drag are ended here.
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_UP, rt::ListenerId{this, MOVE_UP_KEY});
    if (_dragging) {
        _dragging = false;
        stopDrag();
    }
}

void FloatContainer::_afterConfig() {
    ExtensionsContainer::_afterConfig();
    _readFill();
    // The slot given to the constructor waits until the layers are built. Moving it out leaves no
    // second reference here, so the container doesn't hold on to a slot that is later dragged
    // elsewhere.
    auto slot = std::move(_firstSlot);
    _firstSlot.reset();
    if (!slot) return;
    slot->setPosition(0, 0);
    addSlotAt(slot, 0);
    _drawBackground();
}

void FloatContainer::_destoryUI() {
    // The mask is unhooked from the slot layer before it is dropped, and before the base class
    // takes its own parts down.
    if (_slotLayer) _slotLayer->setMask(nullptr);
    for (auto* part : {&_mask, &_border}) {
        if (*part && (*part)->parent() == this) removeChild(*part);
        part->reset();
    }
    ExtensionsContainer::_destoryUI();
}

// Counts an opening menu slot at the width it is heading for, not its present one, so the
// container gets its final width at once while the slot is still widening.
double FloatContainer::getTotalWidth() const {
    double total = 0;
    for (const auto& slot : _slots) {
        auto menuSlot = std::dynamic_pointer_cast<MenuSlot>(slot);
        total += menuSlot && menuSlot->opened() ? menuSlot->targetWidth() : DEFAULT_SLOT_WIDTH;
    }
    return total;
}

void FloatContainer::_resize(double width) { setSize(width, DEFAULT_SLOT_HEIGHT); }

void FloatContainer::addSlotAt(const std::shared_ptr<ExtensionSlot>& slot, int index) {
    ExtensionsContainer::addSlotAt(slot, index);
    if (finalized()) return;
    _resize(getTotalWidth());
    render();
}

std::shared_ptr<ExtensionSlot> FloatContainer::removeExtensionAt(int index, bool render) {
    // The base is told not to render, because the container still has its old width; rendering
    // follows once the new one is set.
    auto slot = ExtensionsContainer::removeExtensionAt(index, false);
    if (!slot) return nullptr;
    // An emptied container keeps its last size instead of shrinking to 0.
    if (extensionsCount() > 0) _resize(getTotalWidth());
    if (render) this->render();
    return slot;
}

void FloatContainer::_afterSlotLeft() {
    if (extensionsCount() > 0) return;
    // The parent may hold the last other reference, so this one keeps the object alive until the
    // method returns.
    auto keep = self();
    finalize();
    if (auto* holder = parent()) holder->removeChild(keep);
}

void FloatContainer::handlerSlotExpand(const std::shared_ptr<MenuSlot>& slot) {
    if (getExtensionIndex(slot) < 0) return;
    if (_menuExt && _menuExt != slot) {
        // At most one menu stays open per container. The local copy keeps the slot alive while it
        // closes, even if handlerSlotClose resets _menuExt meanwhile.
        auto previous = _menuExt;
        previous->close();
    }
    _menuExt = slot;
    const int n = extensionsCount();
    // With three slots and one opening to 271 px, the width becomes 2 * 70 + 271 = 411.
    _resize((n - 1) * DEFAULT_SLOT_WIDTH + slot->targetWidth());
    _updateSlotsNormalWidth();
    _startTimer(slot);
}

void FloatContainer::handlerSlotClose(const std::shared_ptr<MenuSlot>& slot) {
    if (getExtensionIndex(slot) < 0) return;
    // Cleared only for the recorded slot: when opening one menu closes another, the late close of
    // the old one must not forget the new one.
    if (_menuExt == slot) _menuExt.reset();
    _resize(extensionsCount() * DEFAULT_SLOT_WIDTH);
    _updateSlotsNormalWidth();
    _startTimer(slot);
}

void FloatContainer::_afterPositioning() { _drawBackground(); }

void FloatContainer::_readFill() {
    _fill = themeStyle("toolbar.background").getFillByID("fg");
    _ellipse = StyleValue::drawable(StyleValue::real(_fill.getAttribute("ellipse")));
}

void FloatContainer::_updateGraphics() {
    ExtensionsContainer::_updateGraphics();
    _readFill();
    _drawBackground();
}

void FloatContainer::_drawBackground() {
    if (!_border || !_mask) return;
    const double e = _ellipse;
    auto& clip = _mask->graphics();
    clip.clear();
    // A transparent fill is enough, as the mask serves only for its shape.
    clip.beginFill(0, 0);
    clip.drawRoundRect(0, 0, _w, _h, e, e);
    clip.endFill();
    auto& g = _border->graphics();
    g.clear();
    _fill.beginFill(g);
    // While the container is moved the strip stays, even if the pointer rolls off. It is drawn at
    // negative y, so the slots don't shift: at 70 px high the shape starts at -15, is 85 high and
    // still ends at 70.
    if (_showHandle || _dragging) {
        g.drawRoundRect(0, -HANDLE_HEIGHT, _w, _h + HANDLE_HEIGHT, e, e);
        g.endFill();
        drawHandleStrip(g, 0, -HANDLE_HEIGHT, _w, HANDLE_HEIGHT);
    } else {
        g.drawRoundRect(0, 0, _w, _h, e, e);
        g.endFill();
    }
}

void FloatContainer::handlerRollOver(rt::Event&) {
    _showHandle = true;
    _drawBackground();
}

void FloatContainer::handlerRollOut(rt::Event&) {
    _showHandle = false;
    _drawBackground();
}

void FloatContainer::handlerBorderPress(rt::Event&) {
    auto* stage = this->stage();
    if (!stage) return;
    _dragging = true;
    _drawBackground();
    // The top limit leaves room for the handle strip. On a 1000 by 600 stage a 140 by 70 container
    // may move with x from 0 to 860 and y from 15 to 530; the rectangle takes a height, hence 530
    // - 15 = 515. A container larger than the stage gets an empty range instead of a negative one.
    const double right = std::max(0.0, stage->stageWidth() - _w);
    const double bottom = std::max(HANDLE_HEIGHT, stage->stageHeight() - _h);
    startDrag(false, rt::Rect{0, HANDLE_HEIGHT, right, bottom - HANDLE_HEIGHT});
    std::weak_ptr<FloatContainer> weak = std::static_pointer_cast<FloatContainer>(self());
    // Listened for globally, since the button may be released away from the border.
    globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_UP, rt::ListenerId{this, MOVE_UP_KEY}, weak,
                                                [weak](rt::Event& e) {
                                                    if (auto c = weak.lock())
                                                        if (!c->finalized()) c->handlerMoveRelease(e);
                                                });
}

void FloatContainer::handlerMoveRelease(rt::Event&) {
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_UP, rt::ListenerId{this, MOVE_UP_KEY});
    // Reset before the redraw, so the strip goes away unless the pointer is still over the
    // container.
    _dragging = false;
    stopDrag();
    _drawBackground();
}

void FloatContainer::handlerStageResize(rt::Event&) { _keepOnStage(); }

void FloatContainer::_keepOnStage() {
    auto* stage = this->stage();
    if (!stage) return;
    // The same limits as for a move. The lower bounds built into max also keep each range in
    // order, which std::clamp requires.
    const double right = std::max(0.0, stage->stageWidth() - _w);
    const double bottom = std::max(HANDLE_HEIGHT, stage->stageHeight() - _h);
    setPosition(std::clamp(x(), 0.0, right), std::clamp(y(), HANDLE_HEIGHT, bottom));
}
