/*
 * Turns mouse, touch, key and input method calls into events on the stage's objects. A held left
 * mouse button is kept as a finger beside the real ones, and a finger that drives the pointer goes
 * through movePointer, pressPointer and releasePointer, which produce focus changes, rolls, clicks
 * and button states. Listeners run in the middle of these steps and may change the stage or send
 * more input, so state is set before dispatching and objects are held weakly. Input calls raise
 * depth_ and end in finished(), which reports to the window once the outermost is done.
 */
#include "runtime/input/InputDispatcher.h"

#include "runtime/display/FocusEvent.h"
#include "runtime/display/SimpleButton.h"
#include "runtime/display/Stage.h"
#include "runtime/input/HitTester.h"
#include "runtime/input/KeyReceiver.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/input/MouseEvent.h"
#include "runtime/input/TextInput.h"
#include "runtime/input/TouchEvent.h"
#include "runtime/text/FocusManager.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace rt {

namespace {

// This and mirrorFingerOn are shared by the dispatchers of all stages.
bool rawTouch = false;
// The mouse-driven finger's id; real fingers that reuse it while the button
// is held are ignored.
constexpr int kMouseFinger = 0;
bool mirrorFingerOn = false;
// The Ctrl+drag's second finger; no device gives negative ids.
constexpr int kMirrorFinger = -1;

// Held weakly: a receiver that has gone away is simply skipped.
std::weak_ptr<KeyReceiver>& keyReceiver() {
    static std::weak_ptr<KeyReceiver> receiver;
    return receiver;
}

std::vector<InputDispatcher*>& dispatchers() {
    static std::vector<InputDispatcher*> all;
    return all;
}

// The object and its interactive ancestors up to (not including) the stage.
std::vector<std::shared_ptr<InteractiveObject>> chainOf(const std::shared_ptr<InteractiveObject>& o, const Stage& stage) {
    // Innermost object first, and empty for a null object. The cast relies on ancestors being
    // interactive.
    std::vector<std::shared_ptr<InteractiveObject>> chain;
    for (DisplayObject* d = o.get(); d && d != &stage; d = d->parent())
        chain.push_back(std::static_pointer_cast<InteractiveObject>(d->self()));
    return chain;
}

bool inChain(const std::vector<std::shared_ptr<InteractiveObject>>& chain, const std::shared_ptr<InteractiveObject>& o) {
    return std::find(chain.begin(), chain.end(), o) != chain.end();
}

} // namespace

InputDispatcher::InputDispatcher(Stage& stage) : stage_(stage) { dispatchers().push_back(this); }

InputDispatcher::~InputDispatcher() { std::erase(dispatchers(), this); }

void InputDispatcher::forEach(const std::function<void(InputDispatcher&)>& f) {
    // Works on a copy, because f may create or destroy dispatchers. Each is looked up again before
    // its turn, so one destroyed meanwhile is not touched; new ones are not visited.
    auto all = dispatchers();
    for (auto* d : all)
        if (std::find(dispatchers().begin(), dispatchers().end(), d) != dispatchers().end()) f(*d);
}

void InputDispatcher::setTouchMode(bool raw) { rawTouch = raw; }
bool InputDispatcher::touchMode() { return rawTouch; }
void InputDispatcher::setMirrorFinger(bool on) { mirrorFingerOn = on; }
bool InputDispatcher::mirrorFinger() { return mirrorFingerOn; }

// The point opposite through the stage's centre: on a stage of 800 by 600, (100, 50) gives (700,
// 550).
Point InputDispatcher::mirrored(Point p) const { return {stage_.stageWidth() - p.x, stage_.stageHeight() - p.y}; }

// Keeps touch calls away from the fingers that the mouse drives, even if a device uses the same
// id.
bool InputDispatcher::fromDevice(int id) const {
    auto it = fingers_.find(id);
    return it != fingers_.end() && !it->second.mouse && !it->second.mirror;
}

std::shared_ptr<InteractiveObject> InputDispatcher::targetAt(Point p) const { return HitTester::targetAt(stage_, p); }

std::shared_ptr<DisplayObject> InputDispatcher::topmostAt(Point p, const DisplayObject* exclude) const {
    return HitTester::topmostAt(stage_, p, exclude);
}

bool InputDispatcher::onStage(const std::shared_ptr<InteractiveObject>& o) const {
    return o && (o.get() == &stage_ || o->stage() == &stage_);
}

// --- Mouse ---

