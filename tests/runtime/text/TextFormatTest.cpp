/*
 * Checks how character formats merge and how a text field applies them to ranges of its text. The
 * tests on fields build one through a shared helper, change formats or text in a set order, then
 * read back a range's format or the measured size. An unset attribute has two meanings here: in a
 * format being applied it leaves the old value alone, and in one read from a range it says that
 * the characters differ.
 */
#include "runtime/text/TextField.h"

#include <gtest/gtest.h>

#include <memory>

using namespace rt;

namespace {

const TextFormat kBase{.font = "Arial", .size = 12, .color = 0x000000};
constexpr Rgb kRed = 0xFF0000;

std::shared_ptr<TextField> field(const std::string& text) {
    auto f = std::make_shared<TextField>();
    // The default must be in place before the text, since a new default reaches only text added
    // later.
    f->setDefaultTextFormat(kBase);
    f->setText(text);
    return f;
}

} // namespace

TEST(TextFormat, MergingTakesOnlyWhatIsSet) {
    const TextFormat a{.font = "Arial", .size = 12, .color = 0x111111, .bold = false};
    const TextFormat b{.size = 20, .bold = true};
    const TextFormat m = a.merged(b);
    EXPECT_EQ(m.font, "Arial");
    EXPECT_EQ(m.size, 20);
    EXPECT_EQ(m.color, 0x111111u);
    EXPECT_EQ(m.bold, true);
    EXPECT_FALSE(m.italic.has_value());
    EXPECT_TRUE(TextFormat::defaults().isComplete());
    // Neither input sets italic, so the merged format still has a gap.
    EXPECT_FALSE(m.isComplete());
}

TEST(TextFormat, ARangeFormatKeepsTheAttributesItLeavesUnset) {
    auto f = field("Hello World"); // 11 characters
    f->setTextFormat({.color = kRed}, 0, 5);
    f->setTextFormat({.bold = true}, 3, 8);

    struct Case {
        int begin, end;
        std::optional<Rgb> color;
        std::optional<bool> bold;
    };
    // Ends are exclusive: red covers 0..5 and bold 3..8, so only 3..5 has both. A range that
    // crosses one of these borders must report that attribute as unset.
    const Case cases[] = {
        {0, 3, kRed, false},
        {3, 5, kRed, true},
        {5, 8, 0x000000, true},
        {8, 11, 0x000000, false},
        {0, 5, kRed, std::nullopt},  // mixed bold
        {3, 8, std::nullopt, true},  // mixed colour
        {0, 11, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.begin << ".." << c.end);
        const TextFormat got = f->getTextFormat(c.begin, c.end);
        EXPECT_EQ(got.color, c.color);
        EXPECT_EQ(got.bold, c.bold);
        // Never touched: the same everywhere.
        EXPECT_EQ(got.font, "Arial");
        EXPECT_EQ(got.size, 12);
        EXPECT_EQ(got.italic, false);
    }
    EXPECT_EQ(f->text(), "Hello World");
}

TEST(TextFormat, RangeRulesOfSetAndGet) {
    auto f = field("abc");
    f->setTextFormat({.underline = true}, 1); // one character
    EXPECT_EQ(f->getTextFormat(1).underline, true);
    EXPECT_EQ(f->getTextFormat(0).underline, false);
    EXPECT_EQ(f->getTextFormat(2).underline, false);
    f->setTextFormat({.italic = true}); // everything
    EXPECT_EQ(f->getTextFormat().italic, true);
    // Out-of-range ends are clamped.
    f->setTextFormat({.size = 30}, 2, 99);
    EXPECT_EQ(f->getTextFormat(2, 3).size, 30);
    EXPECT_EQ(f->getTextFormat(0, 2).size, 12);
}

TEST(TextFormat, NewTextTakesTheDefaultFormat) {
    auto f = field("");
    // A logged line in red, then one in the default colour.
    f->appendText("first\n");
    // The line break counts as a character, so this is 6, and the second line later fills 6..13.
    const int noted = f->length();
    f->setTextFormat({.color = kRed}, 0, noted);
    f->appendText("second\n");
    EXPECT_EQ(f->getTextFormat(0, noted).color, kRed);
    EXPECT_EQ(f->getTextFormat(noted, f->length()).color, 0x000000u);

    // Setting the whole text drops range formats.
    f->setText("fresh");
    EXPECT_EQ(f->getTextFormat().color, 0x000000u);

    // A new default applies to what comes next, not to what is there.
    f->setDefaultTextFormat({.color = 0x0000FF});
    EXPECT_EQ(f->defaultTextFormat().font, "Arial"); // unset attributes kept
    f->appendText("!");
    EXPECT_EQ(f->getTextFormat(0, 5).color, 0x000000u);
    EXPECT_EQ(f->getTextFormat(5).color, 0x0000FFu);
}

TEST(TextFormat, FormatsChangeTheLayout) {
    auto f = field("Wide");
    const double w = f->textWidth();
    const double h = f->textHeight();
    f->setTextFormat({.size = 24});
    // Going from 12 to 24 should about double both measures; 1.8 leaves some slack.
    EXPECT_GT(f->textWidth(), 1.8 * w);
    EXPECT_GT(f->textHeight(), 1.8 * h);
    // The size goes back to 12, so only bold can account for the extra width.
    f->setTextFormat({.size = 12, .bold = true});
    EXPECT_GT(f->textWidth(), w);
    // A bigger run on one line makes the whole line taller.
    f->setTextFormat({.bold = false});
    // Only the "W" grows, to three times the base size.
    f->setTextFormat({.size = 36}, 0, 1);
    EXPECT_GT(f->textHeight(), 2.5 * h);
    EXPECT_EQ(f->numLines(), 1);
}
