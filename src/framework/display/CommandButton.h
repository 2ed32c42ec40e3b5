#pragma once

#include "framework/display/UIObject.h"

#include <string>

namespace rt { class Event; }

// A button that sends its command on the command bus when clicked. A common
// button sends "execute" (cancelable) and, when a handler vetoed it,
// "cancel" (not cancelable). A toggle sends "standby" to switch on and
// "rest" to switch off (both cancelable) and switches only when no handler
// vetoed; a toggle without a command sends nothing and is switched by its
// owner. A button that a handler finalises changes nothing of itself
// afterwards. Only its subclasses draw.
class CommandButton : public UIObject {
public:
    explicit CommandButton(std::string command = "", std::string type = "");

    const std::string& command() const { return _command; }
    // "" given to the constructor reads "common"; any other value reads
    // back as given and acts as common unless it is "toggle".
    const std::string& type() const { return _type; }

    bool activited() const { return _activited; }
    virtual void setActivited(bool value);

protected:
    void _configListeners() override;
    void _clearListeners() override;

    std::string _command;
    std::string _type;
    bool _activited = false;

private:
    void handlerClick(rt::Event& event);
};
