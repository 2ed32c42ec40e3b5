/*
 * Stacks theme buttons around a centred origin and lets a timed press on the first of them, the
 * icon, open and close the stack. _configUI makes the menu, its mask and the transition;
 * _afterConfig needs that menu to add the icon, whose size becomes the closed size. If the timer
 * fires before the release, the transition resizes the group to _expandedHeight or _closedHeight,
 * and _arrange and _draw work from the current _w and _h. _expanded is cleared only once a resize
 * has ended at the closed height.
 */
#include "display/ExpandButton.h"

#include "app/ground.h"
#include "framework/display/ButtonAlignment.h"
#include "framework/display/ButtonStatus.h"
#include "framework/display/GraphicButton.h"
#include "framework/display/themeGraphicButton.h"
#include "framework/effects/ResizeTransition.h"
#include "framework/theme/StyleValue.h"
#include "runtime/core/Timer.h"
#include "runtime/display/Sprite.h"
#include "runtime/input/MouseEvent.h"

namespace {

const char* const ICON_KEY = "expandIcon";
const char* const TIMER_KEY = "expandLongPress";
const char* const RESIZED_KEY = "expandResized";

} // namespace

ExpandButton::ExpandButton(std::string id, std::string command, std::string type)
    : UIObject(themeStyle("common.expandButton")), _iconId(std::move(id)), _iconCommand(std::move(command)),
      _iconType(std::move(type)), _timer(std::make_shared<rt::Timer>(LONG_PRESS_MS, 1)) {
    rt::Sprite::setMouseEnabled(false);
}

ExpandButton::~ExpandButton() {
    // finalize lets go of the timer, so it can be null here; a group dropped without finalize
    // still has one to stop.
    if (_timer) _timer->stop();
}

void ExpandButton::_configUI() {
    UIObject::_configUI();
    // The transition holds the group weakly, so the group may own it.
    _resizeTransition = std::make_shared<ResizeTransition>(std::static_pointer_cast<ExpandButton>(self()),
                                                           ground::frameRate(), ground::logicalFrameRate());
    _menu = std::make_shared<rt::Sprite>();
    _menu->setMouseEnabled(false);
    _mask = std::make_shared<rt::Sprite>();
    addChild(_menu);
    addChild(_mask);
    _menu->setMask(_mask);
}

void ExpandButton::_configListeners() {
    UIObject::_configListeners();
    std::weak_ptr<ExpandButton> weak = std::static_pointer_cast<ExpandButton>(self());
    _resizeTransition->addWeakEventListener(ResizeTransition::COMPLETE, rt::ListenerId{this, RESIZED_KEY}, weak,
                                            [weak](rt::Event& e) {
                                                if (auto group = weak.lock()) group->handlerResized(e);
                                            });
    _timer->addWeakEventListener(rt::TimerEvents::TIMER, rt::ListenerId{this, TIMER_KEY}, weak, [weak](rt::Event& e) {
        if (auto group = weak.lock()) group->handlerLongPress(e);
    });
}

void ExpandButton::_afterConfig() {
    UIObject::_afterConfig();
    // Starts from zero because addButton adds each button's height, the icon's included: an icon
    // of 40 and two buttons of 30 give an expanded height of 100.
    _expandedHeight = 0;
    _icon = addButton(_iconId, _iconCommand, _iconType);
    _listenIcon(rt::MouseEvent::MOUSE_OVER, &ExpandButton::handlerIconOver);
    _listenIcon(rt::MouseEvent::MOUSE_DOWN, &ExpandButton::handlerIconPress);
    _listenIcon(rt::MouseEvent::MOUSE_OUT, &ExpandButton::handlerIconOut);
    _closedHeight = _icon->height();
    setSize(_icon->width(), _icon->height());
}

void ExpandButton::_listenIcon(const char* type, void (ExpandButton::*handler)(rt::Event&)) {
    std::weak_ptr<ExpandButton> weak = std::static_pointer_cast<ExpandButton>(self());
    _icon->addWeakEventListener(type, rt::ListenerId{this, ICON_KEY}, weak, [weak, handler](rt::Event& e) {
        if (auto group = weak.lock()) ((*group).*handler)(e);
    });
}

void ExpandButton::_forgetIcon(const char* type) {
    if (_icon) _icon->removeEventListener(type, rt::ListenerId{this, ICON_KEY});
}

std::shared_ptr<GraphicButton> ExpandButton::addButton(const std::string& id, const std::string& command,
                                                       const std::string& type) {
    if (finalized() || !_menu) return nullptr;
    auto button = themeGraphicButton(id, command, type, ButtonAlignment::CENTER);
    _menu->addChild(button);
    _expandedHeight += button->height();
    invalidate();
    return button;
}

void ExpandButton::removeButtons() {
    if (!_menu) return;
    // Runs backwards so that a removal does not shift the indexes still to come.
    for (int i = _menu->numChildren() - 1; i >= 0; --i) _menu->removeChildAt(i);
}

