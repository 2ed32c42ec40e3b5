#pragma once

#include "runtime/core/Event.h"

#include <string>

// Announced by a bookmark tile to its view.
class BookmarkEvent : public rt::EventOf<BookmarkEvent> {
public:
    // The tile's page thumbnails were tapped: apply the bookmark.
    static constexpr const char* BOOKMARK_CLICK = "bookmarkClick";
    // Its delete button was tapped.
    static constexpr const char* BOOKMARK_DELETE = "bookmarkDelete";
    // The caption of a just-added bookmark was confirmed.
    static constexpr const char* AFTER_ADD = "afterAdd";

    explicit BookmarkEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : EventOf(std::move(type), bubbles, cancelable) {}
};
