/*
 * Checks how attribute texts of a style file become numbers, flags and drawing objects. StyleValue
 * does the conversions. On top of it, the items a Style hands out read their value child and turn
 * it into fills, lines, gradients, text formats and filters. An item can be complete, present
 * without its value child, or not found at all, and only the middle case is reported by the item
 * itself. Getters may return NaN for a malformed number, but the objects made for drawing hold 0
 * instead.
 */
#include "ThemeTestSupport.h"

#include "framework/theme/Style.h"
#include "framework/theme/StyleValue.h"
#include "runtime/display/DropShadowFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using theme_test::LogCapture;
using theme_test::parse;

namespace {

// A body node holding the given items, looked up through a style of it.
struct ItemNode {
    // The order of these members matters: the style is built from the document and the log, so
    // both must be declared before it.
    LogCapture capture;
    XmlDocument doc;
    Style style;
    // The items are put into a body node with an empty head, so no class can supply an item and
    // each lookup depends on the given text alone.
    explicit ItemNode(const std::string& items)
        : doc(parse("<style><head/><body><n>" + items + "</n></body></style>")),
          style(Style::fromNode(doc.root().child("body").child("n"), capture.log)) {}
};

// The part of a record between the message text and the class name; the tests add class and method
// themselves.
const char* const LOCATION = " | location: velmora.framework.theme::";

} // namespace

TEST(StyleValueTest, ReadingsByKind) {
    // One text read in five ways, since the kind of reading decides the result as much as the text
    // does.
    struct Row {
        const char* text;
        std::int32_t integer;
        std::uint32_t unsignedInteger;
        double real; // NaN: not a number
        bool flagFromReal;
        bool flagFromInteger;
    };
    const double nan = std::nan("");
    // Integers are cut toward zero and then wrapped to 32 bits: "-2.9" becomes -2, or 4294967294
    // unsigned, and "4294967297", which is 2^32 + 1, becomes 1. "0.5" is set as a real flag but
    // not as an integer flag, where it is cut to 0. An empty text is 0, while "abc" is NaN as a
    // real and 0 or false otherwise.
    const std::vector<Row> rows = {
        {"", 0, 0u, 0, false, false},
        {"16711680", 16711680, 16711680u, 16711680, true, true},
        {"0xFF0000", 16711680, 16711680u, 16711680, true, true},
        {"0.5", 0, 0u, 0.5, true, false},
        {"-2.9", -2, 4294967294u, -2.9, true, true},
        {"0xFFFFFFFF", -1, 4294967295u, 4294967295.0, true, true},
        {"4294967297", 1, 1u, 4294967297.0, true, true},
        {"1", 1, 1u, 1, true, true},
        {"0", 0, 0u, 0, false, false},
        {"abc", 0, 0u, nan, false, false},
        {" 12 ", 12, 12u, 12, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("text \"") + r.text + "\"");
        EXPECT_EQ(StyleValue::integer(r.text), r.integer);
        EXPECT_EQ(StyleValue::unsignedInteger(r.text), r.unsignedInteger);
        // NaN compares unequal even to itself, so that row needs its own check.
        if (std::isnan(r.real))
            EXPECT_TRUE(std::isnan(StyleValue::real(r.text)));
        else
            EXPECT_DOUBLE_EQ(StyleValue::real(r.text), r.real);
        EXPECT_EQ(StyleValue::flagFromReal(r.text), r.flagFromReal);
        EXPECT_EQ(StyleValue::flagFromInteger(r.text), r.flagFromInteger);
    }
    // Replaces NaN with 0 and passes an ordinary number through unchanged.
    EXPECT_EQ(StyleValue::drawable(nan), 0.0);
    EXPECT_EQ(StyleValue::drawable(0.25), 0.25);
}

