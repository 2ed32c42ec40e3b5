/*
 * Lays out a row of tabs behind a mask, with a slide button at each end, and keeps track of the
 * selected tab. open replaces the tabs and renders; _arrange then works out the range in which the
 * container's x may move, and _draw, which reads the button positions set there, sizes the mask. A
 * press on a slide button registers a frame listener that moves the container within that range
 * until the button is released or the end is reached.
 */
#include "bookmenus/BookGroups.h"

#include "app/ServiceRegistry.h"
#include "app/_StandardMenu.h"
#include "app/globalEventDispatcher.h"
#include "bookmenus/BookGroup.h"
#include "framework/core/create.h"
#include "framework/display/ButtonAlignment.h"
#include "framework/display/ButtonStatus.h"
#include "framework/display/GraphicButton.h"
#include "framework/events/MenuEvent.h"
#include "runtime/display/Bitmap.h"
#include "runtime/input/MouseEvent.h"
#include "theme/ThemeManager.h"

#include <algorithm>

namespace {

std::shared_ptr<GraphicButton> slideButton(const char* id) {
    auto bitmap = [id](const char* status) -> std::shared_ptr<rt::DisplayObject> {
        // Without a theme manager the button is still made, with null bitmaps for its three
        // states.
        return themeManager ? themeManager->getButtonBitmap(status, id) : nullptr;
    };
    return create<GraphicButton>(bitmap(ButtonStatus::NORMAL), bitmap(ButtonStatus::OVER), bitmap(ButtonStatus::DOWN),
                                 0, 0, "", "", ButtonAlignment::LEFT_TOP);
}

} // namespace

BookGroups::BookGroups() = default;

BookGroups::~BookGroups() = default;

void BookGroups::_configUI() {
    UIObject::_configUI();
    _btnLeft = slideButton(LEFT_BUTTON);
    _btnRight = slideButton(RIGHT_BUTTON);
    _container = std::make_shared<rt::Sprite>();
    _mask = std::make_shared<rt::Sprite>();
    addChild(_container);
    addChild(_mask);
    _container->setMask(_mask);
    addChild(_btnLeft);
    addChild(_btnRight);
}

void BookGroups::_configListeners() {
    UIObject::_configListeners();
    _btnLeft->addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &BookGroups::handlerLeftDown);
    _btnRight->addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &BookGroups::handlerRightDown);
    _btnLeft->addEventListener(rt::MouseEvent::MOUSE_UP, this, &BookGroups::handlerButtonUp);
    _btnRight->addEventListener(rt::MouseEvent::MOUSE_UP, this, &BookGroups::handlerButtonUp);
}

void BookGroups::_clearListeners() {
    UIObject::_clearListeners();
    // The frame listener sits on the global dispatcher and not on a child, so removing the
    // buttons' listeners would leave it registered.
    stopSlide();
    if (_btnLeft) _btnLeft->removeListenersOf(this);
    if (_btnRight) _btnRight->removeListenersOf(this);
}

void BookGroups::_destoryUI() {
    UIObject::_destoryUI();
    // Has to come before the container is reset, while the tabs can still be taken out of it.
    clearGroups();
    for (const auto& button : {_btnLeft, _btnRight})
        if (button) button->finalize();
    removeChildren();
    _btnLeft.reset();
    _btnRight.reset();
    _container.reset();
    _mask.reset();
}

void BookGroups::open(const std::vector<XmlNode>& groups) {
    if (finalized()) return;
    clearGroups();
    for (const XmlNode& element : groups) {
        auto tab = create<BookGroup>(element);
        tab->addEventListener(rt::MouseEvent::CLICK, this, &BookGroups::handlerTabClick);
        _container->addChild(tab);
        _groups.push_back(tab);
    }
    if (!_groups.empty()) {
        _selectedGroup = _groups.front();
        _selectedGroup->setSelected(true);
    }
    // Makes the next _arrange put the new tabs at the start position instead of keeping the old
    // slide offset.
    _restart = true;
    render();
}

void BookGroups::clearGroups() {
    for (const auto& tab : _groups) {
        tab->removeListenersOf(this);
        tab->finalize();
        if (_container) _container->removeChild(tab);
    }
    _groups.clear();
    _selectedGroup.reset();
    _groupsWidth = 0;
}

