/*
 * Shows one of three graphics as child objects and keeps the others hidden. Pointer events and
 * setActivited both end in setStatus, which does the switching, so a subclass that overrides
 * setStatus sees each change. The natural size of one graphic sets the button's size when none was
 * given and the position of all three, while the hit area follows the logical size. _arrange
 * places the graphics and _draw lays the hit area, each reading _align for itself.
 */
#include "framework/display/GraphicButton.h"

#include "framework/display/ButtonStatus.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/input/MouseEvent.h"

namespace {

const char* const POINTER_KEY = "graphicPointer";
const char* const POINTER_TYPES[] = {rt::MouseEvent::MOUSE_DOWN, rt::MouseEvent::MOUSE_UP, rt::MouseEvent::MOUSE_OVER,
                                     rt::MouseEvent::MOUSE_OUT};

} // namespace

GraphicButton::GraphicButton(std::shared_ptr<rt::DisplayObject> normal, std::shared_ptr<rt::DisplayObject> over,
                             std::shared_ptr<rt::DisplayObject> down, double w, double h, std::string command,
                             std::string type, std::string alignment)
    : CommandButton(std::move(command), std::move(type)), _grapNormal(std::move(normal)), _grapOver(std::move(over)),
      _grapDown(std::move(down)), _align(std::move(alignment)), _givenW(w), _givenH(h) {
    if (_grapNormal) _grapNormal->setVisible(true);
    if (_grapOver) _grapOver->setVisible(false);
    if (_grapDown) _grapDown->setVisible(false);
    rt::Sprite::setMouseChildren(false);
}

// Falls back from normal to over to down. The result is still empty when all three are missing, so
// callers test it.
const std::shared_ptr<rt::DisplayObject>& GraphicButton::_sizing() const {
    if (_grapNormal) return _grapNormal;
    return _grapOver ? _grapOver : _grapDown;
}

void GraphicButton::_configUI() {
    CommandButton::_configUI();
    // The parent test keeps an object that serves two states from being added twice: by its second
    // turn its parent is already this button.
    for (const auto& graphic : {_grapNormal, _grapOver, _grapDown})
        if (graphic && graphic->parent() != this) addChild(graphic);
}

void GraphicButton::_configListeners() {
    CommandButton::_configListeners();
    for (const char* type : POINTER_TYPES)
        addEventListener(type, rt::ListenerId{this, POINTER_KEY}, [this](rt::Event& e) { handlerPointer(e); });
}

void GraphicButton::_clearListeners() {
    CommandButton::_clearListeners();
    for (const char* type : POINTER_TYPES) removeEventListener(type, rt::ListenerId{this, POINTER_KEY});
}

void GraphicButton::_afterConfig() {
    CommandButton::_afterConfig();
    double w = _givenW, h = _givenH;
    // Only 0 by 0 asks for the natural size. A given 30 by 0 is taken as it stands.
    if (w == 0 && h == 0) {
        if (const auto& natural = _sizing()) {
            w = natural->width();
            h = natural->height();
        }
    }
    setSize(w, h);
}

void GraphicButton::_destoryUI() {
    CommandButton::_destoryUI();
    // Walks the addresses of the fields, so that reset empties the fields themselves and not
    // copies of them.
    for (auto* graphic : {&_grapNormal, &_grapOver, &_grapDown}) {
        // An object serving two states goes once.
        if (*graphic && (*graphic)->parent() == this) removeChild(*graphic);
        graphic->reset();
    }
}

void GraphicButton::setAlign(std::string alignment) {
    if (finalized()) return;
    _align = std::move(alignment);
    _arrange();
    // The hit area follows at the next pass.
    invalidate();
}

void GraphicButton::setStatus(const std::string& status) {
    if (finalized()) return;
    // A pointer to the field tells two cases apart: an unknown status gives a null pointer and
    // changes nothing, while a known status whose graphic is missing gives an empty field, and
    // everything is hidden.
    const std::shared_ptr<rt::DisplayObject>* shown = status == ButtonStatus::DOWN     ? &_grapDown
                                                      : status == ButtonStatus::OVER   ? &_grapOver
                                                      : status == ButtonStatus::NORMAL ? &_grapNormal
                                                                                       : nullptr;
    if (!shown) return;
    // Everything is hidden before one is shown, so an object shared by over and down ends up
    // visible whichever of the two is asked for.
    for (const auto& graphic : {_grapNormal, _grapOver, _grapDown})
        if (graphic) graphic->setVisible(false);
    if (*shown) (*shown)->setVisible(true);
}

void GraphicButton::setActivited(bool value) {
    if (finalized()) return;
    CommandButton::setActivited(value);
    setStatus(value ? ButtonStatus::DOWN : ButtonStatus::NORMAL);
}

void GraphicButton::handlerPointer(rt::Event& event) {
    if (finalized()) return;
    const std::string& type = event.type();
    if (type == rt::MouseEvent::MOUSE_DOWN) return setStatus(ButtonStatus::DOWN);
    // A switched-on button stays on "down" through release, over and out. A press is handled
    // before this test and shows "down" in either case.
    if (_activited) return;
    // A release leaves the pointer on the button, so it counts as "over" just as entering does.
    setStatus(type == rt::MouseEvent::MOUSE_OUT ? ButtonStatus::NORMAL : ButtonStatus::OVER);
}

void GraphicButton::_arrange() {
    double x = 0, y = 0;
    if (_align == ButtonAlignment::CENTER) {
        if (const auto& natural = _sizing()) {
            // Centres by the natural size, not the logical one: a 32 by 20 graphic goes to (-16,
            // -10) even in a 40 by 40 button. The other graphics share that point, so a 40 wide
            // "over" graphic would span -16 to 24.
            x = -natural->width() / 2;
            y = -natural->height() / 2;
        }
    } else if (_align != ButtonAlignment::LEFT_TOP) {
        return;
    }
    for (const auto& graphic : {_grapNormal, _grapOver, _grapDown})
        if (graphic) graphic->setPosition(x, y);
}

void GraphicButton::_draw() {
    double x = 0, y = 0;
    if (_align == ButtonAlignment::CENTER) {
        x = -_w / 2;
        y = -_h / 2;
    } else if (_align != ButtonAlignment::LEFT_TOP) {
        // Any other alignment leaves the earlier rectangle in place, as _arrange leaves the
        // graphics.
        return;
    }
    auto& g = graphics();
    g.clear();
    g.beginFill(0, 0);
    g.drawRect(x, y, _w, _h);
    g.endFill();
}
