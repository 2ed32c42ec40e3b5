/*
 * Keeps the command strings in one place, so that the sender and the listeners of a command share
 * one spelling; a CommandEvent takes such a string as its type. The constants are plain char
 * pointers, so == between two of them compares addresses, and text should be compared through
 * std::string or std::string_view.
 */
#pragma once

// The names of the commands on the command bus.
class Commands {
public:
    // Never instantiated: the class serves as a scope for constants.
    Commands() = delete;

    static constexpr const char* HAND = "hand";
    static constexpr const char* HAND_MOVE = "handMove";
    static constexpr const char* PAGE_MODE_DOUBLE = "pageModeDouble";
    static constexpr const char* PAGE_MODE_SINGLE = "pageModeSingle";
    static constexpr const char* TOUR_NEXT = "tourNext";
    static constexpr const char* TOUR_RESET = "tourReset";
    static constexpr const char* GOTO_HOME = "gotoHome";
    static constexpr const char* BOOKMARK_ADD = "bookmarkAdd";
    static constexpr const char* HISTORY_BACK = "historyBack";
    static constexpr const char* WINDOW_ADD = "windowAdd";
    static constexpr const char* BOOKMARK_LIST_OPEN = "bookmarkListOpen";
    static constexpr const char* PAGE_LIST_OPEN = "pageListOpen";
    static constexpr const char* RESOURCE_LIST = "resourceList";
    static constexpr const char* ZOOM_BY_MOUSE_POINT = "zoomByMousePoint";
    static constexpr const char* FLIP_TO_MOUSE = "flipToMouse";
    static constexpr const char* FLIP_TO_RIGHT = "flipToRight";
    static constexpr const char* FLIP_TO_LEFT = "flipToLeft";
};
