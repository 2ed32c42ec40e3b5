#pragma once

#include "framework/display/IDisplayObject.h"

#include <memory>
#include <string>

class IExtensionControl;

// A tool the reading screen hosts in its toolbar. It sends ExtensionEvent
// "run" when it started from code and wants its slot to show it running,
// and "close" when it stopped by itself.
class IExtension : public virtual IDisplayObject {
public:
    // None for a "widget".
    virtual std::shared_ptr<IExtensionControl> control() const = 0;
    // Between run() and close().
    virtual bool running() const = 0;
    // An ExtensionType value.
    virtual std::string type() const = 0;
    virtual void run() = 0;
    virtual void close() = 0;
};
