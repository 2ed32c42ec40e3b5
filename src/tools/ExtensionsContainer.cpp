/*
 * Lays out a row of slots, eases their widths on a timer and moves a dragged slot within a row,
 * between rows or onto the stage. Slots announce icon drags, expansions and closings as events.
 * The last two change the target widths, which the timer then approaches step by step. A drag is
 * either sliding, with the slot still in its row, or floating, with the slot on the stage, and
 * state common to all containers records which. Each phase has its own global release listener, so
 * a change of phase removes the old one before the new phase goes on.
 */
#include "tools/ExtensionsContainer.h"

#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "app/globalEventDispatcher.h"
#include "app/ground.h"
#include "app/numberedMessage.h"
#include "framework/core/create.h"
#include "framework/events/ExtensionEvent.h"
#include "framework/extensions/ExtensionControlType.h"
#include "framework/extensions/ExtensionType.h"
#include "framework/extensions/IExtension.h"
#include "framework/extensions/IExtensionControl.h"
#include "framework/logging/Level.h"
#include "framework/utils/className.h"
#include "runtime/core/Timer.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/input/MouseEvent.h"
#include "tools/FloatContainer.h"
#include "tools/MenuSlot.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const TIMER_KEY = "containerWidthTimer";
const char* const SLOT_KEY = "containerSlot";
const char* const SLIDE_MOVE_KEY = "containerSlideMove";
const char* const SLIDE_UP_KEY = "containerSlideUp";
const char* const OVER_KEY = "containerMoveOver";
const char* const FLOAT_UP_KEY = "floatingSlotRelease";

// What every container shares, all held weakly: a container or slot that
// goes is no one's.
struct Shared {
    // Filled when a container sets up its listeners; expired entries are dropped when the list is
    // read or a container is finalized.
    std::vector<std::weak_ptr<ExtensionsContainer>> containers;
    std::weak_ptr<ExtensionSlot> dragged;
    // The dragged slot is in no container.
    bool floating = false;
    // True while the one global release listener for a floating slot is installed, so that it is
    // neither added nor removed twice.
    bool releaseWatched = false;
};

// One object for the whole run. Its address is also part of the floating release listener's id,
// which therefore depends on no single container.
Shared& shared() {
    static Shared state;
    return state;
}

// The result is used as a divisor for the timer interval and the easing share, so a rate of zero
// or less falls back to the logical one.
double stageFrameRate() {
    const double rate = ground::inited() ? ground::frameRate() : ground::LOGICAL_FRAME_RATE;
    return rate > 0 ? rate : ground::LOGICAL_FRAME_RATE;
}

rt::Point stagePointer(const rt::DisplayObject& any) {
    if (auto* stage = any.stage()) return {stage->mouseX(), stage->mouseY()};
    return {ground::mouseX(), ground::mouseY()};
}

// The id must be the same pair that _dragOut registers with, or the listener stays.
void stopWatchingFloatRelease() {
    if (!shared().releaseWatched) return;
    shared().releaseWatched = false;
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_UP, rt::ListenerId{&shared(), FLOAT_UP_KEY});
}

} // namespace

// The easing share grows as the frame rate falls, so that an ease takes about the same time. At
// half the logical rate it is 0.3 * 2 = 0.6; at a quarter it would be 1.2 and is held at 0.9. The
// cap keeps 1 - _acceleration above zero, which the logarithms in _startTimer need.
ExtensionsContainer::ExtensionsContainer()
    : _timer(std::make_shared<rt::Timer>(1000.0 / stageFrameRate())),
      _acceleration(std::min(_ACCELERATION * ground::LOGICAL_FRAME_RATE / stageFrameRate(), 0.9)) {}

ExtensionsContainer::~ExtensionsContainer() {
    if (_timer) _timer->stop();
}