void InputDispatcher::pointerMove(Point p, Modifiers m) {
    ++depth_;
    auto it = fingers_.find(kMouseFinger);
    // The id may belong to a real finger, so the flag is checked too.
    if (it != fingers_.end() && it->second.mouse) {
        moveFinger(kMouseFinger, p, m);
        if (fingers_.count(kMirrorFinger)) moveFinger(kMirrorFinger, mirrored(p), m);
    } else if (!pressActive_) // a finger holds the pointer: hover moves of the mouse wait
        movePointer(p, m, true);
    finished();
}

void InputDispatcher::pointerDown(Point p, Modifiers m) {
    ++depth_;
    // Noted before beginFinger, which leaves an existing finger alone; a repeated press must not
    // start a mirror finger.
    const bool pressed = !fingers_.count(kMouseFinger);
    beginFinger(kMouseFinger, p, m, true);
    // A listener of the first touch may already have ended the press, so the finger is looked up
    // again. The mirror finger comes second and thus neither is primary nor drives the pointer.
    if (pressed && mirrorFingerOn && rawTouch && m.ctrl && fingers_.count(kMouseFinger))
        beginFinger(kMirrorFinger, mirrored(p), m, false, true);
    finished();
}

void InputDispatcher::pointerUp(Point p, Modifiers m) {
    ++depth_;
    auto it = fingers_.find(kMouseFinger);
    if (it != fingers_.end() && it->second.mouse) {
        // The pointer's finger lifts last, so the drag decides a swipe.
        if (fingers_.count(kMirrorFinger)) endFinger(kMirrorFinger, mirrored(p), m);
        endFinger(kMouseFinger, p, m);
    }
    finished();
}

void InputDispatcher::pointerLeave() {
    ++depth_;
    // During a press the object under the pointer is kept, so a drag may leave the window and come
    // back.
    if (!pressActive_) updateOver(nullptr, {});
    finished();
}

void InputDispatcher::wheel(Point p, int delta, Modifiers m) {
    ++depth_;
    // Uses the wheel's own point for target and coordinates; the stored pointer position does not
    // move.
    dispatchMouse(MouseEvent::MOUSE_WHEEL, targetAt(p), m, nullptr, delta, p);
    finished();
}

// --- Touch ---

void InputDispatcher::touchBegin(int id, Point p, Modifiers m) {
    ++depth_;
    beginFinger(id, p, m, false);
    finished();
}

void InputDispatcher::touchMove(int id, Point p, Modifiers m) {
    ++depth_;
    if (fromDevice(id)) moveFinger(id, p, m);
    finished();
}

void InputDispatcher::touchEnd(int id, Point p, Modifiers m) {
    ++depth_;
    if (fromDevice(id)) endFinger(id, p, m);
    finished();
}

void InputDispatcher::beginFinger(int id, Point p, Modifiers m, bool mouse, bool mirror) {
    if (fingers_.count(id)) return;
    Finger f;
    f.at = p;
    f.mouse = mouse;
    f.mirror = mirror;
    // Primary means that no other finger was down. It drives the pointer only if no press is still
    // in progress, which can happen when a listener starts a finger while the last one is being
    // released.
    f.primary = fingers_.empty();
    f.drivesPointer = f.primary && !pressActive_;
    fingers_[id] = f;
    // A touch begins before the mouse press it causes, and in endFinger it ends after the mouse
    // release, so the touch encloses the mouse events.
    if (rawTouch) dispatchTouch(TouchEvent::TOUCH_BEGIN, id, f.primary, p, m);
    if (f.drivesPointer) {
        // Brings the pointer to the finger first, with rolls but without MOUSE_MOVE, since
        // pressPointer reads its place from the stage.
        movePointer(p, m, false);
        pressPointer(m);
    }
}

void InputDispatcher::moveFinger(int id, Point p, Modifiers m) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    it->second.at = p;
    // A copy, because a listener may end this finger and so remove the map entry.
    const Finger f = it->second;
    if (rawTouch) dispatchTouch(TouchEvent::TOUCH_MOVE, id, f.primary, p, m);
    if (f.drivesPointer) movePointer(p, m, true);
}

void InputDispatcher::endFinger(int id, Point p, Modifiers m) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    const Finger f = it->second;
    // Removed before anything is dispatched, so a listener sees the finger as lifted and the id
    // can be used again.
    fingers_.erase(it);
    if (f.drivesPointer) {
        releasePointer(p, m);
        // A lifted finger leaves nothing under the pointer; the mouse stays.
        if (!f.mouse) updateOver(nullptr, m);
    }
    if (rawTouch) dispatchTouch(TouchEvent::TOUCH_END, id, f.primary, p, m);
}

// --- Keys ---

void InputDispatcher::keyDown(int keyCode, char32_t charCode, Modifiers m, EditCommand command) {
    ++depth_;
    dispatchKey(KeyboardEvent::KEY_DOWN, keyCode, charCode, m, command);
    finished();
}

