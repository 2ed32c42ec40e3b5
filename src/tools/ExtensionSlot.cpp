/*
 * Shows an extension's icon and ties it to the extension's running state. Setup takes the icon
 * from the control, then hooks up the listeners, then enters the slot in a list shared by all
 * slots; if a part is missing, the later steps see _built false and do nothing. Clicks run or
 * close the extension, whose own run and close events come back to update the icon and are passed
 * on to the slot's listeners. The shared list lets a starting slot stop others of its type. A
 * press is also watched across the stage to detect a drag, and slides advance by frame events.
 */
#include "tools/ExtensionSlot.h"

#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "app/globalEventDispatcher.h"
#include "app/numberedMessage.h"
#include "framework/display/GraphicButton.h"
#include "framework/events/ExtensionEvent.h"
#include "framework/extensions/ExtensionControlType.h"
#include "framework/extensions/ExtensionType.h"
#include "framework/extensions/IExtension.h"
#include "framework/extensions/IExtensionControl.h"
#include "framework/logging/Level.h"
#include "framework/utils/className.h"
#include "runtime/display/Sprite.h"
#include "runtime/input/MouseEvent.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const EXTENSION_KEY = "slotExtension";
const char* const ICON_KEY = "slotIcon";
const char* const PRESS_MOVE_KEY = "slotPressMove";
const char* const PRESS_UP_KEY = "slotPressUp";
const char* const SLIDE_KEY = "slotSlide";

// Weak: a slot dropped without finalize leaves the list by itself.
std::vector<std::weak_ptr<ExtensionSlot>>& registry() {
    static std::vector<std::weak_ptr<ExtensionSlot>> built;
    return built;
}

} // namespace

ExtensionSlot::ExtensionSlot(std::shared_ptr<IExtension> ext) : _ext(std::move(ext)) {}

ExtensionSlot::~ExtensionSlot() = default;

// Drops dead entries, then returns strong pointers, so the slots stay alive while a caller works
// through them. A finalized slot that is still held somewhere is included; callers have to test
// for that.
std::vector<std::shared_ptr<ExtensionSlot>> ExtensionSlot::allSlots() {
    auto& list = registry();
    std::erase_if(list, [](const std::weak_ptr<ExtensionSlot>& slot) { return slot.expired(); });
    std::vector<std::shared_ptr<ExtensionSlot>> out;
    for (const auto& weak : list)
        if (auto slot = weak.lock()) out.push_back(std::move(slot));
    return out;
}

std::string ExtensionSlot::_extensionText() const {
    return "[object " + (_ext ? className(typeid(*_ext)) : std::string("null")) + "]";
}

// Does nothing when debug is not set, so callers must leave the setup themselves. The class named
// is that of the actual object, so a derived slot reports under its own name.
void ExtensionSlot::_reportMissing(const std::string& what, const char* function) const {
    if (!debug) return;
    debug->throwError(numberedMessage("10036", Level::SEVERE, CodeLocation(className(typeid(*this)), function),
                                      std::nullopt, {what}));
}

void ExtensionSlot::_configUI() {
    UIObject::_configUI();
    if (!_ext) return _reportMissing("ext", "ExtensionSlot");
    auto control = _ext->control();
    if (!control) return _reportMissing(_extensionText() + ".control", "_configUI");
    _iconLayer = std::make_shared<rt::Sprite>();
    _mask = std::make_shared<rt::Sprite>();
    addChild(_iconLayer);
    addChild(_mask);
    _iconLayer->setMask(_mask);
    _icon = control->icon();
    // The layers are already in place by now, so this failure has to take them down again, unlike
    // the two above.
    if (!_icon) {
        _reportMissing(_extensionText() + ".control.icon", "_configUI");
        return _abandon();
    }
    _iconLayer->addChild(_icon);
    _controlType = control->type();
    // Set last: the other methods take it to mean that extension, icon and layers are all there.
    _built = true;
}

void ExtensionSlot::_abandon() {
    _built = false;
    if (_iconLayer) {
        // The mask is detached and the layer emptied before either is dropped, so the icon, which
        // the control handed out, is not left inside a discarded layer.
        _iconLayer->setMask(nullptr);
        while (_iconLayer->numChildren() > 0) _iconLayer->removeChildAt(0);
        removeChild(_iconLayer);
    }
    if (_mask) removeChild(_mask);
    _iconLayer.reset();
    _mask.reset();
    _icon.reset();
}

