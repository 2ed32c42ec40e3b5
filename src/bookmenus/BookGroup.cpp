/*
 * Draws one captioned tab and repaints its background as the pointer presses, enters or leaves it.
 * The pointer handler and _draw both end in paint, which picks one of three shared fills.
 * Selection is set from outside through setSelected and outlasts the pointer, while a press lasts
 * until roll-out.
 */
#include "bookmenus/BookGroup.h"

#include "app/_StandardMenu.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/text/TextField.h"

namespace {

const char* const POINTER_TYPES[] = {rt::MouseEvent::MOUSE_DOWN, rt::MouseEvent::ROLL_OVER, rt::MouseEvent::ROLL_OUT};

} // namespace

BookGroup::BookGroup(XmlNode group) : _group(std::move(group)) {}

BookGroup::~BookGroup() = default;

std::vector<XmlNode> BookGroup::books() const { return _group.children("bookref"); }

void BookGroup::_configUI() {
    UIObject::_configUI();
    // Pointer events then target the tab itself and not the caption inside it.
    setMouseChildren(false);
    _caption = std::make_shared<rt::TextField>();
    _caption->setDefaultTextFormat(_StandardMenu::groupCaptionFormat);
    _caption->setSelectable(false);
    _caption->setMouseEnabled(false);
    _caption->setAutoSize(rt::TextFieldAutoSize::Left);
    _caption->setText(_group.attribute("caption"));
    _caption->setX(SPAN);
    addChild(_caption);
    // Measured after the text is set, because the field sizes itself to it. A caption 80 wide
    // gives a tab of 80 + 2 * 10 = 100.
    _w = _caption->width() + 2 * SPAN;
}

void BookGroup::_configListeners() {
    UIObject::_configListeners();
    for (const char* type : POINTER_TYPES) addEventListener(type, this, &BookGroup::handlerPointer);
}

void BookGroup::_clearListeners() {
    UIObject::_clearListeners();
    for (const char* type : POINTER_TYPES) removeEventListener(type, this, &BookGroup::handlerPointer);
}

void BookGroup::_destoryUI() {
    UIObject::_destoryUI();
    removeChildren();
    _caption.reset();
}

void BookGroup::setSelected(bool value) {
    _selected = value;
    if (!finalized()) _draw();
}

void BookGroup::handlerPointer(rt::Event& event) {
    if (finalized()) return;
    const std::string& type = event.type();
    if (type == rt::MouseEvent::MOUSE_DOWN) {
        _pressed = true;
        paint(Look::Selected);
    } else if (type == rt::MouseEvent::ROLL_OVER) {
        // A selected or pressed tab already shows the selected fill, which hovering must not
        // replace.
        if (!_selected && !_pressed) paint(Look::Over);
    } else if (type == rt::MouseEvent::ROLL_OUT) {
        _pressed = false;
        paint(_selected ? Look::Selected : Look::Normal);
    }
}

void BookGroup::_draw() {
    if (_caption) _caption->setY((_h - _caption->height()) / 2);
    paint(_selected || _pressed ? Look::Selected : Look::Normal);
}

void BookGroup::paint(Look look) {
    const auto& fill = look == Look::Selected ? _StandardMenu::groupSelected
                       : look == Look::Over   ? _StandardMenu::groupOver
                                              : _StandardMenu::groupNormal;
    auto& g = graphics();
    g.clear();
    g.beginFill(static_cast<rt::Rgb>(fill.color), fill.alpha);
    g.drawRect(0, 0, _w, _h);
    g.endFill();
}