TEST(XMLItemsTest, GettersReadTheValueChild) {
    // Every item here has its value child. Colours are given in hex and in decimal on purpose:
    // 16711680 is 0xFF0000.
    ItemNode n(R"(<style id="bg" type="fill" ellipse="10"><color color="0xF4F7FA" alpha="0.95"/></style>
                  <style id="g" type="gradient"><color color="0x6F8FB0" alpha="1" ratio="1"/>
                      <color color="16711680" alpha="0.5" ratio="255.9"/></style>
                  <style id="border" type="line"><line width="2" color="0x3A5A78" alpha="0.4"/></style>
                  <style id="t" type="text"><text font="Liberation Sans" size="14.7" color="0xFFFFFF" alpha="0.8"
                      bold="1" italic="0.5" underline="0"/></style>)");
    XMLFill fill = n.style.getFillByID("bg");
    EXPECT_TRUE(fill.found());
    EXPECT_EQ(fill.color(), 0xF4F7FA);
    EXPECT_DOUBLE_EQ(fill.alpha(), 0.95);
    // This attribute sits on the style element itself, not on its colour child; one that isn't
    // there reads as an empty text.
    EXPECT_EQ(fill.getAttribute("ellipse"), "10");
    EXPECT_EQ(fill.getAttribute("arrowWidth"), "");

    XMLGradient gradient = n.style.getGradientByID("g");
    EXPECT_EQ(gradient.colors(), (std::vector<std::int32_t>{0x6F8FB0, 0xFF0000}));
    EXPECT_EQ(gradient.alphas(), (std::vector<double>{1, 0.5}));
    // Ratios are integers, so 255.9 is cut to 255, not rounded up to 256.
    EXPECT_EQ(gradient.ratios(), (std::vector<std::int32_t>{1, 255}));
    // The kind of gradient comes from the caller, as the style gives only the colour stops.
    rt::Gradient drawn = gradient.toGradient(rt::GradientType::Radial);
    EXPECT_EQ(drawn.type, rt::GradientType::Radial);
    EXPECT_EQ(drawn.colors, (std::vector<rt::Rgb>{0x6F8FB0, 0xFF0000}));
    EXPECT_EQ(drawn.ratios, (std::vector<int>{1, 255}));

    XMLLine line = n.style.getLineByID("border");
    EXPECT_EQ(line.color(), 0x3A5A78);
    EXPECT_DOUBLE_EQ(line.alpha(), 0.4);
    EXPECT_DOUBLE_EQ(line.width(), 2);
    EXPECT_DOUBLE_EQ(line.toLineStyle().thickness, 2);
    EXPECT_EQ(line.toLineStyle().color, 0x3A5A78u);

    XMLTextFormat text = n.style.getTextFormatByID("t");
    EXPECT_DOUBLE_EQ(text.alpha(), 0.8);
    rt::TextFormat format = text.toTextFormat();
    EXPECT_EQ(format.font, "Liberation Sans");
    // The size is cut to a whole number: 14.7 gives 14.
    EXPECT_EQ(format.size, 14.0);
    EXPECT_EQ(format.color, 0xFFFFFFu);
    EXPECT_EQ(format.bold, true);
    EXPECT_EQ(format.italic, true); // a flag from a real: 0.5 is set
    EXPECT_EQ(format.underline, false);
    // The text element has no align attribute, so the alignment stays unset instead of taking a
    // value.
    EXPECT_FALSE(format.align.has_value());

    EXPECT_TRUE(n.capture.records().empty());
}

TEST(XMLItemsTest, MissingAndMalformedNumbers) {
    ItemNode n(R"(<style id="f" type="fill"><color color="0xFF0000"/></style>
                  <style id="f2" type="fill"><color color="red" alpha="half"/></style>
                  <style id="g" type="gradient"><color color="1" alpha="x" ratio="y"/></style>
                  <style id="l" type="line"><line width="thick" color="2" alpha="?"/></style>
                  <style id="t" type="text"><text/></style>)");
    // No alpha: fully transparent.
    EXPECT_EQ(n.style.getFillByID("f").alpha(), 0.0);
    // Not a number: NaN in the getter, 0 when drawn.
    XMLFill f2 = n.style.getFillByID("f2");
    EXPECT_EQ(f2.color(), 0);
    EXPECT_TRUE(std::isnan(f2.alpha()));
    XMLGradient g = n.style.getGradientByID("g");
    EXPECT_TRUE(std::isnan(g.alphas().at(0)));
    // The same kind of malformed text gives 0 here, because a ratio is read as an integer and
    // can't hold NaN.
    EXPECT_EQ(g.ratios().at(0), 0);
    // The NaN alpha of the getter has become 0 on its way into the drawing object.
    EXPECT_EQ(g.toGradient().alphas, (std::vector<double>{0}));
    XMLLine l = n.style.getLineByID("l");
    EXPECT_TRUE(std::isnan(l.width()));
    EXPECT_TRUE(std::isnan(l.alpha()));
    EXPECT_EQ(l.toLineStyle().thickness, 0.0); // a hairline, not "no line"
    EXPECT_EQ(l.toLineStyle().alpha, 0.0);
    // A text child without attributes: the texts are empty, the numbers 0.
    rt::TextFormat t = n.style.getTextFormatByID("t").toTextFormat();
    EXPECT_EQ(t.font, "");
    EXPECT_EQ(t.size, 0.0);
    EXPECT_EQ(t.color, 0u);
    // Unlike the alignment, a missing flag is set to false, not left open.
    EXPECT_EQ(t.bold, false);
    EXPECT_TRUE(n.capture.records().empty());
}