// Returns strong references in a list of its own, so a caller can loop over it while containers
// are finalized and leave the shared list.
std::vector<std::shared_ptr<ExtensionsContainer>> ExtensionsContainer::containers() {
    auto& list = shared().containers;
    std::erase_if(list, [](const std::weak_ptr<ExtensionsContainer>& c) { return c.expired(); });
    std::vector<std::shared_ptr<ExtensionsContainer>> out;
    for (const auto& weak : list)
        if (auto container = weak.lock()) out.push_back(std::move(container));
    return out;
}

std::shared_ptr<ExtensionSlot> ExtensionsContainer::draggedSlot() { return shared().dragged.lock(); }

// The flag alone is not enough: the weakly held slot can expire while the flag is still set.
bool ExtensionsContainer::dragFloating() { return shared().floating && draggedSlot() != nullptr; }

// The separators are added first and so lie beneath the slots. They take no mouse input, which
// leaves the pointer to the slots and the container.
void ExtensionsContainer::_configUI() {
    Panel::_configUI();
    _separatorLayer = std::make_shared<rt::Sprite>();
    _separatorLayer->setName(SEPARATOR_LAYER_NAME);
    _separatorLayer->setMouseEnabled(false);
    _separatorLayer->setMouseChildren(false);
    addChild(_separatorLayer);
    _slotLayer = std::make_shared<rt::Sprite>();
    _slotLayer->setName(SLOT_LAYER_NAME);
    addChild(_slotLayer);
}

void ExtensionsContainer::_configListeners() {
    Panel::_configListeners();
    // The container owns the timer, so a strong reference in the timer's callback would form a
    // cycle and keep both alive.
    std::weak_ptr<ExtensionsContainer> weak = std::static_pointer_cast<ExtensionsContainer>(self());
    _timer->addWeakEventListener(rt::TimerEvents::TIMER, rt::ListenerId{this, TIMER_KEY}, weak, [weak](rt::Event& e) {
        if (auto container = weak.lock())
            if (!container->finalized()) container->handlerWidthTick(e);
    });
    if (!finalized()) shared().containers.push_back(weak);
}

// Each removal uses the same owner and key as the registration. Only slots still in the row are
// handled here; one taken out earlier was already forgotten by removeExtensionAt.
void ExtensionsContainer::_clearListeners() {
    Panel::_clearListeners();
    if (_timer) {
        _timer->stop();
        _timer->removeEventListener(rt::TimerEvents::TIMER, rt::ListenerId{this, TIMER_KEY});
    }
    _stopSlideListeners();
    _watchMovesOver(false);
    for (const auto& slot : _slots) _forgetSlot(slot);
}

void ExtensionsContainer::finalize() {
    if (finalized()) return;
    // Kept through its release even when the call held the last reference.
    auto keep = self();
    Panel::finalize();
    std::erase_if(shared().containers, [this](const std::weak_ptr<ExtensionsContainer>& c) {
        auto container = c.lock();
        return !container || container.get() == this;
    });
}

void ExtensionsContainer::_destoryUI() {
    // Must come before the slots are moved away: the drag is recognised as this container's own by
    // finding the slot in _slots.
    _endOwnDrag();
    Panel::_destoryUI();
    // The row is emptied before any slot is finalized, so code that calls back into the container
    // meanwhile finds no slots in it.
    auto held = std::move(_slots);
    _slots.clear();
    _menuExt.reset();
    for (const auto& slot : held) {
        if (_slotLayer && slot->parent() == _slotLayer.get()) _slotLayer->removeChild(slot);
        slot->finalize();
    }
    if (_slotLayer && _slotLayer->parent() == this) removeChild(_slotLayer);
    _slotLayer.reset();
    if (_separatorLayer && _separatorLayer->parent() == this) removeChild(_separatorLayer);
    _separatorLayer.reset();
}

void ExtensionsContainer::setSize(double width, double height) {
    // Set before the base call, so that any layout it starts shares out the new width.
    _extensionsArea = rt::Rect{0, 0, width, height};
    Panel::setSize(width, height);
}

bool ExtensionsContainer::easing() const { return _timer && _timer->running(); }

int ExtensionsContainer::easingTicks() const { return _timer ? _timer->repeatCount() : 0; }

