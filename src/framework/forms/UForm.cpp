/*
 * Draws a titled panel and scrolls its body by moving one container sprite under a fixed mask.
 * setSize derives the body rectangle, _arrange places the parts by it, and _updateScrollRect turns
 * it and the content's extent into _scrollRect, the range of positions the container's origin may
 * take. Body drags, bar events and setScrollX or setScrollY all convert through that rectangle:
 * scroll 0 is its right or bottom edge, the largest scroll its left or top edge. show and hide
 * attach and detach the global press listeners and keep the weak record of the shown form, so that
 * showing one form hides another.
 */
#include "framework/forms/UForm.h"

#include "app/globalEventDispatcher.h"
#include "app/ground.h"
#include "framework/core/create.h"
#include "framework/display/ScrollBar.h"
#include "framework/display/UIObject.h"
#include "framework/effects/MoveTransition.h"
#include "framework/theme/StyleValue.h"
#include "runtime/display/Sprite.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/text/TextField.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const char* const BODY_STYLE = "common.form.body";
const char* const HANDLE_STYLE = "common.form.handle";
// The handle's gradient spans a little more than the handle.
constexpr double GRADIENT_HEIGHT = 25;
constexpr double BODY_ACCELERATION = 0.25;

// Held weakly: nothing static keeps a form past its session.
std::weak_ptr<UForm>& shownForm() {
    static std::weak_ptr<UForm> form;
    return form;
}

// The attribute serves as a corner radius: _drawHandle takes it as it is, while _draw doubles it
// for a call that wants the full width and height of the corner ellipse.
double ellipseOf(const StyleItem& item) { return StyleValue::drawable(StyleValue::real(item.getAttribute("ellipse"))); }

} // namespace

UForm::UForm() = default;

UForm::~UForm() = default;

std::shared_ptr<UForm> UForm::showingForm() { return shownForm().lock(); }

std::shared_ptr<UForm> UForm::_selfForm() { return std::static_pointer_cast<UForm>(self()); }

void UForm::_configUI() {
    UControl::_configUI();
    _container = std::make_shared<rt::Sprite>();
    // Its children take input; the body itself does not.
    _container->setMouseEnabled(false);
    addChild(_container);
    _mask = std::make_shared<rt::Sprite>();
    addChild(_mask);
    // The mask is the container's sibling, not its child, so it stays over the body area while
    // scrolling moves the container.
    _container->setMask(_mask);
    _handle = create<UIObject>();
    addChild(_handle);
    _txtTitle = std::make_shared<rt::TextField>();
    _txtTitle->setSelectable(false);
    // The caption lies over the handle; without this it would catch the clicks that should reach
    // the handle and hide the form.
    _txtTitle->setMouseEnabled(false);
    addChild(_txtTitle);
    _scrollBarH = create<ScrollBar>();
    _scrollBarH->setHorizontal(true);
    _scrollBarV = create<ScrollBar>();
}

void UForm::_afterConfig() {
    UControl::_afterConfig();
    _moveTransition = std::make_shared<MoveTransition>(_container, ground::frameRate(), ground::logicalFrameRate(),
                                                       BODY_ACCELERATION);
}

void UForm::_destoryUI() {
    if (_container) _container->setMask(nullptr);
    for (const std::shared_ptr<rt::DisplayObject>& child :
         {std::static_pointer_cast<rt::DisplayObject>(_mask), std::static_pointer_cast<rt::DisplayObject>(_container)}) {
        if (child && child->parent() == this) removeChild(child);
    }
    if (_handle) {
        if (_handle->parent() == this) removeChild(_handle);
        _handle->finalize();
    }
    for (const auto& bar : {_scrollBarH, _scrollBarV}) {
        if (!bar) continue;
        if (bar->parent() == this) removeChild(bar);
        bar->finalize();
    }
    if (_txtTitle && _txtTitle->parent() == this) removeChild(_txtTitle);
    _mask.reset();
    _container.reset();
    _handle.reset();
    _txtTitle.reset();
    UControl::_destoryUI();
}