void InputDispatcher::keyUp(int keyCode, char32_t charCode, Modifiers m, EditCommand command) {
    ++depth_;
    dispatchKey(KeyboardEvent::KEY_UP, keyCode, charCode, m, command);
    finished();
}

void InputDispatcher::setKeyReceiver(std::weak_ptr<KeyReceiver> receiver) { keyReceiver() = std::move(receiver); }

void InputDispatcher::dispatchKey(const char* type, int keyCode, char32_t charCode, Modifiers m, EditCommand command) {
    std::shared_ptr<InteractiveObject> target = stage_.focus();
    // A focus holder that has left the stage gets no keys; the stage takes them instead.
    if (!onStage(target)) target = std::static_pointer_cast<InteractiveObject>(stage_.self());
    auto e = std::make_shared<KeyboardEvent>(type);
    e->keyCode = keyCode;
    e->charCode = charCode;
    e->ctrlKey = m.ctrl;
    e->shiftKey = m.shift;
    e->altKey = m.alt;
    e->command = command;
    // Only printable characters typed without Ctrl give text: 'm' does, while Ctrl+M has the
    // character code 'm' and no text.
    if (charCode >= 0x20 && charCode != 0x7F && !m.ctrl) e->text = QString::fromUcs4(&charCode, 1).toStdString();
    target->dispatchEvent(e);
    // The application hears every key too: the device back key is heard there.
    if (auto receiver = keyReceiver().lock()) receiver->receiveKey(*e);
    // Runs after the listeners and the receiver have heard the key, and on the press only, so one
    // Tab moves the focus once.
    if (keyCode == Keys::TAB && std::string(type) == KeyboardEvent::KEY_DOWN) FocusManager::next(stage_, m.shift);
}

// --- Input method ---

std::shared_ptr<TextInput> InputDispatcher::textInput() const {
    auto focus = stage_.focus();
    if (!onStage(focus)) return nullptr;
    auto input = std::dynamic_pointer_cast<TextInput>(focus);
    // Being focused is not enough: the field must also be accepting text at this moment.
    return input && input->acceptsTextInput() ? input : nullptr;
}

void InputDispatcher::inputMethod(const InputMethodText& text) {
    ++depth_;
    if (auto input = textInput()) input->inputMethodText(text);
    finished();
}

// --- The pointer sequence ---

void InputDispatcher::movePointer(Point p, Modifiers m, bool dispatchMove) {
    // The order matters: events read their position from the stage, and moveDrag runs before the
    // target lookup so that the lookup sees what it moved.
    stage_.setPointerPosition(p);
    moveDrag(p);
    auto under = targetAt(p);
    updateOver(under, m);
    if (dispatchMove) dispatchMouse(MouseEvent::MOUSE_MOVE, under, m);
}

void InputDispatcher::pressPointer(Modifiers m) {
    Point p{stage_.mouseX(), stage_.mouseY()};
    // Looked up again, because roll listeners called by movePointer may have rearranged the stage.
    auto under = targetAt(p);
    // The focus moves before MOUSE_DOWN. pressActive_ is set before the dispatch too, so that
    // event already reports the button as down.
    moveFocusOnPress(under);
    pressActive_ = true;
    pressed_ = under;
    refreshButtons();
    dispatchMouse(MouseEvent::MOUSE_DOWN, under, m);
}

void InputDispatcher::releasePointer(Point p, Modifiers m) {
    // A release away from the last known place first updates the hover there, while the press
    // still counts as active.
    if (!(Point{stage_.mouseX(), stage_.mouseY()} == p)) movePointer(p, m, false);
    auto under = targetAt(p);
    // Kept for the click test below, since pressed_ is cleared before MOUSE_UP goes out.
    auto pressed = pressed_.lock();
    pressActive_ = false;
    pressed_.reset();
    refreshButtons();
    dispatchMouse(MouseEvent::MOUSE_UP, under, m);
    // A click needs press and release on the same object, which must still be on the stage after
    // the MOUSE_UP listeners have run.
    if (pressed && pressed == under && onStage(under)) dispatchMouse(MouseEvent::CLICK, under, m);
}

