/*
 * Takes a menu slot through closed, expanding, expanded, closing and back to closed. expand() and
 * close() set only the status, the targets and what is visible; _stepIcon then runs each frame,
 * eases the icon and completes the change once icon and width have both arrived. A click, the
 * extension's own run and the menu's "expand" share _open, which announces the opening. Listeners
 * and the extension may finalize the slot in the process, so finalized() is tested again after
 * such calls.
 */
#include "tools/MenuSlot.h"

#include "framework/display/GraphicButton.h"
#include "framework/events/ExtensionEvent.h"
#include "framework/extensions/ExtensionIconSize.h"
#include "framework/extensions/ExtensionSlotStatus.h"
#include "framework/extensions/IExtension.h"
#include "framework/extensions/IExtensionControl.h"
#include "framework/extensions/IExtensionMenu.h"
#include "framework/theme/StyleValue.h"
#include "runtime/display/Sprite.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const MENU_KEY = "slotMenu";
const char* const ICON_MOVE_KEY = "slotIconMove";

// Between the icon's right edge and the menu; also the background's
// margin left of the icon.
constexpr double MENU_GAP = ExtensionSlot::INNER_BORDER;
// The icon's x while open, and its least x while closed.
constexpr double ICON_LEFT = ExtensionSlot::OUTER_BORDER + ExtensionSlot::INNER_BORDER;

} // namespace

MenuSlot::MenuSlot(std::shared_ptr<IExtension> ext, double acceleration)
    : ExtensionSlot(std::move(ext)), _acceleration(acceleration) {
    _style = themeStyle("extension");
    _status = ExtensionSlotStatus::CLOSED;
}

MenuSlot::~MenuSlot() = default;

void MenuSlot::_configUI() {
    ExtensionSlot::_configUI();
    if (!_built) return;
    _menu = _ext->control()->menu();
    if (!_menu) {
        _reportMissing(_extensionText() + ".control.menu", "_configUI");
        return _abandon();
    }
    _menu->setVisible(false);
    _iconLayer->addChild(_menu->displayObject());
}

void MenuSlot::_configListeners() {
    ExtensionSlot::_configListeners();
    if (!_built) return;
    // _listen takes handlers of the base type, hence the cast; it holds because the object called
    // is this MenuSlot.
    _listen(*_menu->displayObject(), ExtensionEvent::EXPAND, MENU_KEY,
            static_cast<void (ExtensionSlot::*)(rt::Event&)>(&MenuSlot::handlerMenuExpand));
}

void MenuSlot::_afterConfig() {
    ExtensionSlot::_afterConfig();
    _updateGraphics();
    // Measured once, when the menu is built: a menu 200 px wide gives 210 plus OUTER_BORDER.
    if (_built) _expandedWidth = _menu->width() + 10 + OUTER_BORDER;
}

void MenuSlot::_updateGraphics() {
    ExtensionSlot::_updateGraphics();
    _bgFill = _style.getFillByID("bg");
    _bgEllipse = StyleValue::drawable(StyleValue::real(_bgFill.getAttribute("ellipse")));
    invalidate();
}

void MenuSlot::_clearListeners() {
    ExtensionSlot::_clearListeners();
    if (_menu) _menu->removeEventListener(ExtensionEvent::EXPAND, rt::ListenerId{this, MENU_KEY});
    _stopFrames(ICON_MOVE_KEY);
}

double MenuSlot::maxWidth() const { return ExtensionIconSize::WIDTH + 6 + _expandedWidth; }

bool MenuSlot::opened() const {
    return _status == ExtensionSlotStatus::EXPANDING || _status == ExtensionSlotStatus::EXPANDED;
}

bool MenuSlot::engaged() const { return ExtensionSlot::engaged() || opened(); }

double MenuSlot::_closedIconX(double width) const {
    // Centres the icon but keeps it from going left of ICON_LEFT: a 40 px icon in a 70 px slot
    // stands at 15, or at ICON_LEFT if that is more. A missing icon counts as 0 wide.
    return std::max((width - (_icon ? _icon->width() : 0)) / 2, ICON_LEFT);
}

void MenuSlot::setNormalWidth(double width) {
    _normalWidth = width;
    // An open slot only remembers the new width; close() makes it the target later.
    if (opened()) return;
    _targetWidth = width;
    _iconLeft = _closedIconX(_targetWidth);
}

void MenuSlot::updateSize() {
    if (finalized()) return;
    setWidth(opened() ? maxWidth() : _normalWidth);
    render();
}

void MenuSlot::expand() {
    // A slot that is still closing passes this test, so its movement can be turned round halfway.
    if (!_built || finalized() || opened()) return;
    _targetWidth = maxWidth();
    _status = ExtensionSlotStatus::EXPANDING;
    _iconLeft = ICON_LEFT;
    _menu->setVisible(true);
    _startIconMove();
    invalidate();
}