// The element is found by its id and type but has no child to read from, so its values are 0 while
// its own attributes remain readable.
TEST(XMLItemsTest, ItemWithoutValueChildReadsNeutralAndReports) {
    struct Row {
        const char* type;
        // The missing child with a leading dot; a fill looks for "color", not for its own type
        // name.
        const char* value; // the reported value
    };
    const std::vector<Row> rows = {{"fill", ".color"}, {"line", ".line"}, {"text", ".text"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        const std::string item = std::string("<style id=\"x\" type=\"") + r.type + "\" ellipse=\"4\"/>";
        ItemNode n(item);
        std::string cls;
        if (std::string(r.type) == "fill") {
            XMLFill fill = n.style.getFillByID("x");
            EXPECT_TRUE(fill.found());
            EXPECT_EQ(fill.color(), 0);
            EXPECT_EQ(fill.alpha(), 0.0);
            EXPECT_EQ(fill.getAttribute("ellipse"), "4");
            cls = "XMLFill";
        } else if (std::string(r.type) == "line") {
            XMLLine line = n.style.getLineByID("x");
            EXPECT_TRUE(line.found());
            EXPECT_EQ(line.width(), 0.0);
            EXPECT_EQ(line.alpha(), 0.0);
            cls = "XMLLine";
        } else {
            XMLTextFormat text = n.style.getTextFormatByID("x");
            EXPECT_TRUE(text.found());
            EXPECT_EQ(text.alpha(), 0.0);
            cls = "XMLTextFormat";
        }
        // Exactly one record although several getters were called: the report is made when the
        // item is built, hence the class name in the place of the method too. For a fill the
        // location ends in XMLFill/XMLFill.
        EXPECT_EQ(n.capture.records(),
                  std::vector<std::string>{std::string("Style[") + r.value + "] not found." + LOCATION + cls + "/" +
                                           cls + " | resource: " + n.style.node().child("style").markup() +
                                           " | reference code: 10037"});
    }
}

TEST(XMLItemsTest, NeutralItemsReportNothing) {
    LogCapture capture;
    // A default-made style hands out items that aren't found but can still be used, so callers may
    // chain lookups without testing each step.
    Style missing; // what a lookup that found nothing gives
    EXPECT_FALSE(missing.found());

    XMLFill fill = missing.getFillByID("bg");
    EXPECT_FALSE(fill.found());
    EXPECT_EQ(fill.color(), 0);
    EXPECT_EQ(fill.alpha(), 0.0);
    EXPECT_EQ(fill.getAttribute("ellipse"), "");

    XMLGradient gradient = missing.getGradientByID("bg");
    EXPECT_FALSE(gradient.found());
    EXPECT_TRUE(gradient.colors().empty());
    EXPECT_TRUE(gradient.alphas().empty());
    EXPECT_TRUE(gradient.ratios().empty());

    XMLLine line = missing.getLineByID("border");
    EXPECT_FALSE(line.found());
    EXPECT_EQ(line.color(), 0);
    EXPECT_EQ(line.alpha(), 0.0);
    EXPECT_EQ(line.width(), 0.0);

    XMLTextFormat text = missing.getTextFormatByID("caption");
    EXPECT_FALSE(text.found());
    EXPECT_EQ(text.alpha(), 0.0);
    rt::TextFormat format = text.toTextFormat();
    // With no item at all, font and size come from the defaults. That differs from a text child
    // without attributes, which gives an empty font and size 0.
    EXPECT_EQ(format.font, rt::TextFormat::defaults().font);
    EXPECT_EQ(format.size, rt::TextFormat::defaults().size);
    EXPECT_EQ(format.color, 0u);
    EXPECT_EQ(format.bold, false);
    EXPECT_EQ(format.italic, false);
    EXPECT_EQ(format.underline, false);

    XMLFilter filter = missing.getFilterByID("shadow");
    EXPECT_FALSE(filter.found());
    // A single filter that is missing is a null pointer, so callers must test it; the list is
    // simply empty.
    EXPECT_EQ(filter.getFilter("dropShadow"), nullptr);
    EXPECT_TRUE(filter.toFilters().empty());

    EXPECT_FALSE(missing.getStyle("normal").found());
    EXPECT_TRUE(capture.records().empty());
}

TEST(XMLFilterTest, DropShadowFromEveryAttribute) {
    ItemNode n(R"(<style id="shadow" type="filter">
                    <dropShadow distance="4" angle="-45.7" color="0xFF000000" alpha="0.15" blurX="3" blurY="2"
                        strength="1.0" quality="2" inner="1" knockout="0.5" hideObject="-1"/>
                  </style>
                  <style id="bare" type="filter"><dropShadow/></style>
                  <style id="nan" type="filter"><dropShadow distance="far" alpha="?"/></style>)");
    // The cast gives null for a missing filter as well as for another kind, so the assertion must
    // come before any field is read.
    auto shadow = std::dynamic_pointer_cast<rt::DropShadowFilter>(n.style.getFilterByID("shadow").getFilter("dropShadow"));
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->distance, 4);
    EXPECT_EQ(shadow->angle, -45); // an integer, cut toward zero
    // Read as unsigned, so the top eight bits are kept and the value doesn't turn negative.
    EXPECT_EQ(shadow->color, 0xFF000000u);
    EXPECT_DOUBLE_EQ(shadow->alpha, 0.15);
    EXPECT_EQ(shadow->blurX, 3);
    EXPECT_EQ(shadow->blurY, 2);
    EXPECT_EQ(shadow->strength, 1);
    EXPECT_EQ(shadow->quality, 2);
    EXPECT_TRUE(shadow->inner);
    EXPECT_FALSE(shadow->knockout); // a flag from an integer: 0.5 is not set
    // Any integer other than 0 sets a flag, -1 included.
    EXPECT_TRUE(shadow->hideObject);

    // Missing attributes read 0, not the filter's own defaults.
    auto bare = std::dynamic_pointer_cast<rt::DropShadowFilter>(n.style.getFilterByID("bare").getFilter("dropShadow"));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->distance, 0);
    EXPECT_EQ(bare->angle, 0);
    EXPECT_EQ(bare->alpha, 0);
    EXPECT_EQ(bare->blurX, 0);
    EXPECT_EQ(bare->strength, 0);
    EXPECT_EQ(bare->quality, 0);

    auto nan = std::dynamic_pointer_cast<rt::DropShadowFilter>(n.style.getFilterByID("nan").getFilter("dropShadow"));
    ASSERT_NE(nan, nullptr);
    // Malformed numbers reach the filter as 0, not as NaN.
    EXPECT_EQ(nan->distance, 0);
    EXPECT_EQ(nan->alpha, 0);
    EXPECT_TRUE(n.capture.records().empty());
}