void ExtensionsContainer::addExtension(const std::shared_ptr<IExtension>& ext, int) {
    if (finalized()) return;
    if (!ext) {
        if (debug)
            debug->throwError(numberedMessage("10036", Level::SEVERE, CodeLocation(className(typeid(*this)), "addExtension"),
                                              std::nullopt, {"ext"}));
        return;
    }
    // Widgets, and further down controls of an unknown type, are passed over without a report.
    if (ext->type() == ExtensionType::WIDGET) return;
    auto control = ext->control();
    const std::string type = control ? control->type() : "";
    std::shared_ptr<ExtensionSlot> slot;
    // Without a control the slot reports the missing control itself.
    if (!control || type == ExtensionControlType::BUTTON || type == ExtensionControlType::TOGGLE)
        slot = create<ExtensionSlot>(ext);
    else if (type == ExtensionControlType::MENU)
        slot = create<MenuSlot>(ext, _acceleration);
    else
        return;
    // A slot that could not build itself is finalized here and never enters the row.
    if (!slot->built()) {
        slot->finalize();
        return;
    }
    addSlotAt(slot, extensionsCount());
}

void ExtensionsContainer::_listenSlot(const std::shared_ptr<ExtensionSlot>& slot) {
    std::weak_ptr<ExtensionsContainer> weak = std::static_pointer_cast<ExtensionsContainer>(self());
    // The slot owns these callbacks, so they hold it weakly too; a strong reference would let the
    // slot keep itself alive.
    std::weak_ptr<ExtensionSlot> weakSlot = slot;
    slot->addWeakEventListener(ExtensionEvent::ICON_DRAG, rt::ListenerId{this, SLOT_KEY}, weak,
                               [weak, weakSlot](rt::Event&) {
                                   auto container = weak.lock();
                                   auto sender = weakSlot.lock();
                                   if (container && sender && !container->finalized()) container->handlerIconDrag(sender);
                               });
    auto menuSlot = std::dynamic_pointer_cast<MenuSlot>(slot);
    if (!menuSlot) return;
    std::weak_ptr<MenuSlot> weakMenu = menuSlot;
    slot->addWeakEventListener(ExtensionEvent::EXPAND, rt::ListenerId{this, SLOT_KEY}, weak,
                               [weak, weakMenu](rt::Event&) {
                                   auto container = weak.lock();
                                   auto sender = weakMenu.lock();
                                   if (container && sender && !container->finalized()) container->handlerSlotExpand(sender);
                               });
    slot->addWeakEventListener(ExtensionEvent::CLOSE, rt::ListenerId{this, SLOT_KEY}, weak,
                               [weak, weakMenu](rt::Event&) {
                                   auto container = weak.lock();
                                   auto sender = weakMenu.lock();
                                   if (container && sender && !container->finalized()) container->handlerSlotClose(sender);
                               });
}

// Covers all three event types for every slot, although a slot that is not a menu was only given
// the drag listener.
void ExtensionsContainer::_forgetSlot(const std::shared_ptr<ExtensionSlot>& slot) {
    for (const char* type : {ExtensionEvent::ICON_DRAG, ExtensionEvent::EXPAND, ExtensionEvent::CLOSE})
        slot->removeEventListener(type, rt::ListenerId{this, SLOT_KEY});
}

void ExtensionsContainer::addSlotAt(const std::shared_ptr<ExtensionSlot>& slot, int index) {
    // A slot already in this row is refused, so _slots holds neither duplicates nor null.
    if (!slot || finalized() || slot->finalized() || getExtensionIndex(slot) >= 0) return;
    _slotLayer->addChild(slot);
    // The count does not include the new slot yet, so an index equal to it appends. With three
    // slots, 7 becomes 3 and -1 becomes 0.
    index = std::clamp(index, 0, extensionsCount());
    _slots.insert(_slots.begin() + index, slot);
    _listenSlot(slot);
    render();
    auto menuSlot = std::dynamic_pointer_cast<MenuSlot>(slot);
    // Comes last because the event reaches handlerSlotExpand through the listener just added, and
    // that handler ignores slots not yet in _slots.
    if (menuSlot && menuSlot->opened()) menuSlot->dispatchEvent(ExtensionEvent(ExtensionEvent::EXPAND));
}

