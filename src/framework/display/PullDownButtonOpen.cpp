/*
 * Paints the button straight onto its own graphics: a render draws the resting look, and the
 * pointer events repaint at once without marking the control for the render pass.
 */
#include "framework/display/PullDownButtonOpen.h"

#include "runtime/input/MouseEvent.h"

namespace {

// Together with this it forms the listener's identity, which lets _clearListeners remove a lambda
// that could not be compared itself.
const char* const POINTER_KEY = "pullDownOpenPointer";

} // namespace

PullDownButtonOpen::PullDownButtonOpen() : UIObject(themeStyle("common.pulldown.open")) {}

void PullDownButtonOpen::_configListeners() {
    UIObject::_configListeners();
    for (const char* type : {rt::MouseEvent::MOUSE_OVER, rt::MouseEvent::MOUSE_OUT})
        addEventListener(type, rt::ListenerId{this, POINTER_KEY}, [this](rt::Event& e) { handlerPointer(e); });
}

void PullDownButtonOpen::_clearListeners() {
    UIObject::_clearListeners();
    for (const char* type : {rt::MouseEvent::MOUSE_OVER, rt::MouseEvent::MOUSE_OUT})
        removeEventListener(type, rt::ListenerId{this, POINTER_KEY});
}

void PullDownButtonOpen::handlerPointer(rt::Event& event) {
    if (finalized()) return;
    _drawLook(event.type() == rt::MouseEvent::MOUSE_OVER ? "highlight" : "bg");
}

void PullDownButtonOpen::_draw() { _drawLook("bg"); }

// The arrow keeps 2 units from the sides and is 4 high: in a 20 by 20 box its top corners are (2,
// 8) and (18, 8), its tip (10, 12).
void PullDownButtonOpen::_drawLook(const char* fillId) {
    auto& g = graphics();
    g.clear();
    _style.getFillByID(fillId).beginFill(g);
    g.drawRect(0, 0, _w, _h);
    g.endFill();
    _style.getFillByID("arrow").beginFill(g);
    g.moveTo(_w / 2, _h / 2 + 2);
    g.lineTo(_w - 2, _h / 2 - 2);
    g.lineTo(2, _h / 2 - 2);
    g.lineTo(_w / 2, _h / 2 + 2);
    g.endFill();
}
