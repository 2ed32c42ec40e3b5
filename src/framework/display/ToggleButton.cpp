/*
 * Uses the holder's child list as the list of states: a button's name is its label and its child
 * index its place in the cycle. Both setStatus and nextStatus end in _show, which hides the old
 * child, shows the new one and records its index. Clicks reach the holder through one listener per
 * button, which removeButtonAt takes off again.
 */
#include "framework/display/ToggleButton.h"

#include "framework/logging/logWarning.h"
#include "runtime/display/SimpleButton.h"
#include "runtime/input/MouseEvent.h"

namespace {

const char* const CLICK_KEY = "toggleClick";

} // namespace

ToggleButton::ToggleButton(bool autoChange) : _autoChange(autoChange) {}

void ToggleButton::addButton(const std::shared_ptr<rt::InteractiveObject>& btn, const std::string& label,
                             bool alignCenter) {
    if (!btn || finalized()) return;
    if (alignCenter)
        btn->setPosition(0, 0);
    else
        btn->setPosition(-btn->width() / 2, -btn->height() / 2);
    btn->setVisible(false);
    btn->setName(label);
    // The listener holds the holder weakly, as a strong reference would let holder and button keep
    // each other alive.
    std::weak_ptr<ToggleButton> weak = std::static_pointer_cast<ToggleButton>(self());
    btn->addWeakEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, CLICK_KEY}, weak, [weak](rt::Event& e) {
        if (auto holder = weak.lock()) holder->handlerClick(e);
    });
    addChild(btn);
}

std::string ToggleButton::status() const { return _currentBtn ? _currentBtn->name() : std::string(); }

void ToggleButton::setStatus(const std::string& label) {
    if (finalized()) return;
    auto named = getChildByName(label);
    if (!named) {
        logWarning("No button of the toggle bears the label; status unchanged.", "ToggleButton", "status", {label});
        return;
    }
    _show(getChildIndex(named.get()));
}

void ToggleButton::nextStatus() {
    if (finalized() || numChildren() == 0) return;
    // With three children, index 2 is followed by 0.
    _show(_index + 1 >= numChildren() ? 0 : _index + 1);
}

void ToggleButton::_show(int index) {
    if (_currentBtn) _currentBtn->setVisible(false);
    _currentBtn = getChildAt(index);
    _currentBtn->setVisible(true);
    _index = index;
}

void ToggleButton::removeButtonAt(int index) {
    if (index < 0 || index >= numChildren()) return;
    auto child = removeChildAt(index);
    child->removeEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, CLICK_KEY});
    // The shown child gone, nothing shows; the position keeps to the child shown.
    if (child == _currentBtn) _currentBtn.reset();
    else if (index < _index) --_index;
}

void ToggleButton::_destoryUI() {
    UIObject::_destoryUI();
    // Runs from the last child down, so a removal does not shift the indexes still to be visited.
    for (int i = numChildren() - 1; i >= 0; --i) removeButtonAt(i);
}

void ToggleButton::handlerClick(rt::Event&) {
    if (finalized()) return;
    // A listener of the change event may release the holder. The next child is shown before the
    // event, so listeners read the new status.
    auto keep = self();
    if (_autoChange) nextStatus();
    dispatchEvent(rt::Event(CHANGE));
}