// A handler that is virtual is still resolved on the actual object, so an override in a derived
// slot gets the event although the base method is named.
void ExtensionSlot::_listen(rt::EventDispatcher& target, const char* type, const char* key,
                            void (ExtensionSlot::*handler)(rt::Event&)) {
    std::weak_ptr<ExtensionSlot> weak = std::static_pointer_cast<ExtensionSlot>(self());
    target.addWeakEventListener(type, rt::ListenerId{this, key}, weak, [weak, handler](rt::Event& e) {
        if (auto slot = weak.lock())
            if (!slot->finalized()) ((*slot).*handler)(e);
    });
}

void ExtensionSlot::_configListeners() {
    UIObject::_configListeners();
    // Without this check an unbuilt slot would reach for an extension or icon it does not have.
    if (!_built) return;
    auto& ext = *_ext->displayObject();
    _listen(ext, ExtensionEvent::CLOSE, EXTENSION_KEY, &ExtensionSlot::handlerExtensionClose);
    _listen(ext, ExtensionEvent::RUN, EXTENSION_KEY, &ExtensionSlot::handlerExtensionRun);
    _listen(*_icon, rt::MouseEvent::MOUSE_DOWN, ICON_KEY, &ExtensionSlot::handlerIconPress);
    _listen(*_icon, rt::MouseEvent::CLICK, ICON_KEY, &ExtensionSlot::handlerIconClick);
}

void ExtensionSlot::_afterConfig() {
    UIObject::_afterConfig();
    if (_built) registry().push_back(std::static_pointer_cast<ExtensionSlot>(self()));
}

// Needs _ext and _icon to find what to unhook, so it has to come before _destoryUI lets go of
// them.
void ExtensionSlot::_clearListeners() {
    UIObject::_clearListeners();
    if (_ext) {
        auto ext = _ext->displayObject();
        ext->removeEventListener(ExtensionEvent::CLOSE, rt::ListenerId{this, EXTENSION_KEY});
        ext->removeEventListener(ExtensionEvent::RUN, rt::ListenerId{this, EXTENSION_KEY});
    }
    if (_icon) {
        _icon->removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::ListenerId{this, ICON_KEY});
        _icon->removeEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, ICON_KEY});
    }
    _stopPressWatch();
    _stopFrames(SLIDE_KEY);
    _sliding = false;
}

void ExtensionSlot::_destoryUI() {
    UIObject::_destoryUI();
    if (_built) _abandon();
    _ext.reset();
}

// Only records the widths; the slot changes size at the next updateSize.
void ExtensionSlot::setNormalWidth(double width) {
    _normalWidth = width;
    _targetWidth = width;
}

void ExtensionSlot::updateSize() {
    if (finalized()) return;
    setWidth(_targetWidth);
    render();
}

bool ExtensionSlot::engaged() const { return _ext && _ext->running(); }

void ExtensionSlot::stop() {
    if (!_built || finalized() || _controlType != ExtensionControlType::TOGGLE) return;
    _ext->close();
    _icon->setActivited(false);
}

// Passes over itself, finalized slots, slots without an extension and slots that show this same
// extension, which would otherwise be closed right after it started.
void ExtensionSlot::_checkCompatible() {
    if (!_built || _ext->type() == ExtensionType::COMPATIBLE) return;
    const std::string type = _ext->type();
    for (const auto& slot : allSlots()) {
        if (slot.get() == this || slot->finalized() || !slot->_ext || slot->_ext == _ext) continue;
        if (slot->_ext->type() == type && slot->engaged()) slot->stop();
    }
}

// Only a running toggle is closed by a click; for other controls each click calls run again. A
// button's icon is not left activated. Slots of the same type are stopped after run, not before.
void ExtensionSlot::handlerIconClick(rt::Event&) {
    if (_ext->running() && _controlType == ExtensionControlType::TOGGLE) {
        _ext->close();
        _icon->setActivited(false);
        return;
    }
    _ext->run();
    if (_controlType != ExtensionControlType::BUTTON) _icon->setActivited(true);
    _checkCompatible();
}

void ExtensionSlot::handlerExtensionRun(rt::Event&) {
    if (_controlType == ExtensionControlType::TOGGLE) _icon->setActivited(true);
    dispatchEvent(ExtensionEvent(ExtensionEvent::RUN));
    // An extension started from code excludes the others of its type as a
    // click would.
    if (!finalized()) _checkCompatible();
}

void ExtensionSlot::handlerExtensionClose(rt::Event&) {
    _icon->setActivited(false);
    dispatchEvent(ExtensionEvent(ExtensionEvent::CLOSE));
}

