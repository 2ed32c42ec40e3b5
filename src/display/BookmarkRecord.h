#pragma once

#include "framework/utils/XmlNode.h"
#include "runtime/core/Geometry.h"

#include <string>

// The "bookmark" element of a book's profile document: the view it
// remembers (the first page index and the play size, as integers), the
// caption in `label`/`text`, the window's zoom rectangle in `focus` (4
// decimals) and its visible area in `area` (unrounded). Numbers are written
// as the shortest text that reads back to the same double.
class BookmarkRecord {
public:
    BookmarkRecord() = delete;

    static constexpr const char* BOOKMARKS = "bookmarks";
    static constexpr const char* BOOKMARK = "bookmark";
    static constexpr unsigned FOCUS_DECIMALS = 4;

    // A new element, the root of a document of its own.
    static XmlNode create(int pageIndex, int playSize, const rt::Rect& focus, const rt::Rect& area,
                          const std::string& label = "");

    static int pageIndex(const XmlNode& record);
    static int playSize(const XmlNode& record);
    static rt::Rect focus(const XmlNode& record);
    static rt::Rect area(const XmlNode& record);
    static std::string label(const XmlNode& record);
    static void setLabel(const XmlNode& record, const std::string& text);
    // Every number the record holds reads as a finite number: only such a
    // record can be shown and applied.
    static bool finite(const XmlNode& record);
};