void ExpandButton::finalize() {
    if (finalized()) return;
    _timer->stop();
    // A resize under way would go on sizing a released group.
    if (_resizeTransition) _resizeTransition->finalize();
    UIObject::finalize();
    // Released last, so that a _clearListeners run during the base release can still take the
    // listener off the timer.
    _timer.reset();
}

void ExpandButton::_clearListeners() {
    UIObject::_clearListeners();
    for (const char* type : {rt::MouseEvent::MOUSE_OVER, rt::MouseEvent::MOUSE_DOWN, rt::MouseEvent::MOUSE_UP,
                             rt::MouseEvent::MOUSE_OUT})
        _forgetIcon(type);
    if (_resizeTransition)
        _resizeTransition->removeEventListener(ResizeTransition::COMPLETE, rt::ListenerId{this, RESIZED_KEY});
    if (_timer) _timer->removeEventListener(rt::TimerEvents::TIMER, rt::ListenerId{this, TIMER_KEY});
}

void ExpandButton::_destoryUI() {
    UIObject::_destoryUI();
    // The menu lets go of its mask before either is removed. Once _menu is null, addButton,
    // _arrange and _draw return at once.
    if (_menu) _menu->setMask(nullptr);
    if (_mask && _mask->parent() == this) removeChild(_mask);
    if (_menu && _menu->parent() == this) removeChild(_menu);
    _mask.reset();
    _menu.reset();
}

void ExpandButton::handlerIconOver(rt::Event&) {
    if (!finalized() && !_expanded) _icon->setStatus(ButtonStatus::OVER);
}

void ExpandButton::handlerIconOut(rt::Event&) {
    if (!finalized() && !_expanded) _icon->setStatus(ButtonStatus::NORMAL);
}

void ExpandButton::handlerIconPress(rt::Event&) {
    if (finalized()) return;
    _icon->setStatus(ButtonStatus::DOWN);
    // The reset gives each press the full 200 ms, and the release is listened for only while a
    // press is pending.
    _timer->reset();
    _timer->start();
    _listenIcon(rt::MouseEvent::MOUSE_UP, &ExpandButton::handlerIconRelease);
}

void ExpandButton::handlerIconRelease(rt::Event&) {
    if (finalized()) return;
    _icon->setStatus(ButtonStatus::OVER);
    _timer->stop();
    _forgetIcon(rt::MouseEvent::MOUSE_UP);
}

void ExpandButton::handlerLongPress(rt::Event&) {
    if (finalized()) return;
    if (_expanded) {
        // _expanded stays true while the group shrinks, so _draw keeps the background until
        // handlerResized. On expanding it is set at once, so the background is there while the
        // group grows.
        _resizeTransition->resize(_w, _closedHeight);
    } else {
        _expanded = true;
        _resizeTransition->resize(_w, _expandedHeight);
    }
    render();
    _icon->setStatus(ButtonStatus::OVER);
    _forgetIcon(rt::MouseEvent::MOUSE_UP);
}

void ExpandButton::handlerResized(rt::Event&) {
    if (finalized()) return;
    // The comparison is exact, so the transition has to end on the very height it was given. A
    // group holding only its icon has two equal heights and so counts as collapsed after expanding
    // too.
    if (_h == _closedHeight) _expanded = false;
    render();
}

void ExpandButton::_arrange() {
    if (!_menu) return;
    // The icon sits on the bottom edge, the others stacked above it.
    double edge = _h / 2;
    // With heights 40, 30 and 30 and _h at 100, the edge starts at 50 and the centres fall at 30,
    // -5 and -35, the last button ending at -50, the top. With _h at 40 the icon is centred at 0
    // and the next button starts at -20, where the mask ends.
    for (int i = 0; i < _menu->numChildren(); ++i) {
        auto button = _menu->getChildAt(i);
        button->setPosition(0, edge - button->height() / 2);
        edge -= button->height();
    }
}

void ExpandButton::_draw() {
    if (!_menu || !_mask) return;
    const XMLFill bg = _style.getFillByID("bg");
    const double ellipse = StyleValue::drawable(StyleValue::real(bg.getAttribute("ellipse")));
    const double w = _w - 10;
    auto& back = _menu->graphics();
    back.clear();
    if (_expanded) {
        bg.beginFill(back);
        back.drawRoundRect(-w / 2, -_h / 2, w, _h, ellipse, ellipse);
        back.endFill();
    }
    auto& clip = _mask->graphics();
    clip.clear();
    // Drawn in the collapsed state as well, unlike the background, since this shape is what hides
    // the buttons beyond the current height.
    clip.beginFill(0, 0);
    clip.drawRoundRect(-w / 2, -_h / 2, w, _h, ellipse, ellipse);
    clip.endFill();
}