void InputDispatcher::updateOver(const std::shared_ptr<InteractiveObject>& under, Modifiers m) {
    auto old = over_.lock();
    // An object that has left the stage gets no out events.
    if (!onStage(old)) old.reset();
    if (old == under) return;
    over_ = under;
    // Both chains are taken before any listener runs, so changes to the tree do not alter who is
    // told. Moving from B to C, both inside A, gives MOUSE_OUT and ROLL_OUT on B, then ROLL_OVER
    // and MOUSE_OVER on C; A is in both chains and hears no roll.
    auto oldChain = chainOf(old, stage_);
    auto newChain = chainOf(under, stage_);
    if (old) dispatchMouse(MouseEvent::MOUSE_OUT, old, m, under);
    for (auto& o : oldChain)
        if (!inChain(newChain, o)) dispatchMouse(MouseEvent::ROLL_OUT, o, m, under);
    // Rolls go in from the outermost object, the reverse of the way out.
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (!inChain(oldChain, *it)) dispatchMouse(MouseEvent::ROLL_OVER, *it, m, old);
    if (under) dispatchMouse(MouseEvent::MOUSE_OVER, under, m, old);
    refreshButtons();
}

void InputDispatcher::moveFocusOnPress(const std::shared_ptr<InteractiveObject>& pressed) {
    auto old = stage_.focus();
    // Pressing something that takes no focus clears the focus.
    std::shared_ptr<InteractiveObject> next = pressed && pressed->takesFocusOnPress() ? pressed : nullptr;
    if (old == next) return;
    if (old) {
        auto e = std::make_shared<FocusEvent>(FocusEvent::MOUSE_FOCUS_CHANGE, true, true);
        e->relatedObject = next;
        // The old holder can refuse: a false result leaves the focus where it is.
        if (!old->dispatchEvent(e)) return;
    }
    stage_.setFocus(next);
}

void InputDispatcher::refreshButtons() {
    // Only targets can be buttons in another state than up: the one under
    // the pointer, the pressed one, and those we lit before.
    auto over = over_.lock();
    auto pressed = pressed_.lock();
    std::vector<std::shared_ptr<InteractiveObject>> candidates;
    for (auto& weak : litButtons_)
        if (auto b = weak.lock()) candidates.push_back(b);
    candidates.push_back(over);
    candidates.push_back(pressed);
    // Rebuilt below from the buttons that end up in a state other than up.
    litButtons_.clear();
    std::vector<SimpleButton*> done;
    for (auto& c : candidates) {
        auto* button = dynamic_cast<SimpleButton*>(c.get());
        // One button can be lit, hovered and pressed at once, so done keeps it from being handled
        // again.
        if (!button || !button->enabled() || std::find(done.begin(), done.end(), button) != done.end()) continue;
        done.push_back(button);
        ButtonState state = ButtonState::Up;
        // Hovered without a press is Over; hovered while it is the pressed one is Down. Hovered
        // while something else is pressed is Up, and so is a pressed button the pointer was
        // dragged off.
        if (c == over) state = !pressActive_ ? ButtonState::Over : c == pressed ? ButtonState::Down : ButtonState::Up;
        if (button->state() != state) button->showState(state);
        if (state != ButtonState::Up) litButtons_.push_back(c);
    }
}

// --- Dispatch ---

void InputDispatcher::dispatchMouse(const char* type, const std::shared_ptr<InteractiveObject>& target, Modifiers m,
                                    const std::shared_ptr<InteractiveObject>& related, int delta,
                                    std::optional<Point> at) {
    if (!target) return;
    const std::string t = type;
    // updateOver sends rolls to the objects of a chain one by one, so bubbling would deliver them
    // again to the ancestors.
    const bool roll = t == MouseEvent::ROLL_OVER || t == MouseEvent::ROLL_OUT;
    auto e = std::make_shared<MouseEvent>(t, !roll);
    Point p = at ? *at : Point{stage_.mouseX(), stage_.mouseY()};
    e->stageX = p.x;
    e->stageY = p.y;
    Point local = target->globalToLocal(p);
    e->localX = local.x;
    e->localY = local.y;
    e->delta = delta;
    e->buttonDown = pressActive_;
    e->setModifiers(m);
    e->relatedObject = related;
    target->dispatchEvent(e);
}

void InputDispatcher::dispatchTouch(const char* type, int id, bool primary, Point p, Modifiers m) {
    // The target is whatever lies under the finger now, not where the touch began. It is not null,
    // as targetAt falls back to the stage.
    auto target = targetAt(p);
    auto e = std::make_shared<TouchEvent>(type);
    e->touchPointID = id;
    e->isPrimaryTouchPoint = primary;
    e->stageX = p.x;
    e->stageY = p.y;
    Point local = target->globalToLocal(p);
    e->localX = local.x;
    e->localY = local.y;
    e->setModifiers(m);
    target->dispatchEvent(e);
}

void InputDispatcher::finished() {
    // Input sent by a listener only lowers the depth from 2 to 1; the callback waits for the outer
    // call, when the stage has its final state.
    if (--depth_ == 0 && afterInput_) afterInput_();
}

} // namespace rt
