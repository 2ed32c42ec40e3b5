/*
 * Checks the geometry of a text field without a stage: its default values, box, auto size,
 * wrapping, line breaks and vertical scrolling. A factory in the fixture builds each field with
 * the same font and a chosen box, and the tests then change one setting and read the metrics back.
 * Expected values mostly come from other metrics, such as the height of one line, and not from
 * fixed pixel numbers.
 */
#include "runtime/core/Scheduler.h"
#include "runtime/text/TextField.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace rt;

namespace {

const TextFormat kArial12{.font = "Arial", .size = 12, .color = 0x000000};

class TextFieldLayoutTest : public ::testing::Test {
protected:
    // The scheduler is one instance shared by the tests in a process, so each test begins by
    // resetting it.
    void SetUp() override { Scheduler::instance().resetManual(); }

    std::shared_ptr<TextField> field(const std::string& text, double w = 100, double h = 100) {
        auto f = std::make_shared<TextField>();
        f->setDefaultTextFormat(kArial12);
        f->setWidth(w);
        f->setHeight(h);
        f->setText(text);
        return f;
    }
    // The height of one line of Arial 12.
    double lineHeight() { return field("X")->textHeight(); }
};

std::string lines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += (i > 1 ? "\n" : "") + std::string("line ") + std::to_string(i);
    return s;
}

} // namespace

TEST_F(TextFieldLayoutTest, ANewFieldHasTheFamiliarDefaults) {
    TextField f;
    EXPECT_EQ(f.width(), 100);
    EXPECT_EQ(f.height(), 100);
    EXPECT_EQ(f.type(), TextFieldType::Dynamic);
    EXPECT_TRUE(f.selectable());
    EXPECT_FALSE(f.wordWrap());
    EXPECT_FALSE(f.multiline());
    EXPECT_EQ(f.defaultTextFormat(), TextFormat::defaults());
    EXPECT_EQ(f.text(), "");
    EXPECT_EQ(f.textWidth(), 0);
    // Empty text measures 0 and not the height of one empty line, yet scroll positions still start
    // at 1.
    EXPECT_EQ(f.textHeight(), 0);
    EXPECT_EQ(f.scrollV(), 1);
    EXPECT_EQ(f.maxScrollV(), 1);
}

TEST_F(TextFieldLayoutTest, WidthAndHeightAreTheBoxNotAScale) {
    auto f = field("Hello");
    f->setWidth(40);
    f->setHeight(30);
    EXPECT_EQ(f->width(), 40);
    EXPECT_EQ(f->height(), 30);
    EXPECT_EQ(f->scaleX(), 1);
    EXPECT_EQ(f->scaleY(), 1);
    EXPECT_EQ(f->contentBounds(), (Rect{0, 0, 40, 30}));
    // The whole box hits, also where there is no text.
    EXPECT_TRUE(f->hitTestContent({39, 29}, true));
    // The right edge is not part of the box: x 39 hits and x 40 misses a box 40 wide.
    EXPECT_FALSE(f->hitTestContent({40, 10}, true));
}

