#pragma once

// The size of page thumbnails: every tile of a book is as high as this, its
// width following the book's page proportions.
class ThumbnailSize {
public:
    ThumbnailSize() = delete;

    static constexpr unsigned THUMBNAIL_HEIGHT = 150;
};