TEST(XMLFilterTest, ListsAndMisses) {
    const std::string item = R"(<style id="s" type="filter"><dropShadow distance="1"/><glow/><dropShadow distance="2"/></style>)";
    ItemNode n(item);
    XMLFilter filter = n.style.getFilterByID("s");
    // Both records below name the whole filter element as their resource, so its text is kept for
    // comparison.
    const std::string markup = filter.element().markup();
    auto filters = filter.toFilters();
    // The list has one place for each child, in order, and an unknown kind leaves a null in its
    // place. Callers must skip such entries.
    ASSERT_EQ(filters.size(), 3u);
    auto first = std::dynamic_pointer_cast<rt::DropShadowFilter>(filters[0]);
    auto third = std::dynamic_pointer_cast<rt::DropShadowFilter>(filters[2]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(filters[1], nullptr);
    // Looked up by element name: the second shadow gives the first one's values.
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->distance, 1);
    // Equal values, yet each entry is an object of its own.
    EXPECT_NE(first, third);
    // Only the glow is reported; the two shadows leave no record.
    EXPECT_EQ(n.capture.records(),
              std::vector<std::string>{std::string("Unknow filter type[glow].") + LOCATION +
                                       "XMLFilter/_createFilter | resource: " + markup + " | reference code: 10052"});

    LogCapture& capture = n.capture;
    // The log still holds the record about the glow, so the new one is counted from here.
    const size_t before = capture.records().size();
    // No child has this name, which is reported as a missing style with code 10037. The glow was
    // there but of an unknown kind, hence its different code 10052.
    EXPECT_EQ(filter.getFilter("bevel"), nullptr);
    auto after = capture.records();
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.back(), std::string("Style[.bevel] not found.") + LOCATION + "XMLFilter/XMLFilter | resource: " +
                                markup + " | reference code: 10037");
}