std::shared_ptr<ExtensionSlot> ExtensionsContainer::removeExtensionAt(int index, bool render) {
    if (index < 0 || index >= extensionsCount()) return nullptr;
    // This copy keeps the slot alive once it is erased from the row and removed from the layer.
    auto slot = _slots[index];
    _slots.erase(_slots.begin() + index);
    if (slot->parent() == _slotLayer.get()) _slotLayer->removeChild(slot);
    _forgetSlot(slot);
    slot->setNormalWidth(LOOSE_SLOT_WIDTH);
    slot->updateSize();
    // Forgotten before the render, so that the remaining slots share the whole width and leave no
    // room for a menu that has gone.
    if (_menuExt == slot) _menuExt.reset();
    if (render) this->render();
    return slot;
}

std::shared_ptr<ExtensionSlot> ExtensionsContainer::getExtensionAt(int index) const {
    if (index < 0 || index >= extensionsCount()) return nullptr;
    return _slots[index];
}

// Null gives -1, since the row holds no null entries. _computeBounds relies on this when nothing
// is being dragged.
int ExtensionsContainer::getExtensionIndex(const std::shared_ptr<ExtensionSlot>& slot) const {
    auto it = std::find(_slots.begin(), _slots.end(), slot);
    return it == _slots.end() ? -1 : static_cast<int>(it - _slots.begin());
}

// Goes by the display parent, not by _slots.
bool ExtensionsContainer::containsExtension(const std::shared_ptr<ExtensionSlot>& slot) const {
    return slot && _slotLayer && slot->parent() == _slotLayer.get();
}

void ExtensionsContainer::closeAllExtensions() {
    if (finalized()) return;
    // The local copy keeps the menu slot at hand after handlerSlotClose clears _menuExt.
    if (auto open = _menuExt) {
        open->close();
        // Forgets it, shares the widths again and eases them, as when it
        // closes by itself.
        handlerSlotClose(open);
    }
    // Loops over a copy, because closing an extension may change the row.
    for (const auto& slot : std::vector(_slots)) {
        // A toggle's icon goes back with its extension.
        if (!std::dynamic_pointer_cast<MenuSlot>(slot)) slot->stop();
        if (auto ext = slot->extension()) ext->close();
    }
}

void ExtensionsContainer::addExtensionToStage(const std::shared_ptr<ExtensionSlot>& slot) {
    if (slot && ground::inited()) ground::addChild(slot);
}

// --- Widths -----------------------------------------------------------

void ExtensionsContainer::_arrange() {
    if (_multiOpenable) return;
    if (_slots.empty()) return _drawHitArea();
    for (const auto& slot : _slots) slot->setHeight(_h);
    _updateSlotsNormalWidth();
    // During an ease the timer sets the widths; setting the targets here would make the slots jump
    // to the end of it.
    if (!easing())
        for (const auto& slot : _slots) slot->setWidth(slot->targetWidth());
    _arrangeSlotsPosition();
}

void ExtensionsContainer::_updateSlotsNormalWidth() {
    const int n = extensionsCount();
    if (n == 0) return;
    const double free = _extensionsArea.width - (n - 1) * _SPAN;
    // A lone open menu has nobody to share with, and the division by n - 1 below would be by zero.
    if (_menuExt && n == 1) return;
    // With an area 302 wide and three slots, two gaps leave 300, so each gets 100. If one is an
    // open menu with a target of 180, the share is (300 - 180) / 2 = 60.
    const double share = _menuExt ? (free - _menuExt->targetWidth()) / (n - 1) : free / n;
    for (const auto& slot : _slots) slot->setNormalWidth(share);
}

