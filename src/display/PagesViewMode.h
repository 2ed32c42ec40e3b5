#pragma once

// How the page index shows a book's pages; it always shows thumbnails.
class PagesViewMode {
public:
    PagesViewMode() = delete;

    static constexpr const char* LIST = "list";
    static constexpr const char* THUMBNAIL = "thumbnail";
};