void UForm::_configListeners() {
    UControl::_configListeners();
    _handle->addEventListener(rt::MouseEvent::CLICK, this, &UForm::handlerHandleClick);
    // Roll events treat the form and its children as one area, so moving from the body onto a bar
    // does not count as leaving.
    addEventListener(rt::MouseEvent::ROLL_OVER, this, &UForm::handlerRollOver);
    addEventListener(rt::MouseEvent::ROLL_OUT, this, &UForm::handlerRollOut);
    _scrollBarH->addEventListener(ScrollBar::SCROLL, this, &UForm::handlerScrollH);
    _scrollBarV->addEventListener(ScrollBar::SCROLL, this, &UForm::handlerScrollV);
    for (const auto& bar : {_scrollBarH, _scrollBarV})
        bar->addEventListener(rt::MouseEvent::MOUSE_LEAVE, this, &UForm::handlerBarLeave);
    // A new form is visible and auto-hiding: its focus check runs already.
    if (_autoHide && visible()) _listenFocusCheck(true);
}

void UForm::_clearListeners() {
    UControl::_clearListeners();
    if (_moveTransition) {
        // Ends a body drag under way and gives the body's children their
        // input back.
        _moveTransition->finalize();
    }
    _dragging = false;
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_UP, this, &UForm::handlerStageRelease);
    _listenDragPresses(false);
    _listenFocusCheck(false);
    if (_handle) _handle->removeEventListener(rt::MouseEvent::CLICK, this, &UForm::handlerHandleClick);
    removeEventListener(rt::MouseEvent::ROLL_OVER, this, &UForm::handlerRollOver);
    removeEventListener(rt::MouseEvent::ROLL_OUT, this, &UForm::handlerRollOut);
    removeEventListener(rt::DisplayEvents::ENTER_FRAME, this, &UForm::handlerDragFrame);
    removeEventListener(rt::DisplayEvents::ENTER_FRAME, this, &UForm::handlerLeaveFrame);
    if (_scrollBarH) _scrollBarH->removeEventListener(ScrollBar::SCROLL, this, &UForm::handlerScrollH);
    if (_scrollBarV) _scrollBarV->removeEventListener(ScrollBar::SCROLL, this, &UForm::handlerScrollV);
    for (const auto& bar : {_scrollBarH, _scrollBarV})
        if (bar) bar->removeEventListener(rt::MouseEvent::MOUSE_LEAVE, this, &UForm::handlerBarLeave);
}

void UForm::finalize() {
    if (finalized()) return;
    // The record goes before the base class tears the form down, so a later show() of another form
    // does not call hide() on this one.
    if (shownForm().lock().get() == this) shownForm().reset();
    UControl::finalize();
}

// --- Size and geometry ---

rt::Rect UForm::_formRect() const { return _h > 0 ? rt::Rect{0, 0, _w, _h} : rt::Rect{0, _h, _w, -_h}; }

// For a height of 300 the body starts at 24 and is 272 high; for -300 the form spans -300 to 0,
// and the body starts at -276 and is again 272 high. The rectangle is set before the base call so
// that any layout it starts reads the new one.
void UForm::setSize(double width, double height) {
    const double inner = BORDER_WIDTH + HANDLE_HEIGHT;
    if (height > 0) {
        _bodyArea = {BORDER_WIDTH, inner, width - 2 * BORDER_WIDTH, height - inner - BORDER_WIDTH};
    } else {
        _bodyArea = {BORDER_WIDTH, height + inner, width - 2 * BORDER_WIDTH, -height - inner - BORDER_WIDTH};
    }
    UControl::setSize(width, height);
}

// --- Showing ---

void UForm::show(bool) {
    // A form must stand in a parent to come to the front of it.
    if (finalized() || !parent()) return;
    _listenDragPresses(true);
    if (_autoHide) _listenFocusCheck(true);
    // Holding the shared pointer keeps the previous form alive through its hide(). When it is this
    // form, nothing is hidden and the call just brings it to the front again.
    auto previous = shownForm().lock();
    if (previous && previous.get() != this) previous->hide();
    // Hiding the other form runs its overrides, which may have released or
    // taken away this one.
    if (finalized()) return;
    setVisible(true);
    // The parent is read again because the previous form's hide() may have changed it; adding a
    // child that its parent already holds moves it to the top.
    if (auto* holder = parent()) holder->addChild(self());
    shownForm() = _selfForm();
}

void UForm::hide() {
    // Only the form on record clears it: hiding some other visible form must leave the shown one
    // registered.
    if (shownForm().lock().get() == this) shownForm().reset();
    _listenDragPresses(false);
    _listenFocusCheck(false);
    setVisible(false);
}

void UForm::setAutoHide(bool value) {
    _autoHide = value;
    if (visible()) _listenFocusCheck(value);
}

void UForm::_listenFocusCheck(bool on) {
    if (on) {
        globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_DOWN, _selfForm(), &UForm::handlerFocusCheck);
    } else {
        globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &UForm::handlerFocusCheck);
    }
}

