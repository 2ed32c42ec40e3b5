/*
 * Draws a captioned button from the "common.button" theme style, with a look for each pointer
 * state. Construction makes the caption field first and fills it in a later hook; pointer events
 * then pick a state and redraw the background. Everything is laid out around the origin, so the
 * background runs from minus half to plus half of the size and the caption is centred on the same
 * point.
 */
#include "framework/display/CommonButton.h"

#include "framework/display/ButtonStatus.h"
#include "framework/theme/StyleValue.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/text/TextField.h"

#include <cmath>

namespace {

// One key serves the four event types, because a listener is found by its type and id together.
const char* const POINTER_KEY = "commonPointer";
const char* const POINTER_TYPES[] = {rt::MouseEvent::MOUSE_DOWN, rt::MouseEvent::MOUSE_UP, rt::MouseEvent::MOUSE_OVER,
                                     rt::MouseEvent::MOUSE_OUT};

double ellipseOf(const StyleItem& item) { return StyleValue::drawable(StyleValue::real(item.getAttribute("ellipse"))); }

} // namespace

CommonButton::CommonButton(std::string caption) : UIObject(themeStyle("common.button")), _captionText(std::move(caption)) {}

void CommonButton::_configUI() {
    UIObject::_configUI();
    const XMLTextFormat format = themeStyle("common.button").getTextFormatByID("caption");
    _caption = std::make_shared<rt::TextField>();
    _caption->setSelectable(false);
    // The button takes the pointer over its caption too, so that moving
    // onto the text is no pointer out.
    _caption->setMouseEnabled(false);
    rt::TextFormat text = format.toTextFormat();
    text.align = rt::TextAlign::Center;
    _caption->setDefaultTextFormat(text);
    _caption->setAlpha(StyleValue::drawable(format.alpha()));
    addChild(_caption);
}

void CommonButton::_afterConfig() {
    UIObject::_afterConfig();
    _caption->setText(_captionText);
    if (auto shadow = _style.getFilterByID("shadow").getFilter("dropShadow")) setFilters({shadow});
}

void CommonButton::_configListeners() {
    UIObject::_configListeners();
    for (const char* type : POINTER_TYPES)
        addEventListener(type, rt::ListenerId{this, POINTER_KEY}, [this](rt::Event& e) { handlerPointer(e); });
}

void CommonButton::_clearListeners() {
    UIObject::_clearListeners();
    for (const char* type : POINTER_TYPES) removeEventListener(type, rt::ListenerId{this, POINTER_KEY});
}

void CommonButton::_destoryUI() {
    UIObject::_destoryUI();
    // The parent check keeps removeChild from being called for a field that has already left the
    // button.
    if (_caption && _caption->parent() == this) removeChild(_caption);
    _caption.reset();
}

// Once the caption field is destroyed, the stored text still answers.
std::string CommonButton::caption() const { return _caption ? _caption->text() : _captionText; }

void CommonButton::setCaption(const std::string& caption) {
    if (finalized()) return;
    _captionText = caption;
    if (_caption) _caption->setText(caption);
}

void CommonButton::setAutoSize(bool value) {
    if (finalized()) return;
    _autoSize = value;
    if (!value || !_caption) return;
    _caption->setAutoSize(rt::TextFieldAutoSize::Center);
    // The base's setSize is called directly because this class's own ignores calls while auto-size
    // is on. Turning auto-size off leaves the size as it is.
    UIObject::setSize(_caption->width() + 2 * SPAN, DEFAULT_HEIGHT);
}

void CommonButton::setSize(double width, double height) {
    if (_autoSize || finalized()) return;
    if (_caption) {
        _caption->setWidth(width);
        _caption->setHeight(height);
    }
    UIObject::setSize(width, height);
}

void CommonButton::handlerPointer(rt::Event& event) {
    if (finalized()) return;
    const std::string& type = event.type();
    // Release and entry both fall to the last case and show the over look.
    _drawState(type == rt::MouseEvent::MOUSE_DOWN  ? ButtonStatus::DOWN
               : type == rt::MouseEvent::MOUSE_OUT ? ButtonStatus::NORMAL
                                                   : ButtonStatus::OVER);
}

void CommonButton::_arrange() {
    if (_caption) _caption->setPosition(-_caption->width() / 2, -_caption->height() / 2);
}

void CommonButton::_draw() { _drawState(ButtonStatus::NORMAL); }

void CommonButton::_drawState(const char* state) {
    const Style look = _style.getStyle(state);
    const XMLGradient bg = look.getGradientByID("bg");
    const XMLFill fg = look.getFillByID("fg");
    auto& g = graphics();
    // Without this, each state would be painted on top of the last.
    g.clear();
    // The quarter turn makes the gradient run along the height instead of the width.
    bg.beginGradientFill(g, rt::GradientType::Linear, rt::Matrix::gradientBox(_w, _h, M_PI / 2, -_w / 2, -_h / 2));
    const double bgEllipse = ellipseOf(bg);
    g.drawRoundRect(-_w / 2, -_h / 2, _w, _h, bgEllipse, bgEllipse);
    g.endFill();
    // The gloss over the upper half.
    fg.beginFill(g);
    const double fgEllipse = ellipseOf(fg);
    // At 100 by 40 the gloss starts at (-48, -19) and is 96 wide and 22 high, so it ends at y = 3.
    g.drawRoundRect(-_w / 2 + 2, -_h / 2 + 1, _w - 4, 0.55 * _h, fgEllipse, fgEllipse);
    g.endFill();
}