TEST_F(TextFieldLayoutTest, AutoSizeKeepsTheNamedEdgeOrTheCentre) {
    struct Case {
        TextFieldAutoSize mode;
        // x of the box as a function of its new width w, for a box that stood at 100..200.
        double (*expectedX)(double w);
    };
    const Case cases[] = {
        {TextFieldAutoSize::Left, [](double) { return 100.0; }},
        {TextFieldAutoSize::Center, [](double w) { return 150 - w / 2; }},
        {TextFieldAutoSize::Right, [](double w) { return 200 - w; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto f = field("Hi");
        // The box is 100 wide before auto size, so it stands at 100 to 200 with its centre at 150,
        // the numbers used in the table.
        f->setX(100);
        f->setAutoSize(c.mode);
        // The 4 is the gutter of 2 pixels on both sides.
        const double w = f->textWidth() + 4;
        EXPECT_DOUBLE_EQ(f->width(), w);
        EXPECT_DOUBLE_EQ(f->height(), f->textHeight() + 4);
        EXPECT_DOUBLE_EQ(f->x(), c.expectedX(w));
        // A longer text grows the box the same way.
        const double before = f->x() + (c.mode == TextFieldAutoSize::Left ? 0 : c.mode == TextFieldAutoSize::Right ? w : w / 2);
        f->setText("A much longer caption");
        const double w2 = f->width();
        EXPECT_GT(w2, w);
        const double after = f->x() + (c.mode == TextFieldAutoSize::Left ? 0 : c.mode == TextFieldAutoSize::Right ? w2 : w2 / 2);
        EXPECT_NEAR(after, before, 1e-9);
    }
}

TEST_F(TextFieldLayoutTest, AutoSizeNoneLeavesTheBox) {
    auto f = field("A much longer caption than the box", 50, 20);
    EXPECT_EQ(f->width(), 50);
    EXPECT_EQ(f->height(), 20);
    EXPECT_GT(f->textWidth(), 50);
}

TEST_F(TextFieldLayoutTest, WordWrapBreaksAtTheBoxWidth) {
    const std::string text = "the quick brown fox jumps over the lazy dog";
    auto f = field(text, 100);
    EXPECT_EQ(f->numLines(), 1);
    const double oneLine = f->textHeight();
    // 96 is what the gutters leave of a box 100 wide, so this line is too long for it and has to
    // break once wrapping is on.
    EXPECT_GT(f->textWidth(), 96);

    f->setWordWrap(true);
    EXPECT_GT(f->numLines(), 2);
    EXPECT_LE(f->textWidth(), 96);
    EXPECT_NEAR(f->textHeight(), oneLine * f->numLines(), 0.5);
    // Wrapping makes lines for display and puts no breaks into the text.
    EXPECT_EQ(f->text(), text);

    // Wrapping follows the box.
    const int narrow = f->numLines();
    f->setWidth(300);
    EXPECT_LT(f->numLines(), narrow);

    // Auto size with wrapping keeps the width and fits the height.
    f->setWidth(100);
    // The width has to stay fixed here, since it decides where the lines break and with that the
    // height.
    f->setAutoSize(TextFieldAutoSize::Left);
    EXPECT_EQ(f->width(), 100);
    EXPECT_DOUBLE_EQ(f->height(), f->textHeight() + 4);
}

TEST_F(TextFieldLayoutTest, LineBreaksMakeLinesAndReadBackAsCarriageReturns) {
    const double h = lineHeight();
    struct Case {
        const char* text;
        int lines;
        const char* readBack;
    };
    // A carriage return and line feed pair is one break, and a break at the end opens an empty
    // last line, so "a\n" has two lines and "\n\n" has three.
    const Case cases[] = {
        {"a\nb\nc", 3, "a\rb\rc"},
        {"a\r\nb", 2, "a\rb"},
        {"a\rb", 2, "a\rb"},
        {"a\n", 2, "a\r"},
        {"\n\n", 3, "\r\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto f = field(c.text);
        EXPECT_EQ(f->numLines(), c.lines);
        EXPECT_EQ(f->text(), c.readBack);
        EXPECT_NEAR(f->textHeight(), h * c.lines, 0.5);
    }
}

TEST_F(TextFieldLayoutTest, ScrollVRunsFromOneToTheLineThatShowsTheLastLineAtTheBottom) {
    const double h = lineHeight();
    // Room for five whole lines and part of a sixth.
    auto f = field(lines(50), 100, 5.5 * h + 4);
    EXPECT_EQ(f->numLines(), 50);
    EXPECT_EQ(f->scrollV(), 1);
    EXPECT_EQ(f->bottomScrollV(), 5);
    EXPECT_EQ(f->maxScrollV(), 46);

    f->setScrollV(10);
    EXPECT_EQ(f->scrollV(), 10);
    EXPECT_EQ(f->bottomScrollV(), 14);
    // Values outside the range are clamped: 1000 becomes 46 and 0 becomes 1.
    f->setScrollV(1000);
    EXPECT_EQ(f->scrollV(), 46);
    EXPECT_EQ(f->bottomScrollV(), 50);
    f->setScrollV(0);
    EXPECT_EQ(f->scrollV(), 1);

    // Appending keeps the position; scrolling to the end follows the text.
    f->setScrollV(f->maxScrollV());
    // One more line raises the maximum to 47, but the view stays at 46 until it is told to move.
    f->appendText("\nline 51");
    EXPECT_EQ(f->scrollV(), 46);
    EXPECT_EQ(f->maxScrollV(), 47);
    f->setScrollV(f->maxScrollV());
    EXPECT_EQ(f->bottomScrollV(), 51);

    // Text that fits does not scroll.
    auto small = field(lines(3), 100, 100);
    EXPECT_EQ(small->maxScrollV(), 1);
    small->setScrollV(3);
    EXPECT_EQ(small->scrollV(), 1);
}

TEST_F(TextFieldLayoutTest, AppendingToALongTextKeepsTheMetricsOfAFreshLayout) {
    auto grown = field("", 200, 100);
    grown->setWordWrap(true);
    std::string all;
    for (int i = 0; i < 300; ++i) {
        // Every seventh line is longer, to mix wrapped lines with short ones. The break at the end
        // means each append continues on an empty last line.
        const std::string line = "log line number " + std::to_string(i) + (i % 7 == 0 ? " with some more words to wrap it" : "") + "\n";
        grown->appendText(line);
        all += line;
        // Asking for the maximum needs the metrics after each append, so the layout is exercised
        // at every length and not just at the end.
        grown->setScrollV(grown->maxScrollV());
    }
    auto fresh = field(all, 200, 100);
    fresh->setWordWrap(true);
    EXPECT_EQ(grown->numLines(), fresh->numLines());
    EXPECT_DOUBLE_EQ(grown->textHeight(), fresh->textHeight());
    EXPECT_EQ(grown->maxScrollV(), fresh->maxScrollV());
    // The last round scrolled to the end, so the position must equal the maximum of the fresh
    // field.
    EXPECT_EQ(grown->scrollV(), fresh->maxScrollV());
}
