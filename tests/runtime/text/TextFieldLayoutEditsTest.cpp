/*
 * Checks that a layout updated after edits equals one made from scratch, and that format runs stay
 * joined and cover the text. Random edits change a TextRuns, one TextFieldLayout is updated from
 * it again and again, and a helper builds a second layout to compare with. The seed is fixed, so a
 * failing step can be repeated.
 */
#include "runtime/text/TextFieldLayout.h"
#include "runtime/text/TextRuns.h"

#include <gtest/gtest.h>

#include <random>

using namespace rt;

namespace {

// After every edit the reused layout must equal one made from scratch.
void expectSameAsFresh(const TextFieldLayout& reused, const TextRuns& text, const TextFormat& base,
                       const TextFieldLayout::Options& options) {
    TextFieldLayout fresh;
    fresh.update(text, base, options);
    // The loop below indexes both layouts by the fresh count, so a difference has to stop the
    // helper here.
    ASSERT_EQ(reused.lineCount(), fresh.lineCount());
    for (int i = 0; i < fresh.lineCount(); ++i) {
        SCOPED_TRACE(i);
        const auto& a = reused.line(i);
        const auto& b = fresh.line(i);
        ASSERT_EQ(a.start, b.start);
        ASSERT_EQ(a.length, b.length);
        ASSERT_DOUBLE_EQ(a.y, b.y);
        ASSERT_DOUBLE_EQ(a.height, b.height);
        ASSERT_DOUBLE_EQ(a.width, b.width);
        ASSERT_EQ(a.paragraph, b.paragraph);
    }
    ASSERT_DOUBLE_EQ(reused.textWidth(), fresh.textWidth());
    ASSERT_DOUBLE_EQ(reused.textHeight(), fresh.textHeight());
}

} // namespace

TEST(TextFieldLayoutEdits, EditsAnywhereLayOutLikeAFreshLayout) {
    const TextFormat base = TextFormat::defaults().merged({.font = "Arial"});
    const QString pieces[] = {QStringLiteral("a"), QStringLiteral("word "), QStringLiteral("\r"),
                              QStringLiteral("two\rlines"), QStringLiteral("longer text that wraps around"),
                              QStringLiteral("中文")};
    const TextFormat formats[] = {{.size = 20}, {.bold = true}, {.color = 0xFF0000}, {.align = TextAlign::Center},
                                  {.size = 12, .bold = false}};
    std::mt19937 rng(7);
    // Gives 0 to n - 1, so n must be above 0.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "wrapped" : "unwrapped");
        TextRuns text;
        text.setText(QStringLiteral("start\rof the\rtext"), base);
        TextFieldLayout layout;
        TextFieldLayout::Options options{120, wrap, false};
        layout.update(text, base, options);
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE(step);
            const int len = text.length();
            // at may equal the length, which edits at the very end. to lies at most 7 further on
            // and may equal at, which makes an empty range.
            const int at = pick(len + 1);
            const int to = std::min(len, at + pick(8));
            // Several edits may come between two layouts.
            switch (pick(5)) {
            case 0:
            case 1: text.replace(at, at, pieces[pick(6)], base); break;
            case 2: text.replace(at, to, {}, base); break;
            case 3: text.replace(at, to, pieces[pick(6)], base.merged(formats[pick(5)])); break;
            case 4: text.applyFormat(formats[pick(5)], at, to); break;
            }
            // Skips the update about one time in three, so the next one has to take in several
            // edits together.
            if (pick(3) == 0) continue;
            // Now and then the width changes as well, to between 60 and 259, so lines may have to
            // wrap anew without an edit near them.
            if (pick(10) == 0) options.width = 60 + pick(200);
            layout.update(text, base, options);
            expectSameAsFresh(layout, text, base, options);
            // A failed ASSERT in the helper returns from the helper alone, so the test has to stop
            // itself.
            if (HasFatalFailure()) return;
        }
    }
}

TEST(TextFieldLayoutEdits, RunsStayJoinedAndCoverTheText) {
    const TextFormat base = TextFormat::defaults();
    TextRuns text;
    text.setText(QStringLiteral("0123456789"), base);
    text.applyFormat({.bold = true}, 2, 5);
    text.applyFormat({.bold = false}, 2, 5); // back as it was: one run again
    EXPECT_EQ(text.runs().size(), 1u);
    // Inserting inside the single run splits it into 012, xx and 3456789.
    text.replace(3, 3, QStringLiteral("xx"), base.merged({.italic = true}));
    ASSERT_EQ(text.runs().size(), 3u);
    // Removes 2xx3 from 012xx3456789, which takes out the italic run and a character on each side
    // of it.
    text.replace(2, 6, {}, base); // the odd run goes, its neighbours join
    ASSERT_EQ(text.runs().size(), 1u);
    EXPECT_EQ(text.text().toStdString(), "01456789");
    EXPECT_EQ(text.runs()[0].length, text.length());
}
