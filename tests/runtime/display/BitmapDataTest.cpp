/*
 * Checks BitmapData as a pixel store and then as something shown or drawn into. The first tests
 * write pixels singly, as bytes, by fill or by copy, and read them back as straight ARGB, which
 * also covers clipping, opaque data and disposal. The later ones put a Bitmap on a stage and
 * compare rendered pixels, or draw a display subtree into the data. Colours that pass through
 * partial alpha are compared with a tolerance, because rounding shifts them slightly.
 */
#include "DisplayFixture.h"

#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"

#include <cmath>

namespace rt::test {
namespace {

class BitmapDataTest : public DisplayFixture {};

// Colours go in and come out unmultiplied although storage is premultiplied, so the precision left
// depends on alpha. At alpha 0x10, or 16, a stored channel has 17 levels for 256 values, steps of
// about 16, hence an error of up to 8. At 0x80 the steps are about 2 and the error 1.
TEST_F(BitmapDataTest, PixelsAreStraightAlpha) {
    BitmapData data(4, 4, true, 0x00000000);
    struct Case {
        Argb written;
        // A value of -1 marks the case with alpha 0, where the colour is lost and the pixel has to
        // read as plain 0.
        int tolerance; // premultiplied storage rounds faint colours
    } cases[] = {
        {0xFF123456, 0}, {0x80FF8040, 1}, {0x40204080, 2}, {0x10FFFFFF, 8}, {0x00ABCDEF, -1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.written);
        data.setPixel32(1, 2, c.written);
        Argb read = data.getPixel32(1, 2);
        if (c.tolerance < 0) {
            EXPECT_EQ(read, 0u) << "a fully transparent pixel has no colour";
            continue;
        }
        // Alpha itself is not scaled by anything, so it must come back exactly; the tolerance is
        // for the three colour channels.
        EXPECT_EQ(read >> 24, c.written >> 24);
        for (int shift : {16, 8, 0})
            EXPECT_LE(std::abs(int((read >> shift) & 0xFF) - int((c.written >> shift) & 0xFF)), c.tolerance);
    }
    data.setPixel32(0, 0, 0x80FF0000);
    data.setPixel(0, 0, 0x00FF00);
    EXPECT_EQ(data.getPixel32(0, 0), 0x8000FF00u) << "setPixel keeps alpha";
    // Valid columns are 0 to 3. Reading just outside on either side gives 0 and no failure.
    EXPECT_EQ(data.getPixel32(-1, 0), 0u);
    EXPECT_EQ(data.getPixel32(4, 0), 0u);
    data.setPixel32(9, 9, 0xFFFFFFFF); // dropped
}

TEST_F(BitmapDataTest, BytesRoundTripInRowOrder) {
    BitmapData data(3, 2, true, 0);
    // Four bytes a pixel in the order alpha, red, green, blue, rows from top to bottom. Pixel (1,
    // 0) is therefore bytes 4 to 7.
    std::vector<std::uint8_t> bytes = {
        0xFF, 0x10, 0x20, 0x30, 0x80, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // row 0
        0xFF, 0xFF, 0xFF, 0xFF, 0xC0, 0x00, 0x80, 0xFF, 0xFF, 0x01, 0x02, 0x03, // row 1
    };
    // The result is the number of pixels written, 3 by 2, and not the number of bytes.
    EXPECT_EQ(data.setPixels(data.rect(), bytes), 6u);
    EXPECT_EQ(data.getPixel32(1, 0), 0x80FF0000u);
    EXPECT_EQ(data.getPixel32(2, 1), 0xFF010203u);
    auto back = data.getPixels(data.rect());
    ASSERT_EQ(back.size(), bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) EXPECT_NEAR(back[i], bytes[i], 1) << "byte " << i;
    // Stored values are stable from the first round on.
    data.setPixels(data.rect(), back);
    // The first round may shift a byte by 1 through premultiplying. Writing the values read back
    // must change nothing more, or repeated copies would drift.
    EXPECT_EQ(data.getPixels(data.rect()), back);

    // A part of the rectangle; one outside the data is clipped.
    auto part = data.getPixels({1, 1, 5, 5});
    ASSERT_EQ(part.size(), 8u);
    EXPECT_EQ(part[4], 0xFF);
    EXPECT_EQ(part[7], 0x03);
    // Short input writes what it holds.
    std::vector<std::uint8_t> one = {0xFF, 0, 0, 0, 0xFF};
    EXPECT_EQ(data.setPixels({0, 0, 3, 2}, one), 1u);
    EXPECT_EQ(data.getPixel32(0, 0), 0xFF000000u);
}

TEST_F(BitmapDataTest, OpaqueDataIgnoresAlpha) {
    BitmapData data(2, 2, false, 0x336699);
    EXPECT_FALSE(data.transparent());
    EXPECT_EQ(data.getPixel32(1, 1), 0xFF336699u);
    // Alpha 0 would wipe the colour in transparent data; here the colour is kept and alpha reads
    // as 0xFF.
    data.setPixel32(0, 0, 0x00112233);
    EXPECT_EQ(data.getPixel32(0, 0), 0xFF112233u);
    // The half-transparent white is stored as opaque white; it is not mixed with the colour
    // underneath.
    data.fillRect({0, 0, 2, 1}, 0x80FFFFFF);
    EXPECT_EQ(data.getPixel32(1, 0), 0xFFFFFFFFu);
}

TEST_F(BitmapDataTest, FillAndCopy) {
    BitmapData dest(10, 10, true, 0);
    // Starts at 2 with a size of 3 and so covers 2 to 4; the pixel at 5 is the first one outside.
    dest.fillRect({2, 2, 3, 3}, 0xFF00FF00);
    EXPECT_EQ(dest.getPixel32(2, 2), 0xFF00FF00u);
    EXPECT_EQ(dest.getPixel32(4, 4), 0xFF00FF00u);
    EXPECT_EQ(dest.getPixel32(5, 5), 0u);

    BitmapData src(4, 4, true, 0x800000FF);
    dest.copyPixels(src, {0, 0, 2, 2}, {3, 3});
    EXPECT_EQ(dest.getPixel32(3, 3) >> 24, 0x80u) << "replaced, not blended";
    EXPECT_EQ(dest.getPixel32(3, 3) & 0xFFFFFF, 0x0000FFu);
    dest.fillRect(dest.rect(), 0xFFFF0000);
    // With the last argument true the source is blended over the target. Blue at alpha 0x80 over
    // opaque red leaves 255 - 128 = 127 of red and adds 128 of blue.
    dest.copyPixels(src, {0, 0, 2, 2}, {0, 0}, true);
    Argb merged = dest.getPixel32(0, 0);
    EXPECT_EQ(merged >> 24, 0xFFu);
    EXPECT_NEAR(int((merged >> 16) & 0xFF), 127, 2);
    EXPECT_NEAR(int(merged & 0xFF), 128, 2);
    // A source rectangle partly outside the source lands where its inside part belongs.
    BitmapData target(6, 6, true, 0);
    // Source pixels from -2 to -1 do not exist, so source (0, 0) lands at (2, 2) and the area
    // before it stays untouched.
    target.copyPixels(src, {-2, -2, 4, 4}, {0, 0});
    EXPECT_EQ(target.getPixel32(1, 1), 0u);
    EXPECT_NE(target.getPixel32(2, 2), 0u);
}

// The row 1 2 3 4 must become 1 1 2 3. Copying in place from left to right would read pixels
// already overwritten and give 1 1 1 1.
TEST_F(BitmapDataTest, CopyWithinItselfOverlapping) {
    BitmapData data(4, 1, true, 0);
    for (int x = 0; x < 4; ++x) data.setPixel32(x, 0, 0xFF000000u | Argb(x + 1));
    data.copyPixels(data, {0, 0, 3, 1}, {1, 0});
    EXPECT_EQ(data.getPixel32(1, 0), 0xFF000001u);
    EXPECT_EQ(data.getPixel32(2, 0), 0xFF000002u);
    EXPECT_EQ(data.getPixel32(3, 0), 0xFF000003u);
}

TEST_F(BitmapDataTest, CloneIsIndependentAndDisposeFrees) {
    auto data = std::make_shared<BitmapData>(3, 3, true, 0xFF111111);
    auto copy = data->clone();
    copy->setPixel32(0, 0, 0xFF222222);
    EXPECT_EQ(data->getPixel32(0, 0), 0xFF111111u);
    EXPECT_EQ(copy->getPixel32(0, 0), 0xFF222222u);
    // Disposing leaves an empty object that still answers: size 0, reads of 0, writes without
    // effect. The clone has its own pixels and keeps its size.
    data->dispose();
    EXPECT_TRUE(data->disposed());
    EXPECT_EQ(data->width(), 0);
    EXPECT_EQ(data->getPixel32(0, 0), 0u);
    data->fillRect({0, 0, 3, 3}, 0xFFFFFFFF); // harmless
    EXPECT_EQ(copy->width(), 3);
}

TEST_F(BitmapDataTest, BitmapRepaintsWhenItsDataChanges) {
    auto stage = makeStage(20, 20);
    auto data = std::make_shared<BitmapData>(10, 10, false, 0x0000FF);
    auto bitmap = std::make_shared<Bitmap>(data);
    bitmap->setPosition(5, 5);
    stage->addChild(bitmap);
    EXPECT_TRUE(near(stage->renderToImage().pixel(6, 6), 0xFF0000FF));
    // Clears the mark left by adding the bitmap, so needsPaint() can answer for the pixel change
    // alone. With the bitmap at (5, 5), data pixel (1, 1) is stage pixel (6, 6).
    stage->clearChanged();
    data->setPixel(1, 1, 0xFF0000);
    EXPECT_TRUE(stage->needsPaint());
    EXPECT_TRUE(near(stage->renderToImage().pixel(6, 6), 0xFFFF0000));
    EXPECT_NEAR(bitmap->width(), 10, 1e-9);

    auto other = std::make_shared<BitmapData>(4, 4);
    bitmap->setBitmapData(other);
    // Swapping the data counts as a change as well and has to be cleared before the old data is
    // touched.
    stage->clearChanged();
    data->setPixel(0, 0, 0);
    EXPECT_FALSE(stage->needsPaint()) << "the old data no longer reaches the bitmap";
}

// Two pixels stretched to 40 put the edge between black and white at x = 20. Samples at 18 and 21
// are pure while smoothing is off. A linear blend between the pixel centres at 10 and 30 gives
// roughly 108 and 147, well inside the loose limits.
TEST_F(BitmapDataTest, SmoothingBlendsScaledPixels) {
    auto stage = makeStage(40, 10);
    auto data = std::make_shared<BitmapData>(2, 1, false, 0x000000);
    data->setPixel(1, 0, 0xFFFFFF);
    auto bitmap = std::make_shared<Bitmap>(data);
    bitmap->setScaleX(20);
    bitmap->setScaleY(10);
    stage->addChild(bitmap);
    QImage sharp = stage->renderToImage();
    EXPECT_EQ(qRed(sharp.pixel(18, 5)), 0);
    EXPECT_EQ(qRed(sharp.pixel(21, 5)), 255);
    bitmap->setSmoothing(true);
    QImage smooth = stage->renderToImage();
    EXPECT_GT(qRed(smooth.pixel(18, 5)), 40);
    EXPECT_LT(qRed(smooth.pixel(21, 5)), 215);
}

// The content has red at the top left, half-transparent blue at the bottom right, a hidden green
// shape at the bottom left and nothing at the top right. Its own position, scale, alpha and hidden
// state must not affect the drawing, whereas those of its children must.
TEST_F(BitmapDataTest, SnapshotOfASubtree) {
    auto stage = makeStage(300, 300);
    auto content = std::make_shared<Sprite>();
    content->setPosition(200, 150);
    content->setScaleX(3);
    content->setAlpha(0.2);
    auto red = std::make_shared<Shape>();
    red->graphics().beginFill(0xFF0000);
    red->graphics().drawRect(-10, -10, 10, 10);
    auto blue = std::make_shared<Shape>();
    blue->graphics().beginFill(0x0000FF);
    blue->graphics().drawRect(0, 0, 10, 10);
    blue->setAlpha(0.5);
    auto hidden = std::make_shared<Shape>();
    hidden->graphics().beginFill(0x00FF00);
    hidden->graphics().drawRect(-10, 0, 10, 10);
    hidden->setVisible(false);
    content->addChild(red);
    content->addChild(blue);
    content->addChild(hidden);
    stage->addChild(content);
    content->setVisible(false); // the snapshot stands in for it

    // As the gesture engine does it: own bounds, opaque white, shifted.
    Rect b = content->getBounds(content.get());
    EXPECT_EQ(b.x, -10);
    EXPECT_EQ(b.width, 20);
    BitmapData snap(int(b.width), int(b.height), false, 0xFFFFFF);
    // Shifting by the negated origin moves -10 to 0. Red then fills 0 to 10 on both axes and blue
    // 10 to 20.
    snap.draw(*content, Matrix{1, 0, 0, 1, -b.x, -b.y});
    EXPECT_EQ(snap.getPixel32(5, 5), 0xFFFF0000u) << "own alpha and scale left out";
    EXPECT_TRUE(near(snap.getPixel32(15, 15), 0xFF8080FF)) << "children keep theirs";
    EXPECT_EQ(snap.getPixel32(5, 15), 0xFFFFFFFFu) << "hidden children stay hidden";
    EXPECT_EQ(snap.getPixel32(15, 5), 0xFFFFFFFFu);

    // Scaled into a smaller bitmap.
    BitmapData half(10, 10, true, 0);
    // Each coordinate becomes half its value plus 5, so -10 to 10 maps to 0 to 10. Point (2, 8)
    // lies in the hidden shape's quarter and stays transparent.
    half.draw(*content, Matrix{0.5, 0, 0, 0.5, 5, 5});
    EXPECT_EQ(half.getPixel32(2, 2), 0xFFFF0000u);
    EXPECT_EQ(half.getPixel32(2, 8), 0u);
}

} // namespace
} // namespace rt::test
