/*
 * Shows a popup whose origin is its arrow tip and closes it on a press outside. show() hands the
 * bubble to its parent bubble or, without one, to the forms manager; a parent bubble places,
 * renders and adds it. render() keeps a fixed order: _drawBubble computes _bodyArea, _drawMask
 * covers that area and _arrange moves the container there. The press listener goes with being
 * shown: show() adds it once the bubble has a parent, hide() removes it.
 */
#include "framework/forms/BubbleForm.h"

#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "app/globalEventDispatcher.h"
#include "framework/forms/IFormsManager.h"
#include "framework/theme/StyleValue.h"
#include "runtime/display/Sprite.h"
#include "runtime/input/MouseEvent.h"

#include <algorithm>

namespace {

double attribute(const StyleItem& item, const char* name) {
    return StyleValue::drawable(StyleValue::real(item.getAttribute(name)));
}

// Null when no manager is set or it is of another type; show() and hide() then skip the dialog
// layer.
std::shared_ptr<IFormsManager> manager() { return std::dynamic_pointer_cast<IFormsManager>(::formsManager); }

} // namespace

// An empty weak pointer cannot tell a bubble that never had a parent from one whose parent is
// gone. The separate flag can, and keeps an orphaned child bubble from being shown as a top-level
// one.
BubbleForm::BubbleForm(std::shared_ptr<rt::InteractiveObject> source, std::shared_ptr<IBubbleForm> parentBubble)
    : UIObject(themeStyle("common.bubbleForm")), _source(source), _parentBubble(parentBubble),
      _hasParentBubble(parentBubble != nullptr) {}

BubbleForm::~BubbleForm() = default;

void BubbleForm::_configUI() {
    UIObject::_configUI();
    _container = std::make_shared<rt::Sprite>();
    // Its children take input; the container itself does not.
    _container->setMouseEnabled(false);
    addChild(_container);
    _mask = std::make_shared<rt::Sprite>();
    addChild(_mask);
    // Content that reaches beyond the body area is cut off by the mask, so it cannot cover the
    // outline.
    _container->setMask(_mask);
}

void BubbleForm::_afterConfig() {
    UIObject::_afterConfig();
    setFilters(_style.getFilterByID("shadow").toFilters());
}

void BubbleForm::_destoryUI() {
    // The mask is detached from the container before either is removed. After the resets the body
    // methods return null or 0.
    if (_container) _container->setMask(nullptr);
    if (_mask && _mask->parent() == this) removeChild(_mask);
    if (_container && _container->parent() == this) removeChild(_container);
    _mask.reset();
    _container.reset();
    UIObject::_destoryUI();
}

void BubbleForm::_clearListeners() {
    UIObject::_clearListeners();
    // This listener sits on the global dispatcher, so it has to be taken off there.
    _listenPresses(false);
}

std::shared_ptr<IBubbleForm> BubbleForm::_selfBubble() { return std::static_pointer_cast<BubbleForm>(self()); }

bool BubbleForm::visible() const { return parent() != nullptr; }

void BubbleForm::show(rt::Point point) {
    if (finalized()) return;
    _point = point;
    if (_hasParentBubble) {
        // A parent that is gone has nowhere to show the bubble.
        if (auto parentBubble = _parentBubble.lock()) parentBubble->showBubble(_selfBubble(), point.x, point.y);
    } else if (auto forms = manager()) {
        forms->showBubble(_selfBubble(), point.x, point.y);
    }
    // Without a parent the bubble was not shown, and there is nothing for a press to close.
    if (_autoHide && parent()) _listenPresses(true);
}

void BubbleForm::hide() {
    if (_hasParentBubble) {
        if (auto parentBubble = _parentBubble.lock()) parentBubble->hideBubble(_selfBubble());
    } else if (auto forms = manager()) {
        forms->hideBubble(_selfBubble());
    }
    _listenPresses(false);
}

void BubbleForm::locate(rt::Point point) {
    _point = point;
    setPosition(point.x, point.y);
}

void BubbleForm::setAutoHide(bool value) {
    _autoHide = value;
    // While hidden only the flag changes; the next show() reads it.
    if (parent()) _listenPresses(value);
}

void BubbleForm::_listenPresses(bool on) {
    if (!on) {
        globalEventDispatcher::removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &BubbleForm::handlerStagePress);
        return;
    }
    globalEventDispatcher::addWeakEventListener(rt::MouseEvent::MOUSE_DOWN, std::static_pointer_cast<BubbleForm>(self()),
                                                &BubbleForm::handlerStagePress);
}

void BubbleForm::handlerStagePress(rt::MouseEvent& event) {
    // A child bubble whose parent was hidden leaves it on the next press.
    if (!stage()) return hide();
    // The test goes by the drawn shape, so a press beside the arrow but within the bounding box
    // counts as outside.
    bool inside = hitTestPoint(event.stageX, event.stageY, true);
    if (!inside) {
        auto from = source();
        inside = from && from->stage() && from->hitTestPoint(event.stageX, event.stageY, true);
    }
    // A press on the source is the source's own to handle (it toggles).
    if (!inside) hide();
}