void ExtensionsContainer::_drawHitArea() {
    // The stored size starts at -1, so the first call draws even when the container is 0 by 0.
    if (_hitAreaWidth == _w && _hitAreaHeight == _h) return;
    _hitAreaWidth = _w;
    _hitAreaHeight = _h;
    auto& g = graphics();
    g.clear();
    g.beginFill(0, 0);
    g.drawRect(0, 0, _w, _h);
    g.endFill();
}

void ExtensionsContainer::_arrangeSlotsPosition() {
    _drawHitArea();
    const auto dragged = draggedSlot();
    // x runs along the current widths, not the targets, so the row stays closed up during an ease.
    // Slots 100 and 60 wide lie at 0 and 101, with the separator at 100.
    double x = 0;
    int separators = 0;
    for (size_t i = 0; i < _slots.size(); ++i) {
        const auto& slot = _slots[i];
        if (i > 0) {
            _placeSeparator(separators++, x);
            x += _SPAN;
        }
        // A slot under the pointer or on its way back keeps its x; it
        // heads for its new resting place.
        if (slot != dragged && !slot->sliding()) slot->setPosition(x, 0);
        slot->setInitX(x);
        x += slot->width();
    }
    // Lines left over from a longer row are hidden and kept for later use.
    if (_separatorLayer)
        for (int i = separators; i < _separatorLayer->numChildren(); ++i) _separatorLayer->getChildAt(i)->setVisible(false);
    _afterPositioning();
}

void ExtensionsContainer::_placeSeparator(int index, double x) {
    if (!_separatorLayer) return;
    // Existing lines were drawn for the old height, so all are dropped and made again as the calls
    // count up from index 0.
    if (_separatorsHeight != _h) {
        _separatorLayer->removeChildren();
        _separatorsHeight = _h;
    }
    while (_separatorLayer->numChildren() <= index) {
        auto line = std::make_shared<rt::Sprite>();
        _drawSeparator(line->graphics(), 0);
        _separatorLayer->addChild(line);
    }
    const auto line = _separatorLayer->getChildAt(index);
    line->setX(x);
    line->setVisible(true);
}

// Each tick leaves k = 1 - _acceleration of the difference, so the number of ticks comes from a
// logarithm. With k = 0.7 and a difference of 110, ln(77) / -ln(0.7) is 12.18, cut to 12 ticks;
// about 2.2 is left after the eleventh, and the last tick sets the exact target. A difference of 2
// gives 0.94, cut to 0, and snaps at once. Equal widths skip the formula, as the logarithm of zero
// is not finite.
void ExtensionsContainer::_startTimer(const std::shared_ptr<ExtensionSlot>& slot) {
    _timer->reset();
    const double target = slot->targetWidth(), current = slot->width();
    const double k = 1 - _acceleration;
    int ticks = 0;
    if (target != current) ticks = static_cast<int>(std::trunc(-std::log(std::abs(target - current) * k) / std::log(k)));
    if (ticks > 0) {
        _timer->setRepeatCount(ticks);
        _timer->start();
        return;
    }
    // Too near for a step: a slot waiting for its width would wait for ever.
    _snapWidths();
}

void ExtensionsContainer::_snapWidths() {
    for (const auto& slot : _slots) slot->setWidth(slot->targetWidth());
    _arrangeSlotsPosition();
}

void ExtensionsContainer::handlerWidthTick(rt::Event&) {
    // The last tick sets the targets exactly, since the steps alone only come closer: from 100
    // towards 200 at a share of 0.3 they give 130, 151, 165.7. All slots use the same share,
    // whichever slot set the number of ticks.
    const bool last = _timer->currentCount() >= _timer->repeatCount();
    for (const auto& slot : _slots) {
        const double w = slot->width(), target = slot->targetWidth();
        slot->setWidth(last ? target : w + (target - w) * _acceleration);
    }
    _arrangeSlotsPosition();
}

