#pragma once

#include "runtime/core/Event.h"

#include <string>

// What a content window, its windows track and its zoom tool announce about
// the window.
class ContentWindowEvent : public rt::EventOf<ContentWindowEvent> {
public:
    // The window opened a book (at the end of openBook).
    static constexpr const char* OPEN = "open";
    // The track was asked to focus the window (also when it had the focus).
    static constexpr const char* GOT_FOCUS = "gotFocus";
    // Every page of the view has shown: after an opening, a turn, a page-mode change.
    static constexpr const char* PAGES_LOADED = "pageLoaded";
    // The pages in view are about to change: layers store what they show.
    static constexpr const char* BEFORE_CHANGE_PAGE = "beforeChangePage";
    static constexpr const char* BEFORE_CLOSE = "beforeClose";
    // A step of an eased move of the view.
    static constexpr const char* CHANGE_POSITION = "changePosition";
    static constexpr const char* CHANGE_ZOOM = "changeZoom";
    static constexpr const char* CHANGE_PRESET_ZOOM = "changePresetZoom";
    // The visible area was recomputed after a zoom or position change.
    static constexpr const char* CHANGE_FOCUS = "changeFocus";

    explicit ContentWindowEvent(std::string type, bool bubbles = false, bool cancelable = false, double offsetX = 0,
                                double offsetY = 0)
        : EventOf(std::move(type), bubbles, cancelable), offsetX(offsetX), offsetY(offsetY) {}

    double offsetX;
    double offsetY;
};
