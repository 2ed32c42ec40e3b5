// The "bookmarks" record: what a bookmark writes (shortest round-trip
// numbers, the focus at 4 decimals with halves upward, the area as it is)
// and what can be read back, finite or not.
#include "display/BookmarkRecord.h"
#include "framework/utils/XmlDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The expected text shows the rounding at the fourth decimal: 0.00005 is half a step and goes up
// to 0.0001, -0.00005 goes up to 0, and -2.00015 goes up to -2.0001. The area is not rounded, so
// 0.1 + 0.2 keeps its full 0.30000000000000004.
TEST(BookmarkRecordTest, WritesTheViewTheFocusAtFourDecimalsAndTheAreaAsItIs) {
    const struct {
        const char* name;
        int pageIndex;
        int playSize;
        rt::Rect focus;
        rt::Rect area;
        const char* label;
        std::string markup;
    } cases[] = {
        {"a single page", 1, 1, {12.345678, -400, 600, 800}, {0, -0.5, 1, 1}, "",
         "<bookmark pageIndex=\"1\" playSize=\"1\"><label><text/></label>"
         "<focus x=\"12.3457\" y=\"-400\" w=\"600\" h=\"800\"/><area x=\"0\" y=\"-0.5\" w=\"1\" h=\"1\"/></bookmark>"},
        {"halves go up, also below zero", 4, 2, {0.00005, -0.00005, 1.23455, -2.00015}, {0.1 + 0.2, 1.0 / 3, 0.5, 0.25},
         "Winter",
         "<bookmark pageIndex=\"4\" playSize=\"2\"><label><text>Winter</text></label>"
         "<focus x=\"0.0001\" y=\"0\" w=\"1.2346\" h=\"-2.0001\"/>"
         "<area x=\"0.30000000000000004\" y=\"0.3333333333333333\" w=\"0.5\" h=\"0.25\"/></bookmark>"},
        {"the cover view of a double spread", -1, 2, {-600, -400, 1200, 800}, {-1, -0.5, 1, 1}, "",
         "<bookmark pageIndex=\"-1\" playSize=\"2\"><label><text/></label>"
         "<focus x=\"-600\" y=\"-400\" w=\"1200\" h=\"800\"/><area x=\"-1\" y=\"-0.5\" w=\"1\" h=\"1\"/></bookmark>"},
    };
    for (const auto& c : cases) {
        const XmlNode record = BookmarkRecord::create(c.pageIndex, c.playSize, c.focus, c.area, c.label);
        // Compared as one string, so the order of elements and attributes counts, and an empty
        // label still has to give a text element.
        EXPECT_EQ(record.markup(), c.markup) << c.name;
        // Read back as written.
        EXPECT_EQ(BookmarkRecord::pageIndex(record), c.pageIndex) << c.name;
        EXPECT_EQ(BookmarkRecord::playSize(record), c.playSize) << c.name;
        // Equality without tolerance holds because the area is written with enough digits to give
        // back the same double.
        EXPECT_EQ(BookmarkRecord::area(record).x, c.area.x) << c.name;
        EXPECT_EQ(BookmarkRecord::area(record).y, c.area.y) << c.name;
        EXPECT_EQ(BookmarkRecord::label(record), c.label) << c.name;
        EXPECT_TRUE(BookmarkRecord::finite(record)) << c.name;
    }
}

TEST(BookmarkRecordTest, ALabelIsWrittenIntoTheRecordAndARecordOfOtherNumbersIsNotFinite) {
    XmlNode record = BookmarkRecord::create(2, 1, {0, 0, 1, 1}, {0, 0, 1, 1});
    BookmarkRecord::setLabel(record, "Summer & sea");
    EXPECT_EQ(BookmarkRecord::label(record), "Summer & sea");
    // The record already has a label element from its creation, so setting the caption must fill
    // that one and not append a second. The ampersand comes back as typed.
    EXPECT_EQ(record.children("label").size(), 1u);

    // Written by hand or by another program: what the tile cannot show.
    const struct {
        const char* markup;
        // A missing focus or area does not make a record non-finite, as the first case shows. A
        // word, an infinity, a NaN and 1e999, which is beyond the range of a double, do.
        bool finite;
    } stored[] = {
        {"<bookmark pageIndex=\"3\" playSize=\"1\"><focus x=\"1\" y=\"2\" w=\"3\" h=\"4\"/></bookmark>", true},
        {"<bookmark pageIndex=\"three\" playSize=\"1\"/>", false},
        {"<bookmark pageIndex=\"3\" playSize=\"Infinity\"/>", false},
        {"<bookmark pageIndex=\"3\" playSize=\"1\"><focus x=\"NaN\" y=\"0\" w=\"1\" h=\"1\"/></bookmark>", false},
        {"<bookmark pageIndex=\"3\" playSize=\"1\"><area x=\"0\" y=\"0\" w=\"1e999\" h=\"1\"/></bookmark>", false},
    };
    for (const auto& s : stored) {
        const auto parsed = XmlDocument::parse(s.markup);
        // Stops the test here on a failed parse, since the next line dereferences the document.
        ASSERT_TRUE(parsed.ok()) << s.markup;
        EXPECT_EQ(BookmarkRecord::finite(parsed.document->root()), s.finite) << s.markup;
    }
}

} // namespace
