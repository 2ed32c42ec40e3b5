#pragma once

#include "runtime/core/Event.h"

#include <memory>
#include <string>

class IContentWindow;

// What the windows track and its window frames announce.
class WindowTrackEvent : public rt::EventOf<WindowTrackEvent> {
public:
    // The track added a window (the new window rides along): layers and
    // tools are given to it on this.
    static constexpr const char* CREATE_WINDOW = "createWindow";
    // A frame's Arrange button: the track lays its windows side by side.
    static constexpr const char* SIDE_BY_SIDE = "sideBySide";
    // A frame's Maximize button, after the frame maximized itself.
    static constexpr const char* MAXIMIZED = "maximized";

    explicit WindowTrackEvent(std::string type, bool bubbles = false, bool cancelable = false,
                              std::shared_ptr<IContentWindow> window = nullptr)
        : EventOf(std::move(type), bubbles, cancelable), window(std::move(window)) {}

    std::shared_ptr<IContentWindow> window;
};