void UForm::_listenDragPresses(bool on) {
    if (on) {
        globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_DOWN, _selfForm(), &UForm::handlerDragPress);
    } else {
        globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &UForm::handlerDragPress);
    }
}

void UForm::handlerFocusCheck(rt::MouseEvent& event) {
    // Off the stage there is no pointer position to test: it hides, as a
    // bubble does.
    bool inside = stage() && hitTestPoint(event.stageX, event.stageY, true);
    // The point may lie within the form while something above it takes the press, so the target
    // must also be the form or one of its descendants. Otherwise, or with no display object as
    // target, the form hides.
    if (inside) {
        const auto* target = dynamic_cast<const rt::DisplayObject*>(event.target());
        inside = target && contains(target);
    }
    if (!inside) hide();
}

void UForm::handlerHandleClick(rt::MouseEvent&) { hide(); }

void UForm::setTitle(const std::string& text) {
    _txtTitle->setText(text);
    _formatCaption();
}

void UForm::_formatCaption() {
    if (!_txtTitle) return;
    const XMLTextFormat caption = UIObject::themeStyle(HANDLE_STYLE).getTextFormatByID("caption");
    const rt::TextFormat format = caption.toTextFormat();
    // The default format applies to text set later and setTextFormat to the characters already
    // there, so both are needed whether the title or the theme changes.
    _txtTitle->setDefaultTextFormat(format);
    _txtTitle->setTextFormat(format);
    _txtTitle->setAlpha(StyleValue::drawable(caption.alpha()));
}

// --- Moving and the bars ---

void UForm::setHorizontalMove(bool value) {
    // Only the bar flags are refreshed here; the range itself waits for the next
    // _updateScrollRect, which a layout or a drag press runs.
    _horizontalMove = value;
    _updateBarFlags();
}

void UForm::setVerticalMove(bool value) {
    _verticalMove = value;
    _updateBarFlags();
}

bool UForm::showScrollBarH() const { return _scrollBarH && _scrollBarH->enabled(); }

bool UForm::showScrollBarV() const { return _scrollBarV && _scrollBarV->enabled(); }

void UForm::setShowScrollBarH(bool value) {
    if (!_scrollBarH) return;
    _scrollBarH->setEnabled(value);
    if (value) {
        addChild(_scrollBarH);
    } else if (_scrollBarH->parent() == this) {
        removeChild(_scrollBarH);
    }
    _updateBarFlags();
}

void UForm::setShowScrollBarV(bool value) {
    if (!_scrollBarV) return;
    _scrollBarV->setEnabled(value);
    if (value) {
        addChild(_scrollBarV);
    } else if (_scrollBarV->parent() == this) {
        removeChild(_scrollBarV);
    }
    _updateBarFlags();
}

void UForm::_updateBarFlags() {
    // A bar needs all three: the axis may move, the bar is enabled, and the content reaches beyond
    // the body.
    _showScrollBarH = _horizontalMove && showScrollBarH() && maxScrollX() > 0;
    _showScrollBarV = _verticalMove && showScrollBarV() && maxScrollY() > 0;
}

void UForm::_updateBarsVisibility() {
    if (!_scrollBarH || !_moveTransition) return;
    const bool active = _mouseOver || _moveTransition->moving();
    _scrollBarH->setVisible(_showScrollBarH && active);
    _scrollBarV->setVisible(_showScrollBarV && active);
}

void UForm::handlerRollOver(rt::MouseEvent&) {
    _mouseOver = true;
    _updateBarsVisibility();
}

void UForm::handlerRollOut(rt::MouseEvent&) {
    _mouseOver = false;
    _updateBarsVisibility();
}

void UForm::setScrollX(double value) {
    if (!_scrollBarH) return;
    _scrollBarH->setPosition(value);
    // With a range from -296 to 4, a scroll of 50 puts the container at 4 - 50 = -46, and a scroll
    // of 400 is held at -296. Once measured, an axis that may not move has equal limits, so the
    // container stays at the body's edge.
    _container->setX(std::clamp(_scrollRect.right() - value, _scrollRect.left(), _scrollRect.right()));
}

void UForm::setScrollY(double value) {
    if (!_scrollBarV) return;
    _scrollBarV->setPosition(value);
    _container->setY(std::clamp(_scrollRect.bottom() - value, _scrollRect.top(), _scrollRect.bottom()));
}

