/*
 * Shows one of three texts by sliding a strip behind a mask, so a neighbour comes into view as the
 * strip moves by a share of the display's width. New labels, a new position and a new layout all
 * end in _place, the one spot that moves the strip. Editing turns the middle field into an input
 * field and hears key releases from the global dispatcher until _endEdit. Escape cancels here,
 * while Enter is only announced.
 */
#include "tools/PageDisplay.h"

#include "app/globalEventDispatcher.h"
#include "framework/theme/XMLFill.h"
#include "framework/theme/XMLLine.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/text/TextField.h"

#include <algorithm>

namespace {

const char* const KEY_UP_KEY = "pageDisplayKeyUp";
// The box of a display with background leaves this much above and below.
constexpr double BOX_INSET = 4;

} // namespace

PageDisplay::PageDisplay() : UIObject(themeStyle("toolbar.paging")) {}

PageDisplay::~PageDisplay() = default;

void PageDisplay::_configUI() {
    UIObject::_configUI();
    _strip = std::make_shared<rt::Sprite>();
    for (auto& field : _texts) {
        field = std::make_shared<rt::TextField>();
        field->setSelectable(false);
        field->setMouseEnabled(false);
        _strip->addChild(field);
    }
    addChild(_strip);
    // _draw gives the mask the display's rectangle, which hides the two neighbouring texts while
    // the strip is at rest.
    _mask = std::make_shared<rt::Sprite>();
    addChild(_mask);
    _strip->setMask(_mask);
}

void PageDisplay::_clearListeners() {
    UIObject::_clearListeners();
    if (_editing) _endEdit();
}

void PageDisplay::_destoryUI() {
    UIObject::_destoryUI();
    if (_strip) _strip->setMask(nullptr);
    for (auto* part : {&_strip, &_mask}) {
        if (*part && (*part)->parent() == this) removeChild(*part);
        part->reset();
    }
}

void PageDisplay::setDefaultTextFormat(const rt::TextFormat& format, double alpha) {
    rt::TextFormat centred = format;
    centred.align = rt::TextAlign::Center;
    for (const auto& field : _texts) {
        // Before _configUI there are no fields, and a format given then is dropped, not kept for
        // later.
        if (!field) continue;
        field->setDefaultTextFormat(rt::TextFormat::defaults().merged(centred));
        field->setTextFormat(centred);
        field->setAlpha(alpha);
    }
}

void PageDisplay::setPosition(double position) {
    // At 1 or -1 the strip has moved a whole width and a neighbour fills the window; further out
    // there is no text to show.
    _pos = std::clamp(position, -1.0, 1.0);
    _place();
}

void PageDisplay::setBackground(bool on) {
    if (on == _background) return;
    _background = on;
    invalidate();
}

std::string PageDisplay::text() const { return _texts[1] ? _texts[1]->text() : ""; }

std::array<std::string, 3> PageDisplay::texts() const {
    std::array<std::string, 3> out;
    for (size_t i = 0; i < out.size(); ++i) out[i] = _texts[i] ? _texts[i]->text() : "";
    return out;
}

void PageDisplay::setPages(const std::string& previous, const std::string& current, const std::string& next) {
    if (finalized()) return;
    _texts[0]->setText(previous);
    _texts[1]->setText(current);
    _texts[2]->setText(next);
    // All three fields take the current text's height, so the labels stay level while they slide.
    const double height = _texts[1]->textHeight() + 2 + 2 * rt::TextField::GUTTER;
    for (const auto& field : _texts) field->setHeight(height);
    // The new labels already have the wanted text in the middle, so a strip left at -1 by a roll
    // would show the wrong one.
    _pos = 0;
    _place();
}

void PageDisplay::clear() {
    if (finalized()) return;
    for (const auto& field : _texts) field->setText("");
}

void PageDisplay::_arrange() {
    for (size_t i = 0; i < _texts.size(); ++i) {
        _texts[i]->setWidth(_w);
        // With a width of 100 the fields start at -100, 0 and 100. The cast comes before the
        // subtraction because an unsigned 0 minus 1 would wrap round.
        _texts[i]->setX((static_cast<double>(i) - 1) * _w);
    }
    _place();
}

void PageDisplay::_place() {
    if (!_strip) return;
    // At _pos -1 and width 100 the strip stands at -100, which brings the next text from 100 to 0.
    _strip->setPosition(_pos * _w, (_h - _texts[1]->height()) / 2);
}

void PageDisplay::_draw() {
    auto& g = graphics();
    g.clear();
    if (_background) {
        _style.getLineByID("border").lineStyle(g);
        _style.getFillByID("bg").beginFill(g);
        g.drawRect(0, BOX_INSET, _w, std::max(0.0, _h - 2 * BOX_INSET));
        g.endFill();
        g.lineStyle();
    } else {
        g.beginFill(0, 0);
        g.drawRect(0, -TOUCH_MARGIN, _w, _h + 2 * TOUCH_MARGIN);
        g.endFill();
    }
    auto& clip = _mask->graphics();
    clip.clear();
    clip.beginFill(0, 0);
    clip.drawRect(0, 0, _w, _h);
    clip.endFill();
}

// --- Editing ---

void PageDisplay::edit() {
    if (finalized() || _editing) return;
    _editing = true;
    auto& field = _texts[1];
    _lastText = field->text();
    field->setType(rt::TextFieldType::Input);
    field->setSelectable(true);
    if (auto* stage = this->stage()) stage->setFocus(field);
    field->selectAll();
    std::weak_ptr<PageDisplay> weak = std::static_pointer_cast<PageDisplay>(self());
    globalEventDispatcher::addWeakEventListener(rt::KeyboardEvent::KEY_UP, rt::ListenerId{this, KEY_UP_KEY}, weak,
                                                [weak](rt::Event& e) {
                                                    auto display = weak.lock();
                                                    auto* key = dynamic_cast<rt::KeyboardEvent*>(&e);
                                                    if (display && key && !display->finalized()) display->handlerKeyUp(*key);
                                                });
}

void PageDisplay::handlerKeyUp(rt::KeyboardEvent& event) {
    if (!_editing) return;
    if (event.keyCode == rt::Keys::ENTER) {
        // The display stays in edit after this: whoever hears the event has to call completeEdit
        // or cancelEdit.
        dispatchEvent(rt::Event(COMPLETE));
    } else if (event.keyCode == rt::Keys::ESCAPE) {
        // Cancelled before the event goes out, so listeners find the old text and no edit under
        // way.
        cancelEdit();
        dispatchEvent(rt::Event(CANCEL));
    }
}

void PageDisplay::completeEdit() {
    if (_editing) _endEdit();
}

void PageDisplay::cancelEdit() {
    if (!_editing) return;
    _texts[1]->setText(_lastText);
    _endEdit();
}

void PageDisplay::_endEdit() {
    _editing = false;
    globalEventDispatcher::removeEventListener(rt::KeyboardEvent::KEY_UP, rt::ListenerId{this, KEY_UP_KEY});
    auto& field = _texts[1];
    if (!field) return;
    field->setType(rt::TextFieldType::Dynamic);
    field->setSelectable(false);
    field->clearSelection();
    // The focus is given up only if this field still has it, so a focus set elsewhere in the
    // meantime stays.
    if (auto* stage = field->stage(); stage && stage->focus() == field) stage->setFocus(nullptr);
}