void ExtensionsContainer::handlerSlotExpand(const std::shared_ptr<MenuSlot>& slot) {
    if (getExtensionIndex(slot) < 0) return;
    if (_menuExt && _menuExt != slot) {
        auto previous = _menuExt;
        previous->close();
    }
    // Stored only after the previous menu was closed, because a close event from that one would
    // pass through handlerSlotClose and clear _menuExt.
    _menuExt = slot;
    if (extensionsCount() > 1) _updateSlotsNormalWidth();
    _startTimer(slot);
}

void ExtensionsContainer::handlerSlotClose(const std::shared_ptr<MenuSlot>& slot) {
    if (getExtensionIndex(slot) < 0) return;
    // A late close from an earlier menu must not make the container forget the one opened since.
    if (_menuExt == slot) _menuExt.reset();
    _updateSlotsNormalWidth();
    _startTimer(slot);
}

// --- Dragging ---------------------------------------------------------

bool ExtensionsContainer::_pointerInside() const {
    // Without a stage there is no common coordinate space to compare in, so the pointer counts as
    // outside.
    if (!stage()) return false;
    const rt::Point p = globalToLocal(stagePointer(*this));
    return p.x >= 0 && p.y >= 0 && p.x <= _w && p.y <= _h;
}

void ExtensionsContainer::handlerIconDrag(const std::shared_ptr<ExtensionSlot>& slot) {
    // One drag at a time in the whole application.
    if (draggedSlot() || !containsExtension(slot)) return;
    shared().dragged = slot;
    shared().floating = false;
    // With its mouse input off, the slot under the pointer does not keep move events from the
    // containers below, which they need to take it in.
    slot->setMouseEnabled(false);
    slot->setMouseChildren(false);
    if (_pointerInside())
        slideSlot(slot);
    else
        _dragOut(slot);
}

// The slot must already be recorded as the shared dragged slot, as both callers in this class see
// to, because _computeBounds and the move handler look it up there.
void ExtensionsContainer::slideSlot(const std::shared_ptr<ExtensionSlot>& slot) {
    if (finalized() || !containsExtension(slot)) return;
    _slotLayer->setChildIndex(slot, _slotLayer->numChildren() - 1);
    _computeBounds();
    const rt::Point p = _slotLayer->globalToLocal(stagePointer(*this));
    slot->setPosition(p.x - GRAB_X, p.y - GRAB_Y);
    // The drag area has no height, so the slot moves sideways only. In an area 300 wide a slot of
    // 100 can have x from 0 to 200; one wider than the row is held at 0.
    slot->startDrag(false, rt::Rect{0, 0, std::max(0.0, _extensionsArea.width - slot->width()), 0});
    std::weak_ptr<ExtensionsContainer> weak = std::static_pointer_cast<ExtensionsContainer>(self());
    // Listens globally, so that moves and a release beyond the container's edge still arrive.
    globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_MOVE, rt::ListenerId{this, SLIDE_MOVE_KEY}, weak,
                                                [weak](rt::Event& e) {
                                                    if (auto c = weak.lock())
                                                        if (!c->finalized()) c->handlerSlideMove(e);
                                                });
    globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_UP, rt::ListenerId{this, SLIDE_UP_KEY}, weak,
                                                [weak](rt::Event& e) {
                                                    if (auto c = weak.lock())
                                                        if (!c->finalized()) c->handlerSlideRelease(e);
                                                });
    _slideListening = true;
}

void ExtensionsContainer::_stopSlideListeners() {
    if (!_slideListening) return;
    _slideListening = false;
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_MOVE, rt::ListenerId{this, SLIDE_MOVE_KEY});
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_UP, rt::ListenerId{this, SLIDE_UP_KEY});
}

