/*
 * Turns a click into commands on the bus and, for a toggle, into a change of state. The click
 * listener is added and removed under one key. The result of the dispatch decides what follows: a
 * toggle switches or stays, a common button is done or sends its cancel.
 */
#include "framework/display/CommandButton.h"

#include "app/commander.h"
#include "framework/display/ButtonType.h"
#include "framework/events/CommandState.h"
#include "runtime/input/MouseEvent.h"

namespace {

const char* const CLICK_KEY = "commandClick";

} // namespace

CommandButton::CommandButton(std::string command, std::string type)
    : _command(std::move(command)), _type(type.empty() ? ButtonType::COMMON : std::move(type)) {}

void CommandButton::setActivited(bool value) {
    if (finalized()) return;
    if (value != _activited) _activited = value;
}

void CommandButton::_configListeners() {
    UIObject::_configListeners();
    addEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, CLICK_KEY}, [this](rt::Event& e) { handlerClick(e); });
}

void CommandButton::_clearListeners() {
    UIObject::_clearListeners();
    removeEventListener(rt::MouseEvent::CLICK, rt::ListenerId{this, CLICK_KEY});
}

void CommandButton::handlerClick(rt::Event&) {
    if (finalized()) return;
    // A handler may finalise and release the button: it stays alive here.
    auto keep = self();
    if (_type == ButtonType::TOGGLE) {
        if (_command.empty()) return;
        // Fixed before the dispatch, so a handler that writes the state cannot alter the target:
        // from off, standby is sent and, if accepted, the button ends on.
        const bool on = !_activited;
        const bool accepted = commander::dispatchCommand(_command, on ? CommandState::STANDBY : CommandState::REST, true);
        // Applied whatever handlers wrote meanwhile.
        if (accepted && !finalized()) setActivited(on);
        return;
    }
    if (!commander::dispatchCommand(_command, CommandState::EXECUTE, true))
        commander::dispatchCommand(_command, CommandState::CANCEL, false);
}
