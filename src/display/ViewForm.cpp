/*
 * Runs a form with two heights and a button that switches between them. _fullDisplay is the shared
 * state: target height, scroll direction and caption follow from it. A switch starts a
 * ResizeTransition, and while that is resizing, setSize calls _arrangeBody so that a derived view
 * can lay out its content for the current size.
 */
#include "display/ViewForm.h"

#include "app/ServiceRegistry.h"
#include "app/_LanguageManager.h"
#include "app/ground.h"
#include "framework/core/create.h"
#include "framework/display/CommonButton.h"
#include "framework/effects/ResizeTransition.h"
#include "runtime/input/MouseEvent.h"

namespace {

std::string languageText(const char* path) {
    if (!languageManager) return "";
    return languageManager->getResourceString(path).value_or("");
}

} // namespace

ViewForm::ViewForm() = default;

ViewForm::~ViewForm() = default;

void ViewForm::_configUI() {
    UForm::_configUI();
    // Before the base's listeners: a new form that hid on outside presses
    // would start listening for them.
    setAutoHide(false);
    setShowScrollBarH(true);
    setShowScrollBarV(true);
    // Matches the initial strip mode; setFullDisplay swaps the two directions later.
    setHorizontalMove(true);
    _btnViewSwitcher = create<CommonButton>(languageText(MORE_CAPTION));
    addChild(_btnViewSwitcher);
}

void ViewForm::_afterConfig() {
    UForm::_afterConfig();
    _btnViewSwitcher->setAutoSize(true);
    _transition = std::make_shared<ResizeTransition>(std::dynamic_pointer_cast<IControl>(self()), ground::frameRate(),
                                                     ground::logicalFrameRate());
}

void ViewForm::_configListeners() {
    UForm::_configListeners();
    _btnViewSwitcher->addEventListener(rt::MouseEvent::CLICK, this, &ViewForm::handlerSwitchClick);
}

void ViewForm::_clearListeners() {
    UForm::_clearListeners();
    if (_btnViewSwitcher) _btnViewSwitcher->removeEventListener(rt::MouseEvent::CLICK, this, &ViewForm::handlerSwitchClick);
    // Ends the easing here, while the button and the base form still exist; the pointer itself is
    // dropped in _destoryUI.
    if (_transition) _transition->finalize();
}

void ViewForm::_destoryUI() {
    if (_btnViewSwitcher) {
        if (_btnViewSwitcher->parent() == this) removeChild(_btnViewSwitcher);
        _btnViewSwitcher->finalize();
    }
    _btnViewSwitcher.reset();
    _transition.reset();
    UForm::_destoryUI();
}

void ViewForm::setSizes(double width, double simpleHeight, double fullHeight) {
    _simpleHeight = simpleHeight;
    _fullHeight = fullHeight;
    // An easing under way gets a new target instead of being cut short. With heights of 200 and
    // 600 in full mode, it carries on towards 600.
    if (_transition && _transition->resizing()) {
        _transition->resize(width, _modeHeight());
    } else {
        setSize(width, _modeHeight());
    }
}

void ViewForm::setSize(double width, double height) {
    UForm::setSize(width, height);
    _placeSwitcher();
    if (_transition && _transition->resizing()) _arrangeBody();
}

void ViewForm::setFullDisplay(bool value) {
    if (value == _fullDisplay || finalized()) return;
    // Flipped first, since the caption, _modeHeight() and _arrangeBody() below read it. The
    // transition must exist by now, so the form has to be configured before its mode can change.
    _fullDisplay = value;
    setHorizontalMove(!value);
    setVerticalMove(value);
    _updateCaption();
    _transition->resize(_w, _modeHeight());
    // An offset along the old axis has no meaning in the new layout.
    setScrollX(0);
    setScrollY(0);
    _arrangeBody();
}

void ViewForm::handlerSwitchClick(rt::MouseEvent&) { setFullDisplay(!_fullDisplay); }

void ViewForm::_updateCaption() {
    _btnViewSwitcher->setCaption(languageText(_fullDisplay ? LESS_CAPTION : MORE_CAPTION));
    // Sized to the new caption.
    _btnViewSwitcher->setAutoSize(true);
}

void ViewForm::_placeSwitcher() {
    if (_btnViewSwitcher) _btnViewSwitcher->setPosition(_w / 2, _bodyArea.y - SWITCHER_RISE);
}

void ViewForm::_arrange() {
    UForm::_arrange();
    // Placed after the base has arranged, because the button's height is taken from _bodyArea.
    _placeSwitcher();
}
