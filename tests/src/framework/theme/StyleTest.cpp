#include "ThemeTestSupport.h"

#include "framework/theme/Style.h"
#include "framework/theme/StylePath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using theme_test::LogCapture;
using theme_test::parse;

namespace {

// Class "k" holds a fill, a node borrowing "k2" and a plain node; body node
// "n" borrows "k" and overrides its fill; "m" names a class that is not there.
const char* const DOCUMENT = R"(<style>
  <head>
    <class name="k">
      <style id="bg" type="fill"><color color="1" alpha="1"/></style>
      <style id="edge" type="line"><line width="3"/></style>
      <inner class="k2"/>
      <sub><style id="s" type="fill"><color color="5"/></style></sub>
    </class>
    <other name="k2"><style id="x" type="line"><line width="2"/></style></other>
    <class name="k.dotted"><style id="d" type="fill"><color color="9"/></style></class>
  </head>
  <body>
    <n class="k">
      <style id="bg" type="fill"><color color="2" alpha="0.5"/></style>
      <sub><style id="own" type="fill"><color color="6"/></style></sub>
    </n>
    <m class="nosuch"><style id="bg" type="fill"><color color="3"/></style></m>
    <d class="k.dotted"/>
  </body>
</style>)";

struct Fixture {
    LogCapture capture;
    XmlDocument doc = parse(DOCUMENT);
    Style body(const char* name) const { return Style::fromNode(doc.root().child("body").child(name), capture.log); }
};

} // namespace

TEST(StylePathTest, WalkAndHeadClass) {
    XmlDocument doc = parse(DOCUMENT);
    XmlNode body = doc.root().child("body");
    EXPECT_EQ(StylePath::walk(body, "n.sub").name(), "sub");
    EXPECT_EQ(StylePath::walk(body, ""), body);
    for (const char* path : {"x.sub", "n.x", "n.sub.x", "n.", ".n", "n..sub"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(StylePath::walk(body, path).isNull());
    }
    EXPECT_TRUE(StylePath::walk(XmlNode(), "n").isNull());
    // Any element name in the head; the dotted name matched whole.
    EXPECT_EQ(StylePath::headClass(doc, "k2").name(), "other");
    EXPECT_EQ(StylePath::headClass(doc, "k.dotted").attribute("name"), "k.dotted");
    EXPECT_TRUE(StylePath::headClass(doc, "k.").isNull());
    EXPECT_TRUE(StylePath::headClass(XmlDocument(), "k").isNull());
}

TEST(StyleTest, ItemsComeFromTheNodeFirstThenItsClass) {
    Fixture f;
    Style n = f.body("n");
    EXPECT_EQ(n.styleClass().attribute("name"), "k");
    EXPECT_EQ(n.getFillByID("bg").color(), 2); // the node wins over its class
    EXPECT_EQ(n.getLineByID("edge").width(), 3);
    EXPECT_EQ(f.body("d").getFillByID("d").color(), 9);

    // A class name that matches nothing: the node alone.
    Style m = f.body("m");
    EXPECT_TRUE(m.found());
    EXPECT_TRUE(m.styleClass().isNull());
    EXPECT_EQ(m.getFillByID("bg").color(), 3);
    EXPECT_TRUE(f.capture.records().empty());

    // The type is part of the key.
    XMLLine none = n.getLineByID("bg");
    EXPECT_FALSE(none.found());
    EXPECT_EQ(f.capture.records(), std::vector<std::string>{
        "Style[bg] not found. | location: velmora.framework.theme::Style/_getStyle | resource: " +
        n.node().markup() + " | reference code: 10037"});
}

TEST(StyleTest, RelativeResolution) {
    Fixture f;
    Style n = f.body("n");

    // Found in the node: the class is not searched, so "s" of the class's sub is not seen.
    Style sub = n.getStyle("sub");
    EXPECT_EQ(sub.getFillByID("own").color(), 6);
    EXPECT_FALSE(sub.getFillByID("s").found());

    // Not in the node: found in the class, borrowing its own class only.
    Style inner = n.getStyle("inner");
    ASSERT_TRUE(inner.found());
    EXPECT_EQ(inner.node().parent().attribute("name"), "k");
    EXPECT_EQ(inner.styleClass().attribute("name"), "k2");
    EXPECT_EQ(inner.getLineByID("x").width(), 2);
    const size_t before = f.capture.records().size();
    EXPECT_FALSE(inner.getFillByID("bg").found()); // not inherited from "k"
    EXPECT_EQ(f.capture.records().size(), before + 1);

    // Missing in both: one record with the path, whatever segment misses.
    for (const char* path : {"nope.sub", "inner.nope", "sub.own.nope"}) {
        SCOPED_TRACE(path);
        LogCapture capture;
        Style style = Style::fromNode(n.node(), capture.log);
        Style missing = style.getStyle(path);
        EXPECT_FALSE(missing.found());
        EXPECT_FALSE(missing.getFillByID("bg").found());
        EXPECT_FALSE(missing.getStyle("sub").found());
        EXPECT_EQ(capture.records(), std::vector<std::string>{
            std::string("Style[") + path + "] not found. | location: velmora.framework.theme::Style/getStyle" +
            " | reference code: 10037"});
    }

    // An empty path gives nothing without a record.
    LogCapture quiet;
    EXPECT_FALSE(Style::fromNode(n.node(), quiet.log).getStyle("").found());
    EXPECT_TRUE(quiet.records().empty());
}
