// Style resolution over the sample site's style document, as the controls
// look their styles up.
#include "../framework/theme/ThemeTestSupport.h"
#include "FakeStyleSource.h"

#include "framework/theme/StyleValue.h"
#include "runtime/display/DropShadowFilter.h"
#include "runtime/graphics/GraphicsLibrary.h"
#include "theme/ThemeManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using theme_test::LogCapture;

namespace {

// Pads to six digits, so black prints as 0x000000 and colours with leading zeros keep a fixed
// width. A six-digit colour takes eight characters and the closing zero, which fits the buffer.
std::string hex(std::int64_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%06llX", static_cast<unsigned long long>(v));
    return buf;
}

std::string num(double v) { return numberToText(v); }

// One item as a short text: "-" when not found.
std::string describe(const Style& style, const std::string& type, const std::string& id) {
    // The four types tested by name return early; whatever is left is looked up as a filter, so a
    // mistyped type in a row would end there too.
    if (type == "fill") {
        XMLFill f = style.getFillByID(id);
        return f.found() ? hex(f.color()) + " a" + num(f.alpha()) : "-";
    }
    if (type == "gradient") {
        XMLGradient g = style.getGradientByID(id);
        if (!g.found()) return "-";
        std::string out;
        // Colours, alphas and ratios are parallel lists, read with the index of the colours, so
        // the other two must be at least as long. The first stop of the sample background gives
        // "0xF5F8FB/1/0".
        for (size_t i = 0; i < g.colors().size(); ++i)
            out += (i ? " " : "") + hex(g.colors()[i]) + "/" + num(g.alphas()[i]) + "/" + num(g.ratios()[i]);
        return out;
    }
    if (type == "line") {
        XMLLine l = style.getLineByID(id);
        return l.found() ? "w" + num(l.width()) + " " + hex(l.color()) + " a" + num(l.alpha()) : "-";
    }
    if (type == "text") {
        XMLTextFormat t = style.getTextFormatByID(id);
        if (!t.found()) return "-";
        // The font, size, colour and the three flags are dereferenced without a check, so
        // toTextFormat() has to fill them for a format that was found. The alpha is not part of
        // rt::TextFormat and is taken from the XML format.
        rt::TextFormat f = t.toTextFormat();
        return *f.font + " " + num(*f.size) + " " + hex(*f.color) + " a" + num(t.alpha()) + (*f.bold ? " b" : "") +
               (*f.italic ? " i" : "") + (*f.underline ? " u" : "");
    }
    XMLFilter filter = style.getFilterByID(id);
    if (!filter.found()) return "-";
    std::string out;
    // Entries are joined by "; ". One that is not a drop shadow, or is null, fails the cast and
    // prints as "empty", so it still shows in the text. The flags inner, knockout and hide appear
    // when they are set.
    for (auto& entry : filter.toFilters()) {
        auto s = std::dynamic_pointer_cast<rt::DropShadowFilter>(entry);
        if (!out.empty()) out += "; ";
        out += s ? "shadow d" + num(s->distance) + " a" + num(s->angle) + " " + hex(s->color) + " al" +
                       num(s->alpha) + " " + num(s->blurX) + "x" + num(s->blurY) + " s" + num(s->strength) + " q" +
                       num(s->quality) + (s->inner ? " inner" : "") + (s->knockout ? " knockout" : "") +
                       (s->hideObject ? " hide" : "")
                 : "empty";
    }
    return out;
}

// The constructor loads and answers the one request, so the theme is ready when a test gets the
// object. The manager needs the members above it, so it is declared last.
struct SampleTheme {
    LogCapture capture;
    rt::GraphicsLibrary graphics;
    std::shared_ptr<FakeStyleSource> source = std::make_shared<FakeStyleSource>();
    std::shared_ptr<ThemeManager> manager = std::make_shared<ThemeManager>(source, capture.log, graphics);
    SampleTheme() {
        manager->loadTheme("calmblue");
        source->answer(0, theme_test::sampleStyle());
    }
};

} // namespace

