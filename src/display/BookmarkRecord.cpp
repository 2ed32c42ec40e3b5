/*
 * Reads and writes the bookmark element directly through its node, keeping no state of its own.
 * The integer readers and the finite test parse the same attributes in different ways, so a record
 * should pass the test before its values are used.
 */
#include "display/BookmarkRecord.h"

#include "framework/display/roundRectangle.h"
#include "framework/utils/NumberText.h"
#include "framework/utils/XmlDocument.h"

#include <cmath>

namespace {

constexpr const char* PAGE_INDEX = "pageIndex";
constexpr const char* PLAY_SIZE = "playSize";
constexpr const char* LABEL = "label";
constexpr const char* TEXT = "text";
constexpr const char* FOCUS = "focus";
constexpr const char* AREA = "area";
// The order must match the values array in writeRect. readRect spells the same names itself, so a
// renamed key has to change in both.
constexpr const char* const RECT_KEYS[] = {"x", "y", "w", "h"};

// The node is a handle: writing through this copy changes the element in the document.
void writeRect(XmlNode element, const rt::Rect& r) {
    const double values[] = {r.x, r.y, r.width, r.height};
    for (int i = 0; i < 4; ++i) element.setAttribute(RECT_KEYS[i], numberToText(values[i]));
}

rt::Rect readRect(const XmlNode& element) {
    return {textToNumber(element.attribute("x")), textToNumber(element.attribute("y")),
            textToNumber(element.attribute("w")), textToNumber(element.attribute("h"))};
}

bool finiteRect(const rt::Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

} // namespace

XmlNode BookmarkRecord::create(int pageIndex, int playSize, const rt::Rect& focus, const rt::Rect& area,
                               const std::string& label) {
    XmlNode record = XmlDocument::create(BOOKMARK).root();
    record.setAttribute(PAGE_INDEX, numberToText(pageIndex));
    record.setAttribute(PLAY_SIZE, numberToText(playSize));
    record.appendElement(LABEL).appendElement(TEXT).setText(label);
    // The zoom is rounded to four decimals, so 0.123456 is stored as 0.1235, while the area below
    // keeps its full precision.
    writeRect(record.appendElement(FOCUS), roundRectangle(focus, FOCUS_DECIMALS));
    writeRect(record.appendElement(AREA), area);
    return record;
}

int BookmarkRecord::pageIndex(const XmlNode& record) { return textToInt32(record.attribute(PAGE_INDEX)); }

int BookmarkRecord::playSize(const XmlNode& record) { return textToInt32(record.attribute(PLAY_SIZE)); }

rt::Rect BookmarkRecord::focus(const XmlNode& record) { return readRect(record.child(FOCUS)); }

rt::Rect BookmarkRecord::area(const XmlNode& record) { return readRect(record.child(AREA)); }

std::string BookmarkRecord::label(const XmlNode& record) { return record.child(LABEL).child(TEXT).text(); }

// Creates the label and text elements when they are absent, so a record without a caption can
// still take one. A null record is left alone.
void BookmarkRecord::setLabel(const XmlNode& record, const std::string& text) {
    if (!record) return;
    // A non-const handle to the same element, needed because appending is not possible through the
    // const parameter.
    XmlNode owner = record;
    XmlNode label = owner.child(LABEL);
    if (!label) label = owner.appendElement(LABEL);
    XmlNode field = label.child(TEXT);
    if (!field) field = label.appendElement(TEXT);
    field.setText(text);
}

// Tests the numbers before their conversion to integers, since an int result can no longer show
// that the text was not a finite number. One bad value in either rectangle rejects the whole
// record.
bool BookmarkRecord::finite(const XmlNode& record) {
    return std::isfinite(textToNumber(record.attribute(PAGE_INDEX))) &&
           std::isfinite(textToNumber(record.attribute(PLAY_SIZE))) && finiteRect(focus(record)) &&
           finiteRect(area(record));
}