// Sets the two marks that the dragged slot's centre must cross to change places, each the middle
// of the stretch it shares with that neighbour. For slots resting at 0, 101 and 202 in a width of
// 302, dragging the middle one gives (0 + 202) / 2 = 101 and (302 + 101) / 2 = 201.5. At either
// end of the row the mark is the row's edge.
void ExtensionsContainer::_computeBounds() {
    const auto slot = draggedSlot();
    const int i = getExtensionIndex(slot);
    if (i < 0) return;
    const double w = _extensionsArea.width;
    const auto previous = getExtensionAt(i - 1), next = getExtensionAt(i + 1), afterNext = getExtensionAt(i + 2);
    if (!previous)
        _leftBound = 0;
    else if (!next)
        _leftBound = (w + previous->initX()) / 2;
    else
        _leftBound = (previous->initX() + next->initX()) / 2;
    if (!next)
        _rightBound = w;
    else if (!afterNext)
        _rightBound = (w + slot->initX()) / 2;
    else
        _rightBound = (slot->initX() + afterNext->initX()) / 2;
}

// The neighbour slides to the dragged slot's resting place, while the dragged slot only gets a new
// initX because it follows the pointer. The bounds are worked out after the swap, as they depend
// on the new neighbours. The caller makes sure that index + 1 exists.
void ExtensionsContainer::_swapWithNext(int index) {
    auto dragged = _slots[index], next = _slots[index + 1];
    const double from = dragged->initX();
    next->setInitX(from);
    next->slide();
    dragged->setInitX(from + next->width());
    std::swap(_slots[index], _slots[index + 1]);
    _computeBounds();
}

void ExtensionsContainer::_swapWithPrevious(int index) {
    auto dragged = _slots[index], previous = _slots[index - 1];
    const double from = previous->initX();
    previous->setInitX(from + dragged->width());
    previous->slide();
    dragged->setInitX(from);
    std::swap(_slots[index], _slots[index - 1]);
    _computeBounds();
}

void ExtensionsContainer::handlerSlideMove(rt::Event&) {
    auto slot = draggedSlot();
    // The drag may have ended or the slot may have left the row by other means; the listeners then
    // remove themselves.
    if (!slot || !containsExtension(slot)) return _stopSlideListeners();
    if (!_pointerInside()) return _dragOut(slot);
    const int i = getExtensionIndex(slot);
    const double centre = slot->x() + slot->width() / 2;
    // At most one change of place per move event; a fast drag past several slots catches up over
    // the following events.
    if (centre < _leftBound && i > 0)
        _swapWithPrevious(i);
    else if (centre > _rightBound && i + 1 < extensionsCount())
        _swapWithNext(i);
    slot->updatePosition();
}

void ExtensionsContainer::handlerSlideRelease(rt::Event&) {
    _stopSlideListeners();
    auto slot = draggedSlot();
    if (!slot || !containsExtension(slot)) return;
    // Cleared before the slide home. From here on the slot's sliding state, not its being dragged,
    // keeps _arrangeSlotsPosition from moving it.
    shared().dragged.reset();
    slot->stopDrag();
    slot->setMouseEnabled(true);
    slot->setMouseChildren(true);
    slot->slide();
}

void ExtensionsContainer::_dragOut(const std::shared_ptr<ExtensionSlot>& slot) {
    // An emptied floating container releases itself below.
    auto keep = self();
    _stopSlideListeners();
    shared().floating = true;
    removeExtensionAt(getExtensionIndex(slot));
    addExtensionToStage(slot);
    // Read after the slot is on the stage, so that the pointer comes from the slot's own stage.
    const rt::Point p = stagePointer(*slot);
    slot->setPosition(p.x - GRAB_X, p.y - GRAB_Y);
    if (auto* stage = slot->stage())
        slot->startDrag(false, rt::Rect{0, 0, stage->stageWidth() - slot->width(), stage->stageHeight() - slot->height()});
    if (!shared().releaseWatched) {
        shared().releaseWatched = true;
        // The handler is static and the id belongs to no container, since the container the slot
        // came from may be gone before the button is released.
        globalEventDispatcher::addEventListener(rt::MouseEvent::MOUSE_UP, rt::ListenerId{&shared(), FLOAT_UP_KEY},
                                                &ExtensionsContainer::handlerFloatRelease);
    }
    // This container watches as well, so the slot can come straight back.
    for (const auto& container : containers()) container->_watchMovesOver(true);
    // Comes last, because an override may finalize this container.
    _afterSlotLeft();
}