void BookGroups::_arrange() {
    double x = 0;
    for (const auto& tab : _groups) {
        tab->setX(x);
        tab->setSize(tab->width(), _h);
        tab->render();
        x += tab->width() + SPAN;
    }
    // The loop adds a gap after the last tab too, which is taken off here. Three tabs of 200 start
    // at 0, 201 and 402 and end with x = 603, so the width is 602.
    _groupsWidth = _groups.empty() ? 0 : x - SPAN;

    const double leftWidth = _btnLeft->width();
    _btnLeft->setX(0);
    _btnRight->setX(_w - _btnRight->width());
    _startX = leftWidth;
    const double window = _w - leftWidth - _btnRight->width();
    const double over = std::max(0.0, _groupsWidth - window);
    // With a strip of 500 and buttons of 30, the window is 440. Tabs of 602 overflow it by 162, so
    // x may run from 30 down to -132. Tabs that fit give an overflow of 0 and both ends coincide;
    // the end never exceeds the start, as std::clamp requires.
    _endX = _startX - over;
    // New tabs start at the start; a resize keeps the slide's place in range.
    _container->setX(_restart ? _startX : std::clamp(_container->x(), _endX, _startX));
    _restart = false;
    _mask->setX(_startX);
}

void BookGroups::_draw() {
    auto& clip = _mask->graphics();
    auto& g = _container->graphics();
    clip.clear();
    g.clear();
    if (_groups.empty()) return;
    const double window = _btnRight->x() - _btnLeft->width();
    clip.beginFill(0, 0);
    clip.drawRect(0, 0, window, _h);
    clip.endFill();
    // Tabs that do not fill the window get a plain fill behind the rest: a width of 302 in a
    // window of 440 leaves 138 to paint.
    if (_groupsWidth < window) {
        const auto& fill = _StandardMenu::groupNormal;
        g.beginFill(static_cast<rt::Rgb>(fill.color), fill.alpha);
        g.drawRect(_groupsWidth, 0, window - _groupsWidth, _h);
        g.endFill();
    }
}

void BookGroups::handlerLeftDown(rt::Event&) { startSlide(1); }

void BookGroups::handlerRightDown(rt::Event&) { startSlide(-1); }

void BookGroups::startSlide(int direction) {
    if (finalized()) return;
    // A twentieth of the overflow per frame, but at least 5: an overflow of 162 moves by 8.1, one
    // of 60 by 5 rather than 3.
    _speed = std::max(5.0, overflow() / 20);
    _slide = direction;
    globalEventDispatcher::addEventListener(rt::DisplayEvents::ENTER_FRAME, this, &BookGroups::handlerFrame);
}

void BookGroups::stopSlide() {
    _slide = 0;
    globalEventDispatcher::removeEventListener(rt::DisplayEvents::ENTER_FRAME, this, &BookGroups::handlerFrame);
}

void BookGroups::handlerButtonUp(rt::Event&) { stopSlide(); }

void BookGroups::handlerFrame(rt::Event&) {
    if (finalized() || _slide == 0) return stopSlide();
    const double target = _slide > 0 ? _startX : _endX;
    const double next = _container->x() + _slide * _speed;
    // A step that would pass the end lands exactly on it and ends the slide. From -130 at speed
    // 8.1 the next place would be -138.1, so x becomes -132.
    if ((_slide > 0 && next > target) || (_slide < 0 && next < target)) {
        _container->setX(target);
        stopSlide();
        return;
    }
    _container->setX(next);
}

void BookGroups::handlerTabClick(rt::Event& event) {
    if (finalized()) return;
    std::shared_ptr<BookGroup> clicked;
    for (const auto& tab : _groups)
        if (tab.get() == event.currentTarget()) clicked = tab;
    if (!clicked) return;
    if (_selectedGroup) _selectedGroup->setSelected(false);
    _selectedGroup = clicked;
    clicked->setSelected(true);
    // Holds the strip alive through the dispatch, in case a listener lets go of it. The selection
    // is already updated, so listeners can read selectedGroup.
    auto keep = self();
    dispatchEvent(MenuEvent(MenuEvent::GROUP_CLICK));
}