rt::Rect UForm::_bodyContentBounds() const {
    // The children's bounds: the body's own mask would clip them to the body.
    rt::Rect content;
    for (const auto& child : _container->children()) content = content.united(child->getBounds(_container.get()));
    return content;
}

void UForm::_updateScrollRect() {
    if (!_container) return;
    // Measured in the container's own coordinates, so the present scroll offset does not enter
    // into it.
    const rt::Rect content = _bodyContentBounds();
    _scrollRect = {_bodyArea.x, _bodyArea.y, 0, 0};
    if (_horizontalMove) {
        // A body from 4 to 204 with content reaching to 500 gives 204 - 500 = -296 and so a range
        // of 300. Content that fits would give a value beyond the body's edge; the minimum turns
        // that into no range at all and keeps the limits in the order std::clamp needs.
        const double left = std::min(_bodyArea.x, _bodyArea.right() - content.right());
        _scrollRect.x = left;
        _scrollRect.width = _bodyArea.x - left;
        _scrollBarH->setProperties(0, maxScrollX(), _bodyArea.width);
    }
    if (_verticalMove) {
        const double top = std::min(_bodyArea.y, _bodyArea.bottom() - content.bottom());
        _scrollRect.y = top;
        _scrollRect.height = _bodyArea.y - top;
        _scrollBarV->setProperties(0, maxScrollY(), _bodyArea.height);
    }
    _updateBarFlags();
    _updateBarsVisibility();
}

void UForm::handlerScrollH(rt::Event&) {
    // The inverse of handlerDragFrame: a bar position of 50 with a right edge of 4 sends the
    // container to -46. It goes through the transition, whereas setScrollX places the container
    // directly.
    _moveTransition->moveTo(_scrollRect.right() - _scrollBarH->position(), _bodyArea.y);
}

void UForm::handlerScrollV(rt::Event&) {
    _moveTransition->moveTo(_bodyArea.x, _scrollRect.bottom() - _scrollBarV->position());
}

void UForm::handlerBarLeave(rt::Event&) {
    // While the content still moves the bars have to stay, so the refresh is put off to
    // handlerLeaveFrame, which checks on each frame until it rests.
    if (_moveTransition->moving()) {
        addEventListener(rt::DisplayEvents::ENTER_FRAME, this, &UForm::handlerLeaveFrame);
    } else {
        _updateBarsVisibility();
    }
}

void UForm::handlerLeaveFrame(rt::Event&) {
    if (_dragging || _moveTransition->moving()) return;
    removeEventListener(rt::DisplayEvents::ENTER_FRAME, this, &UForm::handlerLeaveFrame);
    _updateBarsVisibility();
}

// --- Dragging the body ---

void UForm::handlerDragPress(rt::MouseEvent& event) {
    if (!_horizontalMove && !_verticalMove) return;
    if (!stage() || _scrollBarH->dragging() || _scrollBarV->dragging()) return;
    if (!_container->hitTestPoint(event.stageX, event.stageY, true)) return;
    // Text in the body stays editable.
    if (dynamic_cast<const rt::TextField*>(event.target())) return;
    // The content may have changed since the last layout, so the range is measured afresh before
    // the transition takes its limits from it.
    _updateScrollRect();
    _moveTransition->startMove(_scrollRect);
    _dragging = true;
    // Listened for globally, so a release outside the form also ends the drag.
    globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_UP, _selfForm(), &UForm::handlerStageRelease);
    addEventListener(rt::DisplayEvents::ENTER_FRAME, this, &UForm::handlerDragFrame);
}

void UForm::handlerDragFrame(rt::Event&) {
    // Also once the body has come to rest: it may have landed after this
    // frame's update.
    _scrollBarV->setPosition(_scrollRect.bottom() - _container->y());
    _scrollBarH->setPosition(_scrollRect.right() - _container->x());
    if (_dragging || _moveTransition->moving()) return;
    _updateBarsVisibility();
    removeEventListener(rt::DisplayEvents::ENTER_FRAME, this, &UForm::handlerDragFrame);
}

void UForm::handlerStageRelease(rt::MouseEvent&) {
    globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_UP, this, &UForm::handlerStageRelease);
    // handlerDragFrame stays attached: it follows any remaining glide and removes itself once the
    // transition rests.
    _dragging = false;
    _moveTransition->stopMove();
}

// --- Drawing ---