void ExtensionsContainer::_watchMovesOver(bool on) {
    // Turning the watch off still works on a finalized container; turning it on does not.
    if (on == _watchingOver || (on && finalized())) return;
    _watchingOver = on;
    if (!on) return removeEventListener(rt::MouseEvent::MOUSE_MOVE, rt::ListenerId{this, OVER_KEY});
    std::weak_ptr<ExtensionsContainer> weak = std::static_pointer_cast<ExtensionsContainer>(self());
    addWeakEventListener(rt::MouseEvent::MOUSE_MOVE, rt::ListenerId{this, OVER_KEY}, weak, [weak](rt::Event& e) {
        if (auto c = weak.lock())
            if (!c->finalized()) c->handlerMoveOver(e);
    });
}

void ExtensionsContainer::_stopWatchingMovesOver() {
    for (const auto& container : containers()) container->_watchMovesOver(false);
}

void ExtensionsContainer::handlerMoveOver(rt::Event&) {
    auto slot = draggedSlot();
    // Ends watches left over from a drag that is no longer floating.
    if (!slot || !shared().floating) return _stopWatchingMovesOver();
    // Over a part drawn outside the row (a holder's handle) the slide would
    // give the slot up again at once.
    if (_pointerInside()) _takeFloatingSlot(slot);
}

void ExtensionsContainer::_takeFloatingSlot(const std::shared_ptr<ExtensionSlot>& slot) {
    _stopWatchingMovesOver();
    // slideSlot installs a release listener of its own; with both in place, one release would be
    // handled twice.
    stopWatchingFloatRelease();
    shared().floating = false;
    const int n = extensionsCount();
    const double x = globalToLocal(stagePointer(*this)).x;
    // Into an empty row at its start.
    int index = 0;
    // Picks the nearest boundary between equal cells. In a row 300 wide with three slots, x = 140
    // gives floor(1.9) = 1, x = 160 gives 2 and x = 290 gives 3, the end.
    if (n > 0 && _w > 0) index = std::clamp(static_cast<int>(std::floor(x / (_w / n) + 0.5)), 0, n);
    else if (n > 0) index = n;
    addSlotAt(slot, index);
    slideSlot(slot);
    render();
}

void ExtensionsContainer::handlerFloatRelease(rt::Event&) {
    stopWatchingFloatRelease();
    _stopWatchingMovesOver();
    auto slot = draggedSlot();
    // The shared state is read and cleared before the checks, so that an early return leaves no
    // drag recorded.
    shared().dragged.reset();
    const bool floating = shared().floating;
    shared().floating = false;
    if (!slot || !floating || slot->finalized()) return;
    slot->stopDrag();
    slot->setMouseEnabled(true);
    slot->setMouseChildren(true);
    if (!ground::inited()) return;
    // Read before the holder is made, because taking the slot in may move it; the holder then
    // appears where the slot was dropped.
    const double x = slot->x(), y = slot->y();
    auto holder = create<FloatContainer>(slot);
    ground::addChild(holder);
    holder->setPosition(x, y);
}

void ExtensionsContainer::_endOwnDrag() {
    _stopSlideListeners();
    auto slot = draggedSlot();
    // A floating slot is in no row, so its drag is left alone here.
    if (!slot || getExtensionIndex(slot) < 0) return;
    shared().dragged.reset();
    slot->stopDrag();
    slot->setMouseEnabled(true);
    slot->setMouseChildren(true);
}

void ExtensionsContainer::_releaseDrag() {
    // Drags within a row end first, and those slots stay with their containers. Any slot still
    // recorded afterwards belongs to no row and is finalized below.
    for (const auto& container : containers()) container->_endOwnDrag();
    stopWatchingFloatRelease();
    _stopWatchingMovesOver();
    auto slot = draggedSlot();
    shared().dragged.reset();
    shared().floating = false;
    if (!slot) return;
    // In no container: the slot is the drag's alone.
    slot->stopDrag();
    if (auto* parent = slot->parent()) parent->removeChild(slot);
    slot->finalize();
}