void MenuSlot::close() {
    if (!_built || finalized() || !opened()) return;
    // A slot closed while still expanding may not have started its extension yet.
    if (_ext->running()) _ext->close();
    _targetWidth = _normalWidth;
    _status = ExtensionSlotStatus::CLOSING;
    _iconLeft = _closedIconX(_targetWidth);
    _menu->setVisible(false);
    _icon->setActivited(false);
    _startIconMove();
    invalidate();
}

void MenuSlot::stop() {
    if (!_built || finalized()) return;
    close();
    // Sent even if the slot was closed already, since close() then returns without a word.
    dispatchEvent(ExtensionEvent(ExtensionEvent::CLOSE));
}

void MenuSlot::updatePosition() {
    if (_menu && !finalized()) _menu->updatePosition();
}

void MenuSlot::_open() {
    // Must come before the events: a floating container answers "expand" by reading targetWidth(),
    // which has to be the open width by then.
    expand();
    dispatchEvent(ExtensionEvent(ExtensionEvent::EXPAND));
    if (finalized()) return;
    dispatchEvent(ExtensionEvent(ExtensionEvent::RUN));
    if (finalized()) return;
    _icon->setActivited(true);
    _checkCompatible();
}

void MenuSlot::handlerIconClick(rt::Event&) {
    if (!opened()) return _open();
    close();
    dispatchEvent(ExtensionEvent(ExtensionEvent::CLOSE));
}

void MenuSlot::handlerExtensionRun(rt::Event&) {
    // When _stepIcon runs the extension the slot already counts as opened, so the "run" that comes
    // back doesn't open it a second time.
    if (!opened()) _open();
}

void MenuSlot::handlerExtensionClose(rt::Event&) {
    // The extension stopped by itself: the slot closes with it.
    close();
    // close() returns early if the slot wasn't open, so the icon is switched off here in either
    // case.
    _icon->setActivited(false);
    dispatchEvent(ExtensionEvent(ExtensionEvent::CLOSE));
}

void MenuSlot::handlerMenuExpand(rt::Event&) {
    if (!opened()) _open();
}

void MenuSlot::_startIconMove() {
    _listenFrames(ICON_MOVE_KEY, static_cast<void (ExtensionSlot::*)(rt::Event&)>(&MenuSlot::_stepIcon));
}

void MenuSlot::_stepIcon(rt::Event&) {
    // Each frame covers a fixed share of the remaining distance. With 40 px to go and an
    // acceleration of 0.5 the steps are 20, 10, 5, 2.5 and 1.25; the next, 0.625, is below 1 and
    // lets the icon snap into place.
    const double step = (_iconLeft - _icon->x()) * _acceleration;
    // The width is compared exactly, so whatever eases it must land on the target itself. Until
    // then the frames go on, even with the icon all but still.
    if (std::abs(step) < 1 && _w == _targetWidth) {
        _icon->setX(_iconLeft);
        _stopFrames(ICON_MOVE_KEY);
        if (_status == ExtensionSlotStatus::EXPANDING) {
            _status = ExtensionSlotStatus::EXPANDED;
            if (!_ext->running()) _ext->run();
        } else if (_status == ExtensionSlotStatus::CLOSING) {
            _status = ExtensionSlotStatus::CLOSED;
        }
    } else {
        _icon->setX(_icon->x() + step);
    }
    // Running the extension may have finalized the slot.
    if (finalized()) return;
    _menu->setX(_icon->x() + _icon->width() + MENU_GAP);
    // The open background follows the icon.
    invalidate();
}

void MenuSlot::startDrag(bool lockCenter, std::optional<rt::Rect> bounds) {
    // Hidden only at the first call, so a repeated startDrag doesn't hide it again.
    if (_menu && !_dragged) _menu->hideSubMenu();
    _dragged = true;
    ExtensionSlot::startDrag(lockCenter, bounds);
}

void MenuSlot::stopDrag() {
    ExtensionSlot::stopDrag();
    // Without a drag under way there is nothing to show again.
    if (!_dragged) return;
    _dragged = false;
    if (_menu) _menu->showSubMenu();
}

void MenuSlot::_arrange() {
    if (!_icon) return;
    _icon->setY((_h - _icon->height()) / 2);
    // In the other states the icon's x belongs to _stepIcon, and a layout in mid-movement must not
    // make it jump.
    if (_status == ExtensionSlotStatus::CLOSED) _icon->setX(_closedIconX(_w));
    const double x = _icon->x();
    // The area starts INNER_BORDER left of the icon and ends as far from the slot's right edge. At
    // 70 px high it spans y from 5 to 65, and the menu from 8 to 62.
    _bgArea = rt::Rect{x - INNER_BORDER, 5, _w - x, _h - 10};
    _menu->setHeight(_h - 16);
    _menu->setX(x + _icon->width() + MENU_GAP);
    _menu->setY(8);
}

void MenuSlot::_draw() {
    auto& g = graphics();
    g.clear();
    _drawMask();
    // The background goes as soon as closing starts, not when it ends.
    if (!opened()) return;
    _bgFill.beginFill(g);
    g.drawRoundRect(_bgArea.x, _bgArea.y, _bgArea.width, _bgArea.height, _bgEllipse, _bgEllipse);
    g.endFill();
}