void BubbleForm::showBubble(const std::shared_ptr<IBubbleForm>& bubble, double x, double y) {
    if (!bubble) return;
    bubble->setX(x);
    bubble->setY(y);
    // Rendered before it is added, so its outline and body area are ready when it appears.
    bubble->render();
    addChild(bubble->displayObject());
}

void BubbleForm::hideBubble(const std::shared_ptr<IBubbleForm>& bubble) {
    if (!bubble) return;
    auto object = bubble->displayObject();
    // A bubble already hidden, or standing elsewhere, is left alone.
    if (object->parent() == this) removeChild(object);
}

std::shared_ptr<rt::DisplayObject> BubbleForm::addBodyChild(std::shared_ptr<rt::DisplayObject> child) {
    return _container ? _container->addChild(std::move(child)) : nullptr;
}

std::shared_ptr<rt::DisplayObject> BubbleForm::removeBodyChild(const std::shared_ptr<rt::DisplayObject>& child) {
    return _container ? _container->removeChild(child) : nullptr;
}

std::shared_ptr<rt::DisplayObject> BubbleForm::removeBodyChildAt(int index) {
    return _container ? _container->removeChildAt(index) : nullptr;
}

std::shared_ptr<rt::DisplayObject> BubbleForm::getBodyChildAt(int index) const {
    return _container ? _container->getChildAt(index) : nullptr;
}

std::shared_ptr<rt::DisplayObject> BubbleForm::getBodyChildByName(const std::string& name) const {
    return _container ? _container->getChildByName(name) : nullptr;
}

int BubbleForm::bodyNumChildren() const { return _container ? _container->numChildren() : 0; }

void BubbleForm::render() {
    _draw();
    _arrange();
}

void BubbleForm::_arrange() {
    UIObject::_arrange();
    if (_container) _container->setPosition(_bodyArea.x, _bodyArea.y);
}

void BubbleForm::_draw() {
    // The outline comes first because the mask reads the body area it computes.
    _drawBubble();
    _drawMask();
}

void BubbleForm::_drawBubble() {
    int direction = _direction;
    if (direction != FormDirection::UP && direction != FormDirection::DOWN) {
        // Only the local value falls back to UP; _direction stays as set, so each further draw
        // logs again.
        if (logger) logger->log("Invalid bubble direction " + std::to_string(_direction));
        direction = FormDirection::UP;
    }
    const XMLFill fill = _style.getFillByID("bg");
    const double e = attribute(fill, "ellipse");
    const double a = attribute(fill, "arrowWidth") / 2;
    const double t = attribute(fill, "arrowHeight");
    const double w = _w;
    const double h = _h;

    // The arrow's base stays clear of the rounded corners.
    const double ax = _arrowX ? std::max(e + a, std::min(*_arrowX, w - e - a)) : w / 2;
    // The tip is at x = 0 and the rectangle shifts around it. With w 200, e 8 and a 6, a centred
    // arrow gives left -100 and right 100; an _arrowX of 5 is raised to 14, giving left -14 and
    // right 186.
    const double left = -ax;
    const double right = -ax + w;
    const bool down = direction == FormDirection::DOWN;
    // The near edge is the one carrying the arrow. With t 10 and h 100, DOWN puts the rectangle
    // from y 10 to 110 below the tip, UP from -10 to -110 above it.
    const double nearY = down ? t : -t;
    const double farY = down ? t + h : -t - h;
    // Toward the far edge, so the corners curve inward either way.
    const double r = down ? e : -e;

    auto& g = graphics();
    g.clear();
    _style.getLineByID("border").lineStyle(g);
    fill.beginFill(g);
    g.moveTo(left, nearY + r);
    g.curveTo(left, nearY, left + e, nearY);
    g.lineTo(-a, nearY);
    g.lineTo(0, 0);
    g.lineTo(a, nearY);
    g.lineTo(right - e, nearY);
    g.curveTo(right, nearY, right, nearY + r);
    g.lineTo(right, farY - r);
    g.curveTo(right, farY, right - e, farY);
    g.lineTo(left + e, farY);
    g.curveTo(left, farY, left, farY - r);
    g.endFill();

    // The top edge is nearY for DOWN but farY for UP. With the numbers above, UP gives y -108 and
    // height 96, so the body ends at -12, 2 short of the near edge.
    _bodyArea = {left + BORDER_WIDTH, (down ? nearY : farY) + BORDER_WIDTH, w - 2 * BORDER_WIDTH,
                 h - 2 * BORDER_WIDTH};
}

void BubbleForm::_drawMask() {
    if (!_mask) return;
    auto& g = _mask->graphics();
    g.clear();
    // Alpha 0, so the rectangle adds no colour of its own.
    g.beginFill(0, 0);
    g.drawRect(_bodyArea.x, _bodyArea.y, _bodyArea.width, _bodyArea.height);
    g.endFill();
}