void UForm::_arrange() {
    UControl::_arrange();
    // This puts the container back at scroll 0, so each layout drops the scroll position; the bars
    // are set to 0 below to match.
    _container->setPosition(_bodyArea.x, _bodyArea.y);
    const double top = _h > 0 ? 0 : _h;
    _txtTitle->setPosition(CAPTION_SPAN, top);
    _txtTitle->setWidth(_w - 2 * CAPTION_SPAN);
    _txtTitle->setHeight(HANDLE_HEIGHT);
    if (showScrollBarV()) {
        _scrollBarV->setSize(SCROLL_BAR_WIDTH, _bodyArea.height);
        // Two arguments place the bar, one sets its scroll value. The bar lies over the body's
        // last 20 units rather than narrowing the body.
        _scrollBarV->setPosition(_bodyArea.right() - SCROLL_BAR_WIDTH, _bodyArea.y);
        _scrollBarV->setPosition(0.0);
    }
    if (showScrollBarH()) {
        _scrollBarH->setSize(_bodyArea.width, SCROLL_BAR_WIDTH);
        _scrollBarH->setPosition(_bodyArea.x, _bodyArea.bottom() - SCROLL_BAR_WIDTH);
        _scrollBarH->setPosition(0.0);
    }
    _updateScrollRect();
}

void UForm::_draw() {
    const XMLFill fill = UIObject::themeStyle(BODY_STYLE).getFillByID("bg");
    const double ellipse = 2 * ellipseOf(fill);
    const rt::Rect form = _formRect();
    auto& g = graphics();
    g.clear();
    g.lineStyle();
    fill.beginFill(g);
    g.drawRoundRect(form.x, form.y, form.width, form.height, ellipse, ellipse);
    g.endFill();
    _drawHandle();
    _drawMask();
    _formatCaption();
}

void UForm::_drawHandle() {
    const Style style = UIObject::themeStyle(HANDLE_STYLE);
    const XMLGradient gradient = style.getGradientByID("bg");
    const double e = ellipseOf(gradient);
    const double top = _h > 0 ? 0 : _h;
    const double bottom = top + HANDLE_HEIGHT;
    auto& g = _handle->graphics();
    g.clear();
    style.getLineByID("border").lineStyle(g);
    // Over the handle itself, also when the form grows upward from its
    // origin; the first colour at the bottom.
    gradient.beginGradientFill(g, rt::GradientType::Linear,
                               rt::Matrix::gradientBox(_w, GRADIENT_HEIGHT, -std::numbers::pi / 2, 0, top));
    // Up the left side, round the two top corners with the theme's radius, and down the right; the
    // lower corners stay square, on the edge facing the body.
    g.moveTo(0, bottom);
    g.lineTo(0, top + e);
    g.curveTo(0, top, e, top);
    g.lineTo(_w - e, top);
    g.curveTo(_w, top, _w, top + e);
    g.lineTo(_w, bottom);
    g.endFill();
}

void UForm::_drawMask() {
    auto& g = _mask->graphics();
    g.clear();
    // A fully transparent fill is enough, as the mask clips by the shape drawn, not by its colour.
    g.beginFill(0, 0);
    g.drawRect(_bodyArea.x, _bodyArea.y, _bodyArea.width, _bodyArea.height);
    g.endFill();
}

// --- The body ---

std::shared_ptr<rt::DisplayObject> UForm::addBodyChild(std::shared_ptr<rt::DisplayObject> child) {
    // Adding a child does not refresh the scroll range; that waits for _updateScrollRect, run by a
    // layout, a drag press or the subclass. Before _configUI and after _destoryUI there is no
    // container and the call returns null.
    return _container ? _container->addChild(std::move(child)) : nullptr;
}

std::shared_ptr<rt::DisplayObject> UForm::addBodyChildAt(std::shared_ptr<rt::DisplayObject> child, int index) {
    return _container ? _container->addChildAt(std::move(child), index) : nullptr;
}

std::shared_ptr<rt::DisplayObject> UForm::removeBodyChild(const std::shared_ptr<rt::DisplayObject>& child) {
    return _container ? _container->removeChild(child) : nullptr;
}

std::shared_ptr<rt::DisplayObject> UForm::removeBodyChildAt(int index) {
    return _container ? _container->removeChildAt(index) : nullptr;
}

std::shared_ptr<rt::DisplayObject> UForm::getBodyChildAt(int index) const {
    return _container ? _container->getChildAt(index) : nullptr;
}

int UForm::getBodyChildIndex(const std::shared_ptr<rt::DisplayObject>& child) const {
    return _container ? _container->getChildIndex(child.get()) : -1;
}

int UForm::bodyNumChildren() const { return _container ? _container->numChildren() : 0; }
