#pragma once

#include "framework/display/UIObject.h"

#include <memory>
#include <string>

class GraphicButton;
class ResizeTransition;

namespace rt {
class Event;
class Sprite;
class Timer;
} // namespace rt

// A vertical group of graphic buttons behind one icon button. A tap on the
// icon sends its command as any graphic button does; a press held for
// 200 ms expands the group, stacking its buttons above the icon, or
// collapses it again, eased by a resize transition. The group grows
// equally above and below its origin and shows its buttons only inside its
// current height; a background of "common.expandButton"'s fill "bg" shows
// in every state but collapsed. Only its buttons take the pointer.
class ExpandButton : public UIObject {
public:
    static constexpr double LONG_PRESS_MS = 200;

    explicit ExpandButton(std::string id, std::string command = "", std::string type = "");
    ~ExpandButton() override;

    // A centred button of the theme graphics for id at their natural size,
    // added at the end of the group and placed at the next render.
    std::shared_ptr<GraphicButton> addButton(const std::string& id, const std::string& command = "",
                                             const std::string& type = "");
    // Takes every button out of the group, the icon too, the last first;
    // the expanded height stays.
    void removeButtons();

    const std::shared_ptr<GraphicButton>& icon() const { return _icon; }
    bool expanded() const { return _expanded; }
    double expandedHeight() const { return _expandedHeight; }
    double closedHeight() const { return _closedHeight; }

    // Stops the long press and the resizing, then releases. Idempotent:
    // owners release a group through its bar and then again themselves.
    void finalize() override;

protected:
    void _configUI() override;
    void _configListeners() override;
    void _clearListeners() override;
    void _afterConfig() override;
    void _destoryUI() override;
    void _arrange() override;
    void _draw() override;

private:
    void handlerIconOver(rt::Event& event);
    void handlerIconPress(rt::Event& event);
    void handlerIconRelease(rt::Event& event);
    void handlerIconOut(rt::Event& event);
    void handlerLongPress(rt::Event& event);
    void handlerResized(rt::Event& event);
    void _listenIcon(const char* type, void (ExpandButton::*handler)(rt::Event&));
    void _forgetIcon(const char* type);

    std::string _iconId;
    std::string _iconCommand;
    std::string _iconType;
    std::shared_ptr<rt::Sprite> _menu;
    std::shared_ptr<rt::Sprite> _mask;
    std::shared_ptr<GraphicButton> _icon;
    std::shared_ptr<rt::Timer> _timer;
    std::shared_ptr<ResizeTransition> _resizeTransition;
    bool _expanded = false;
    double _expandedHeight = 0;
    double _closedHeight = 0;
};