// Looks up each row's item through the manager and compares it as text. The rows cover items of
// the body node itself, items that come from a head class, and sub-paths below either.
TEST(ThemeStylesTest, SampleDocumentResolution) {
    struct Row {
        const char* path;
        const char* sub; // "" for the style itself
        const char* type;
        const char* id;
        const char* expected;
        const char* attribute = ""; // an extra attribute, expected as " name=value" at the end
    };
    const std::vector<Row> rows = {
        // Same id, two types, side by side.
        {"background", "", "fill", "bg", "0xDCE3EA a1"},
        {"background", "", "gradient", "bg", "0xF5F8FB/1/0 0xDCE3EA/1/140 0xB4C3D2/1/255"},
        {"housebar", "branding", "fill", "bg", "0x2F4A63 a1"},
        {"housebar.title", "", "text", "text", "Liberation Sans 15 0xFFFFFF a1 b"},
        {"bookshelf.cover.opened", "", "fill", "bg", "0x2F3A45 a0.55"},
        // A body node with nothing of its own: every item from its head class.
        {"common.form.handle", "", "gradient", "bg", "0x6F8FB0/1/1 0x4F6F90/1/255 ellipse=10", "ellipse"},
        {"common.form.handle", "", "line", "border", "w0 0x3A5A78 a1"},
        {"common.form.handle", "", "text", "caption", "Liberation Sans 14 0xFFFFFF a1 b"},
        {"common.form.body", "", "fill", "bg", "0xF4F7FA a0.95 ellipse=10", "ellipse"},
        // Sub-paths found only in the class.
        {"common.button", "", "text", "caption", "Liberation Sans 12 0x23313F a1"},
        {"common.button", "", "filter", "shadow", "shadow d2 a296 0x000000 al0.5 3x3 s0.7 q1 inner"},
        {"common.button", "normal", "gradient", "bg", "0xF2F5F8/1/1 0xDDE4EB/1/15 0xD3DCE5/1/255 ellipse=18",
         "ellipse"},
        {"common.button", "over", "fill", "fg", "0xFFFFFF a0.9 ellipse=12", "ellipse"},
        {"common.button", "down", "gradient", "bg", "0xE2E8EE/1/1 0x6F93B8/1/128 0xB7CDE2/1/255"},
        {"common.menu", "separator", "line", "left", "w1 0xFFFFFF a0.4"},
        {"common.menu", "separator", "line", "right", "w1 0x000000 a0.2"},
        {"common.menu", "button", "fill", "bg", "0x000000 a0.25 ellipse=3", "ellipse"},
        {"extension.menu", "separator", "line", "left", "w1 0xFFFFFF a0.4"},
        {"toolbar.panel", "separator", "line", "right", "w1 0x000000 a0.2"},
        {"common.bubbleForm", "", "fill", "bg", "0xFFFFFF a0.95 arrowWidth=10", "arrowWidth"},
        {"common.bubbleForm", "", "filter", "shadow", "shadow d4 a-45 0x000000 al0.15 3x3 s1 q1 inner"},
        {"common.pulldown", "item", "text", "caption", "Liberation Sans 12 0x23313F a1"},
        {"common.pulldown.open", "", "fill", "arrow", "0x3A5A78 a1"},
        {"bookmarkView.bookmark", "caption", "text", "format", "Liberation Sans 12 0x23313F a1"},
        {"bookmarkView.bookmark.visibleArea", "", "line", "border", "w1 0x4A90D9 a1"},
        {"pagesIndex.clip", "", "fill", "bg", "0xC9D6E3 a1 transformRatio=0.25", "transformRatio"},
        {"pagesIndex.clip", "", "text", "captionHighlight", "Liberation Sans 13 0x3A5A78 a1 b u sizeDecrease=1",
         "sizeDecrease"},
        {"resource.index", "", "fill", "bgRes", "0xDDE4EB a1"},
    };
    // One theme serves all rows, so the check of the log after the loop covers every lookup made
    // here.
    SampleTheme theme;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.path) + " / " + r.sub + " " + r.type + " " + r.id);
        Style style = theme.manager->getStyle(r.path);
        ASSERT_TRUE(style.found());
        // An empty sub means the style of the path itself and skips the relative lookup, because
        // an empty path would give a style that is not found.
        if (*r.sub) style = style.getStyle(r.sub);
        ASSERT_TRUE(style.found());
        std::string got = describe(style, r.type, r.id);
        // The attribute is read from the same item and added to the text, as in "0x000000 a0.25
        // ellipse=3". A type other than fill or gradient is read as a text format, which fits the
        // rows that name an attribute.
        if (*r.attribute) {
            const std::string type = r.type;
            const std::string value = type == "fill"       ? style.getFillByID(r.id).getAttribute(r.attribute)
                                      : type == "gradient" ? style.getGradientByID(r.id).getAttribute(r.attribute)
                                                           : style.getTextFormatByID(r.id).getAttribute(r.attribute);
            got += std::string(" ") + r.attribute + "=" + value;
        }
        EXPECT_EQ(got, r.expected);
    }
    // Resolving through a head class must not leave reports on the way: a miss in the body node
    // that the class then fills is no miss.
    EXPECT_EQ(theme.capture.records(), std::vector<std::string>{});
}