// Listens on the global dispatcher rather than the icon, so that moves and the release are noticed
// after the pointer has left the icon.
void ExtensionSlot::handlerIconPress(rt::Event&) {
    _pressPoint = {mouseX(), mouseY()};
    std::weak_ptr<ExtensionSlot> weak = std::static_pointer_cast<ExtensionSlot>(self());
    globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_MOVE, rt::ListenerId{this, PRESS_MOVE_KEY}, weak,
                                                [weak](rt::Event& e) {
                                                    if (auto slot = weak.lock()) slot->handlerPointerMove(e);
                                                });
    globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_UP, rt::ListenerId{this, PRESS_UP_KEY}, weak,
                                                [weak](rt::Event& e) {
                                                    if (auto slot = weak.lock()) slot->handlerPointerRelease(e);
                                                });
    _pressWatched = true;
}

void ExtensionSlot::handlerPointerMove(rt::Event&) {
    if (finalized()) return;
    // The larger of the two axes counts, not the diagonal: a move of 8 by 9 gives 9 and stays a
    // press, exactly 10 does too, and 11 by 0 starts a drag.
    const double span = std::max(std::abs(mouseX() - _pressPoint.x), std::abs(mouseY() - _pressPoint.y));
    if (span <= _DRAG_SPAN) return;
    // Removed before the event goes out, so one press announces at most one drag. The release
    // listener stays until the pointer is let go.
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_MOVE, rt::ListenerId{this, PRESS_MOVE_KEY});
    dispatchEvent(ExtensionEvent(ExtensionEvent::ICON_DRAG));
}

void ExtensionSlot::handlerPointerRelease(rt::Event&) { _stopPressWatch(); }

// The flag makes repeated calls harmless: both the release and _clearListeners come through here.
void ExtensionSlot::_stopPressWatch() {
    if (!_pressWatched) return;
    _pressWatched = false;
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_MOVE, rt::ListenerId{this, PRESS_MOVE_KEY});
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_UP, rt::ListenerId{this, PRESS_UP_KEY});
}

void ExtensionSlot::_listenFrames(const char* key, void (ExtensionSlot::*step)(rt::Event&)) {
    std::weak_ptr<ExtensionSlot> weak = std::static_pointer_cast<ExtensionSlot>(self());
    globalEventDispatcher::addWeakEventListener(rt::DisplayEvents::ENTER_FRAME, rt::ListenerId{this, key}, weak,
                                                [weak, step](rt::Event& e) {
                                                    if (auto slot = weak.lock())
                                                        if (!slot->finalized()) ((*slot).*step)(e);
                                                });
}

void ExtensionSlot::_stopFrames(const char* key) {
    globalEventDispatcher::removeEventListener(rt::DisplayEvents::ENTER_FRAME, rt::ListenerId{this, key});
}

// _initX is read anew on each frame, so changing it during a slide redirects the slot.
void ExtensionSlot::slide() {
    if (finalized()) return;
    _sliding = true;
    _listenFrames(SLIDE_KEY, &ExtensionSlot::_stepSlide);
}

void ExtensionSlot::_stepSlide(rt::Event&) {
    // The same step at any frame rate.
    const double step = (_initX - x()) * _SPEED;
    // From 0 to 100 the first steps are 35 and 22.75, reaching 57.75. Shares alone would never
    // arrive, so once a step falls below 1, at less than about 2.86 from the goal, the slot jumps
    // the rest and the frame listener ends.
    if (std::abs(step) < 1) {
        setX(_initX);
        _stopFrames(SLIDE_KEY);
        _sliding = false;
    } else {
        setX(x() + step);
    }
    // Empty in this class; a derived slot can use it to follow each step, the last one included.
    updatePosition();
}

// Centres the icon but keeps it 5 from the left edge: with an icon 24 wide, a slot of 40 puts it
// at 8, while a slot of 30 would give 3 and so uses 5.
void ExtensionSlot::_arrange() {
    if (!_icon) return;
    _icon->setY((_h - _icon->height()) / 2);
    _icon->setX(std::max((_w - _icon->width()) / 2, OUTER_BORDER));
}

// Drawn again with each _draw, so that the clipping follows the slot's current size. An unbuilt
// slot has no mask and skips it.
void ExtensionSlot::_drawMask() {
    if (!_mask) return;
    auto& m = _mask->graphics();
    m.clear();
    m.beginFill(0, 0);
    m.drawRect(0, 0, _w, _h);
    m.endFill();
}

void ExtensionSlot::_draw() {
    graphics().clear();
    _drawMask();
}
