/*
 * Paints text fields into images and checks the pixels. Most tests draw a single field on a white
 * image, then compare it with another picture or measure where the dark pixels lie. Tests that
 * need focus, keys or the blinking caret first put the field on a driver's stage, and the last one
 * renders a whole stage to a PNG and reads it back. Glyph shapes depend on the fonts, so ink
 * positions are checked with some margin.
 */
#include "runtime/display/Stage.h"
#include "runtime/input/KeyboardEvent.h"
#include "runtime/testing/TestDriver.h"
#include "runtime/text/TextField.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace rt;

namespace {

QImage paint(const TextField& f) {
    // The image is as large as the box and the field draws from 0, 0, so its position on a stage
    // plays no part.
    QImage img(static_cast<int>(f.width()), static_cast<int>(f.height()), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    f.paintContent(p);
    return img;
}

std::shared_ptr<TextField> field(const std::string& text, double w = 120, double h = 24) {
    auto f = std::make_shared<TextField>();
    f->setDefaultTextFormat({.font = "Arial", .size = 12, .color = 0x000000});
    f->setWidth(w);
    f->setHeight(h);
    f->setText(text);
    return f;
}

// Columns [first, last] that hold a dark pixel; -1 when none.
std::pair<int, int> inkColumns(const QImage& img) {
    int first = -1, last = -1;
    // Columns are scanned from left to right: the first with ink sets first, and each later one
    // moves last. One dark pixel settles a column, hence the break.
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (qGray(img.pixel(x, y)) < 128) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

double darkShare(const QImage& img, const QRect& r) {
    int dark = 0;
    // QRect's bottom and right are the last row and column inside it, hence <=. The rectangle must
    // lie within the image and must not be empty, as its area is the divisor.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128) ++dark;
    return double(dark) / (r.width() * r.height());
}

} // namespace

TEST(TextFieldRender, PasswordFieldsDrawBulletsNotTheText) {
    auto secret = field("secret");
    secret->setDisplayAsPassword(true);
    EXPECT_EQ(secret->text(), "secret"); // the text itself stays
    // One bullet for each of the six letters of secret, drawn with the same format.
    auto bullets = field("\u2022\u2022\u2022\u2022\u2022\u2022");
    EXPECT_EQ(paint(*secret), paint(*bullets));
    // Shows that the bullets differ from the letters, without which the match above would prove
    // nothing.
    EXPECT_NE(paint(*secret), paint(*field("secret")));
    secret->setDisplayAsPassword(false);
    EXPECT_EQ(paint(*secret), paint(*field("secret")));
}

TEST(TextFieldRender, AlignmentPlacesTheInk) {
    auto ink = [](TextAlign a) {
        auto f = field("Mid", 120);
        f->setTextFormat({.align = a});
        return inkColumns(paint(*f));
    };
    const auto left = ink(TextAlign::Left);
    const auto centre = ink(TextAlign::Center);
    const auto right = ink(TextAlign::Right);
    EXPECT_LE(left.first, 4); // the 2 px gutter, then the glyph
    // The middle of the ink should be near 60, half of the 120 pixel box.
    EXPECT_NEAR((centre.first + centre.second) / 2.0, 60, 2);
    // The right gutter begins at 118, so the ink has to end just before it.
    EXPECT_GE(right.second, 114);
    EXPECT_LE(right.second, 118);
}

TEST(TextFieldRender, BackgroundAndBorderFillTheBox) {
    auto f = field("", 20, 10);
    f->setBackground(true);
    f->setBackgroundColor(0x0000FF);
    f->setBorder(true);
    f->setBorderColor(0xFF0000);
    const QImage img = paint(*f);
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 0, 0));
    // 19, 9 is the last pixel of a 20 by 10 box, so the border is drawn inside the box and does
    // not enlarge it.
    EXPECT_EQ(img.pixel(19, 9), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(10, 5), qRgb(0, 0, 255));
    EXPECT_EQ(f->contentBounds(), (Rect{0, 0, 20, 10}));
}

