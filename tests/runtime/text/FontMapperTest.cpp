/*
 * Checks which installed font family a requested name ends up as, and that Qt really draws with
 * it. A table of names is run through FontMapper::map() and fontFor(), and two further tests look
 * at the glyphs of mixed text and at size and style. The expected families are Liberation and Noto
 * CJK fonts, so these must be installed where the tests run.
 */
#include "runtime/text/FontMapper.h"

#include <QFontInfo>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace rt;

namespace {

struct MapCase {
    const char* name;
    const char* family;
    bool bold;
};

class FontMapping : public ::testing::TestWithParam<MapCase> {};

// The families the glyphs of a text are drawn with.
std::set<std::string> familiesUsed(const TextFormat& f, const QString& text) {
    QTextLayout layout(text, FontMapper::fontFor(f));
    layout.beginLayout();
    // Glyph runs come from laid-out lines, so one has to be created. It is given no width, and
    // holds the whole text.
    layout.createLine();
    layout.endLayout();
    std::set<std::string> families;
    // Qt gives separate runs for the fonts it falls back to, so the set ends up naming each family
    // in use.
    for (const auto& run : layout.glyphRuns()) families.insert(run.rawFont().familyName().toStdString());
    return families;
}

} // namespace

TEST_P(FontMapping, NamesMapToInstalledFamilies) {
    const auto& c = GetParam();
    EXPECT_EQ(FontMapper::map(c.name), (FontMapper::Choice{c.family, c.bold}));
    // The family is really there: Qt resolves it to itself.
    TextFormat f = TextFormat::defaults();
    f.font = c.name;
    // QFontInfo reports the font Qt matched, while QFont would just repeat the requested name. A
    // family that isn't installed shows up here as a different name.
    EXPECT_EQ(QFontInfo(FontMapper::fontFor(f)).family().toStdString(), c.family);
    EXPECT_EQ(FontMapper::fontFor(f).bold(), c.bold);
}

// Case and outer spaces in a name don't matter, as "arial" and " Tahoma " show. Impact maps to a
// regular family with bold set. Comic Sans MS and the empty name end at Liberation Sans, while the
// Chinese name 某字体 ends at Noto Sans CJK SC.
INSTANTIATE_TEST_SUITE_P(Table, FontMapping,
                         ::testing::Values(MapCase{"Arial", "Liberation Sans", false},
                                           MapCase{"arial", "Liberation Sans", false},
                                           MapCase{" Tahoma ", "Liberation Sans", false},
                                           MapCase{"Verdana", "Liberation Sans", false},
                                           MapCase{"Times New Roman", "Liberation Serif", false},
                                           MapCase{"Georgia", "Liberation Serif", false},
                                           MapCase{"Impact", "Liberation Sans", true},
                                           MapCase{"SimHei", "Noto Sans CJK SC", false},
                                           MapCase{"Microsoft YaHei", "Noto Sans CJK SC", false},
                                           MapCase{"宋体", "Noto Serif CJK SC", false},
                                           MapCase{"MS Gothic", "Noto Sans CJK JP", false},
                                           MapCase{"PMingLiU", "Noto Serif CJK TC", false},
                                           MapCase{"Malgun Gothic", "Noto Sans CJK KR", false},
                                           MapCase{"某字体", "Noto Sans CJK SC", false},
                                           MapCase{"Comic Sans MS", "Liberation Sans", false},
                                           MapCase{"", "Liberation Sans", false}));

TEST(FontMapper, CjkTextInALatinFontIsDrawnWithNotoCjk) {
    TextFormat f = TextFormat::defaults();
    f.font = "Arial";
    EXPECT_EQ(familiesUsed(f, QStringLiteral("Hello")), (std::set<std::string>{"Liberation Sans"}));
    EXPECT_EQ(familiesUsed(f, QStringLiteral("Page 中文")),
              (std::set<std::string>{"Liberation Sans", "Noto Sans CJK SC"}));
}

TEST(FontMapper, SizeAndStylesComeFromTheFormat) {
    TextFormat f = TextFormat::defaults().merged({.font = "Arial", .size = 18.4, .bold = true, .italic = true,
                                                  .underline = true});
    const QFont font = FontMapper::fontFor(f);
    // The pixel size is a whole number, so 18.4 becomes 18.
    EXPECT_EQ(font.pixelSize(), 18);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
}