// A style takes items from the head class it names, but a node reached inside that class gets no
// class of its own from it.
TEST(ThemeStylesTest, ClassesAreBorrowedNotInherited) {
    SampleTheme theme;
    // The node found inside the head class "menu" borrows nothing itself.
    Style separator = theme.manager->getStyle("common.menu").getStyle("separator");
    // The parent's name shows that the separator was found in the head class "menu" and not in the
    // body.
    EXPECT_EQ(separator.node().parent().attribute("name"), "menu");
    EXPECT_TRUE(separator.styleClass().isNull());
    // The class attribute "form.handle" names a head class; it is no path.
    EXPECT_EQ(theme.manager->getStyle("common.form.handle").styleClass(), theme.manager->getStyleClass("form.handle"));
    // The body node is empty, so the handle items found in the sample rows must come from its
    // class.
    EXPECT_TRUE(theme.manager->getStyle("common.form.handle").node().children().empty());
    // Class names are compared as a whole: "form" does not match "form.handle", and this miss
    // leaves no record.
    EXPECT_TRUE(theme.manager->getStyleClass("form").isNull());
    EXPECT_EQ(theme.capture.records(), std::vector<std::string>{});
}

// Each row breaks the path at a different point. A failed lookup must leave one record, and the
// missing style it returns must stay quiet through everything asked of it later.
TEST(ThemeStylesTest, MissingStyleIsReportedOnceAndDrawsNeutral) {
    struct Row {
        const char* path;
        const char* sub; // a relative lookup below the path, "" for none
        const char* record; // "" for none
    };
    // The location tells who failed: the loader for a path given to the manager, the style for a
    // relative lookup below a style that was found.
    const char* const TOP = " not found. | location: theme::ThemeLoader/getStyle | reference code: 10037";
    const char* const REL = " not found. | location: velmora.framework.theme::Style/getStyle | reference code: 10037";
    const std::vector<Row> rows = {
        {"nope.form.handle", "", TOP},   // first segment
        {"common.nope.handle", "", TOP}, // a middle one
        {"common.form.nope", "", TOP},   // the last
        {"form.handle", "", TOP},        // a head class is not in the body
        {"common.", "", TOP},
        {"common.button", "nope", REL},
        {"common.button", "normal.nope", REL},
        {"", "", ""}, // an empty path: nothing, silently
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.path) + " / " + r.sub);
        // A new theme for each row starts with an empty log, so the records compared at the end
        // belong to this path alone.
        SampleTheme theme;
        Style style = theme.manager->getStyle(r.path);
        if (*r.sub) style = style.getStyle(r.sub);
        EXPECT_FALSE(style.found());
        // Everything asked of it afterwards is neutral and reports nothing more.
        for (const char* type : {"fill", "gradient", "line", "text", "filter"}) EXPECT_EQ(describe(style, type, "bg"), "-");
        // A text format from a missing style falls back to the default size, so text can still be
        // laid out.
        EXPECT_EQ(style.getTextFormatByID("caption").toTextFormat().size, rt::TextFormat::defaults().size);
        // A relative lookup on a missing style is silent, unlike one on a found style, which
        // reports itself.
        EXPECT_FALSE(style.getStyle("normal").found());
        std::vector<std::string> expected;
        // The record names the lookup that failed, with its text unchanged: "common.button" with
        // "normal.nope" gives "Style[normal.nope]", not the full path and not the last segment.
        if (*r.record) expected.push_back(std::string("Style[") + (*r.sub ? r.sub : r.path) + "]" + r.record);
        EXPECT_EQ(theme.capture.records(), expected);
    }
}

// The style exists here but the item does not, so the miss is reported by the style and not by the
// loader.
TEST(ThemeStylesTest, MissingItemOfAFoundStyle) {
    SampleTheme theme;
    Style scrollbar = theme.manager->getStyle("common.scrollbar");
    XMLFill fill = scrollbar.getFillByID("border"); // "border" is a line
    EXPECT_FALSE(fill.found());
    // Colour 0 with alpha 0 is fully transparent, so drawing with a missing fill shows nothing.
    EXPECT_EQ(fill.color(), 0);
    EXPECT_EQ(fill.alpha(), 0.0);
    // The record adds the markup of the node searched. There is one record, so reading the colour
    // and alpha of the missing fill reports nothing more.
    EXPECT_EQ(theme.capture.records(),
              std::vector<std::string>{"Style[border] not found. | location: velmora.framework.theme::Style/_getStyle"
                                       " | resource: " + scrollbar.node().markup() + " | reference code: 10037"});
}