TEST(TextFieldRender, TextBeyondTheBoxIsClipped) {
    auto f = field("WWWWWWWWWWWWWWWWWWWW", 30, 24);
    // Twice as wide as the box, so that letters running over its edge would show.
    QImage img(60, 24, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    f->paintContent(p);
    p.end();
    // The box covers columns 0 to 29.
    EXPECT_LT(inkColumns(img).second, 30);
}

TEST(TextFieldRender, SelectionAndCaretShowOnlyWhileFocused) {
    TestDriver driver(200, 60);
    auto f = field("select me", 150, 24);
    f->setType(TextFieldType::Input);
    driver.stage().addChild(f);
    const QImage plain = paint(*f);
    f->setSelection(0, 6);
    // Without focus the selection is kept but not drawn, so the picture does not change.
    EXPECT_EQ(paint(*f), plain);
    driver.stage().setFocus(f);
    const QImage selected = paint(*f);
    // Inverted: black behind the selected letters, white after them.
    EXPECT_GT(darkShare(selected, QRect(2, 4, 30, 10)), 0.6);
    EXPECT_LT(darkShare(plain, QRect(2, 4, 30, 10)), 0.3);
    // This area lies to the right of the text, so ink here would mean that the highlight runs too
    // far.
    EXPECT_EQ(darkShare(selected, QRect(100, 4, 40, 10)), 0);
    // An empty selection shows the caret, in its blink phase only.
    f->setSelection(9, 9);
    const QImage caretOn = paint(*f);
    EXPECT_NE(caretOn, plain);
    // After half a second the caret is off, and with nothing selected the picture is the plain one
    // again.
    driver.advance(500);
    EXPECT_EQ(paint(*f), plain);
}

TEST(TextFieldRender, ASingleLineInputFieldScrollsToKeepTheCaretInView) {
    TestDriver driver(200, 60);
    auto f = field("", 60, 24);
    f->setType(TextFieldType::Input);
    driver.stage().addChild(f);
    driver.stage().setFocus(f);
    const std::string text = "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiWW";
    // The same text in a field that never scrolled, as a reference for both ends of the test.
    const QImage unscrolled = paint(*field(text, 60, 24));
    driver.type(text);
    driver.advance(500); // caret off: only letters draw
    EXPECT_NE(paint(*f), unscrolled);
    EXPECT_GE(inkColumns(paint(*f)).second, 50); // the last letters, at the right edge
    // Moving the caret to the start has to bring the view back fully, so the picture equals the
    // reference once the caret is off.
    driver.key(Keys::HOME);
    driver.advance(500);
    EXPECT_EQ(paint(*f), unscrolled);
    // Text set by code shorter than the box leaves no scrolled-off part.
    driver.key(Keys::END);
    f->setText("ii");
    driver.advance(1000);
    EXPECT_LE(inkColumns(paint(*f)).first, 4);
}

TEST(TextFieldRender, AFieldOnAStageRendersToPng) {
    TestDriver driver(320, 120);
    driver.stage().setColor(0xEEEEEE);
    auto title = field("Sign in", 200, 30);
    title->setTextFormat({.font = "Verdana", .size = 20, .bold = true});
    title->setPosition(10, 8);
    title->setAutoSize(TextFieldAutoSize::Left);
    auto input = field("reader@example", 160, 25);
    input->setType(TextFieldType::Input);
    input->setBorder(true);
    input->setBorderColor(0x999999);
    input->setBackground(true);
    input->setPosition(10, 45);
    auto note = field("Mixed red and 中文 text", 300, 30);
    // 6 to 9 covers the word red; the rest of the note stays black.
    note->setTextFormat({.color = 0xFF3333, .underline = true}, 6, 9);
    note->setPosition(10, 80);
    for (auto& f : {title, input, note}) driver.stage().addChild(f);
    driver.stage().setFocus(input);

    const std::string path = ::testing::TempDir() + "text_field_render.png";
    ASSERT_TRUE(driver.savePng(path));
    const QImage img(QString::fromStdString(path));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(320, 120));
    // The input box is white on the grey stage, with its grey border.
    EXPECT_EQ(img.pixel(100, 60) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(img.pixel(10, 45) & 0xFFFFFF, 0x999999u);
    // Some red ink where the red run is.
    bool red = false;
    for (int x = 10; x < 200 && !red; ++x)
        for (int y = 80; y < 100 && !red; ++y) {
            const QRgb c = img.pixel(x, y);
            // The limits leave room for antialiased edges, where the red is mixed with the grey of
            // the stage.
            red = qRed(c) > 200 && qGreen(c) < 120 && qBlue(c) < 120;
        }
    EXPECT_TRUE(red);
}
