#pragma once

#include "framework/display/UIObject.h"
#include "framework/extensions/IExtension.h"

#include <memory>
#include <string>

struct CreateAccess;

// The base of every extension. Made with create<T>(dir): the control is
// built first, by the most derived _createControl, so it exists when
// _configUI and _configListeners run; once built it is never replaced.
// run() and close() only switch `running`; they send nothing (an extension
// that starts or stops from its own code sends "run" or "close" itself).
// Never placed on screen: it draws nothing.
class UExtension : public UIObject, public virtual IExtension {
public:
    // The hooks of the extensions start here (see create.h).
    using PartsBase = UExtension;

    explicit UExtension(std::string dir);
    ~UExtension() override;

    std::shared_ptr<IExtensionControl> control() const override { return _control; }
    bool running() const override { return _running; }
    std::string type() const override;
    void run() override;
    void close() override;

protected:
    friend struct CreateAccess;

    // The base gives a control of type "button".
    virtual std::shared_ptr<IExtensionControl> _createControl();
    // Releases the control.
    void _destoryUI() override;
    void _draw() override {}

    // The folder of the extension's own files; kept for subclasses.
    std::string _dir;
    bool _running = false;

private:
    void _createParts();

    std::shared_ptr<IExtensionControl> _control;
};
