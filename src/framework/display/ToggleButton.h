#pragma once

#include "framework/display/UIObject.h"

#include <memory>
#include <string>

namespace rt {
class Event;
class InteractiveObject;
} // namespace rt

// The toggle holder: named child buttons of which one shows at a time. A
// click on a child announces "change" (after showing the next child when
// autoChange is set); owners read status then. It draws nothing itself.
class ToggleButton : public UIObject {
public:
    static constexpr const char* CHANGE = "change";

    explicit ToggleButton(bool autoChange = true);

    // Adds the button hidden, after the others, named label and centred on
    // the holder's origin: a child drawn centred on its own origin stays at
    // (0, 0), one drawn from its top-left corner (alignCenter false) moves
    // by half its size. Shows nothing: the owner sets a status after.
    void addButton(const std::shared_ptr<rt::InteractiveObject>& btn, const std::string& label,
                   bool alignCenter = true);
    // The label of the child shown; "" before a status was set.
    std::string status() const;
    // Shows the child named label instead of the one shown. A label no
    // child bears changes nothing and is reported.
    void setStatus(const std::string& label);
    // Shows the next child, after the last the first.
    void nextStatus();
    // Removes the child at index and stops hearing it; out of range,
    // nothing.
    void removeButtonAt(int index);

protected:
    void _destoryUI() override;
    void _draw() override {}

private:
    void handlerClick(rt::Event& event);
    void _show(int index);

    std::shared_ptr<rt::DisplayObject> _currentBtn;
    bool _autoChange;
    int _index = 0;
};
