/*
 * Holds an extension's running flag and its control. _createParts takes the control from the
 * virtual _createControl, and _destoryUI finalizes it after the base teardown.
 */
#include "framework/extensions/UExtension.h"

#include "framework/core/create.h"
#include "framework/extensions/ExtensionControl.h"
#include "framework/extensions/ExtensionControlType.h"
#include "framework/extensions/ExtensionType.h"

UExtension::UExtension(std::string dir) : _dir(std::move(dir)) {}

UExtension::~UExtension() = default;

void UExtension::_createParts() {
    // A control already built is kept, so a repeated call changes nothing.
    if (!_control) _control = _createControl();
}

std::shared_ptr<IExtensionControl> UExtension::_createControl() {
    return create<ExtensionControl>(ExtensionControlType::BUTTON);
}

std::string UExtension::type() const { return ExtensionType::COMPATIBLE; }

void UExtension::run() { _running = true; }

void UExtension::close() { _running = false; }

void UExtension::_destoryUI() {
    UIObject::_destoryUI();
    if (_control) _control->finalize();
}
