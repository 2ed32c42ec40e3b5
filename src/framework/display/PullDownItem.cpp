/*
 * Builds a row from two layers: a text child stretched to the row's size, and a highlight painted
 * on the row's own graphics beneath it. The constructor stores the item and style that _configUI
 * later turns into the label; pointer events then touch only the graphics.
 */
#include "framework/display/PullDownItem.h"

#include "app/ServiceRegistry.h"
#include "app/_Debug.h"
#include "framework/logging/Level.h"
#include "framework/logging/Message.h"
#include "framework/theme/StyleValue.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/text/TextField.h"

namespace {

const char* const POINTER_KEY = "pullDownItemPointer";

} // namespace

// The report needs the debug object; without one a bad item passes silently.
PullDownItem::PullDownItem(IPullDown::ItemPtr item) : UIObject(), _item(std::move(item)) {
    if ((!_item || !_item->label) && debug)
        debug->throwError(Message("Item label cannot be null", Level::SEVERE, CodeLocation("PullDownItem", "PullDownItem")));
    // Has to be set before _configUI runs, which reads the caption format from it.
    _style = themeStyle("common.pulldown.item");
}

std::string PullDownItem::text() const { return _label ? _label->text() : std::string(); }

void PullDownItem::_configUI() {
    UIObject::_configUI();
    const XMLTextFormat caption = _style.getTextFormatByID("caption");
    _label = std::make_shared<rt::TextField>();
    _label->setSelectable(false);
    _label->setDefaultTextFormat(caption.toTextFormat());
    _label->setAlpha(StyleValue::drawable(caption.alpha()));
    // A row without a label shows none once it has been reported.
    _label->setText(_item && _item->label ? *_item->label : std::string());
    addChild(_label);
}

void PullDownItem::_configListeners() {
    UIObject::_configListeners();
    for (const char* type : {rt::MouseEvent::MOUSE_OVER, rt::MouseEvent::MOUSE_OUT})
        addEventListener(type, rt::ListenerId{this, POINTER_KEY}, [this](rt::Event& e) { handlerPointer(e); });
}

void PullDownItem::_clearListeners() {
    UIObject::_clearListeners();
    for (const char* type : {rt::MouseEvent::MOUSE_OVER, rt::MouseEvent::MOUSE_OUT})
        removeEventListener(type, rt::ListenerId{this, POINTER_KEY});
}

void PullDownItem::_destoryUI() {
    UIObject::_destoryUI();
    // The parent check leaves alone a label that is no longer this row's child. After the reset
    // text() gives an empty string and _arrange returns early.
    if (_label && _label->parent() == this) removeChild(_label);
    _label.reset();
}

void PullDownItem::_arrange() {
    if (!_label) return;
    _label->setWidth(_w);
    _label->setHeight(_h);
}

void PullDownItem::handlerPointer(rt::Event& event) {
    if (finalized()) return;
    auto& g = graphics();
    // Both events wipe the old drawing first; for the pointer leaving, that is the whole job.
    g.clear();
    if (event.type() != rt::MouseEvent::MOUSE_OVER) return;
    _style.getFillByID("highlight").beginFill(g);
    g.drawRect(0, 0, _w, _h);
    g.endFill();
}
