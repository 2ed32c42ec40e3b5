/*
 * Draws vector commands into one shape on a 100x100 white stage and checks pixels of the rendered
 * image. Fills, gradients, strokes, caps, bitmap tiles, alpha and masks are each tested with
 * sample points well inside or outside the expected area. Tolerances are wider where antialiasing
 * or a ramp makes the exact value uncertain. Commands add up in the shape until clear is called,
 * so tests that loop over cases clear it before drawing again.
 */
#include "DisplayFixture.h"

#include "runtime/display/BitmapData.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"

namespace rt::test {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

class GraphicsRenderTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        stage = makeStage(100, 100);
        shape = std::make_shared<Shape>();
        stage->addChild(shape);
    }
    // The same drawing comes back on every call, so consecutive calls continue one sequence with
    // its current fill, line and position.
    Graphics& g() { return shape->graphics(); }
    QImage render() { return stage->renderToImage(); }

    std::shared_ptr<Stage> stage;
    std::shared_ptr<Shape> shape;
};

TEST_F(GraphicsRenderTest, SolidFillAndAlpha) {
    g().beginFill(0xFF0000);
    g().drawRect(10, 10, 30, 30);
    // A new fill begins without ending the first, so the first square must be completed here and
    // keep its own colour.
    g().beginFill(0x0000FF, 0.5);
    g().drawRect(50, 10, 30, 30);
    g().endFill();
    QImage img = render();
    EXPECT_TRUE(near(img.pixel(25, 25), 0xFFFF0000));
    EXPECT_TRUE(near(img.pixel(5, 5), kWhite));
    // Half-opaque blue over white leaves blue at 255 and brings red and green to about 128.
    EXPECT_TRUE(near(img.pixel(65, 25), 0xFF8080FF));
    EXPECT_TRUE(near(img.pixel(25, 45), kWhite));
}

TEST_F(GraphicsRenderTest, RoundRectCornersAreCut) {
    g().beginFill(0x00AA00);
    g().drawRoundRect(10, 10, 80, 60, 40); // corners of radius 20
    g().endFill();
    QImage img = render();
    // The corner's circle is centred on (30, 30). (12, 12) is about 25 away, outside the radius of
    // 20, and (22, 22) about 11, inside it.
    EXPECT_TRUE(near(img.pixel(12, 12), kWhite)) << "corner outside the rounding";
    EXPECT_TRUE(near(img.pixel(50, 40), 0xFF00AA00));
    EXPECT_TRUE(near(img.pixel(50, 11), 0xFF00AA00)) << "straight edge reaches the box";
    EXPECT_TRUE(near(img.pixel(22, 22), 0xFF00AA00));
}

TEST_F(GraphicsRenderTest, LinearGradientAlongItsBox) {
    struct Case {
        const char* what;
        double rotation;
        QPoint first, last;
    } cases[] = {
        {"left to right", 0, {2, 50}, {97, 50}},
        {"top to bottom", M_PI / 2, {50, 2}, {50, 97}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the first case's gradient would stay under the second one.
        g().clear();
        g().beginGradientFill(GradientType::Linear, {0xFF0000, 0x0000FF}, {1, 1}, {0, 255},
                              Matrix::gradientBox(100, 100, c.rotation));
        g().drawRect(0, 0, 100, 100);
        g().endFill();
        QImage img = render();
        // Pixels 2 and 97 are slightly inside the ramp, about 2.5 percent from its ends, which
        // shifts a channel by some 6 levels; the tolerance of 12 allows for that.
        EXPECT_TRUE(near(img.pixel(c.first), 0xFFFF0000, 12));
        EXPECT_TRUE(near(img.pixel(c.last), 0xFF0000FF, 12));
        EXPECT_TRUE(near(img.pixel(50, 50), 0xFF800080, 12));
    }
}

TEST_F(GraphicsRenderTest, GradientRatiosAlphasAndPadding) {
    // Only the middle half of the box ramps; alpha 0 at the start shows white.
    g().beginGradientFill(GradientType::Linear, {0x000000, 0x000000}, {0, 1}, {64, 191},
                          Matrix::gradientBox(100, 10));
    // Ratios are on a 0..255 scale, so 64 and 191 fall at about x 25 and x 75 of the 100 px box.
    // At x 50 the black is half opaque and gives mid grey.
    g().drawRect(0, 0, 100, 10);
    g().endFill();
    QImage img = render();
    EXPECT_TRUE(near(img.pixel(10, 5), kWhite, 4)) << "padded with the first stop";
    EXPECT_TRUE(near(img.pixel(90, 5), 0xFF000000, 4)) << "padded with the last stop";
    EXPECT_TRUE(near(img.pixel(50, 5), 0xFF808080, 10));
}

TEST_F(GraphicsRenderTest, RadialGradientFromTheCentre) {
    g().beginGradientFill(GradientType::Radial, {0xFFFF00, 0x0000FF}, {1, 1}, {0, 255},
                          Matrix::gradientBox(100, 100));
    g().drawRect(0, 0, 100, 100);
    g().endFill();
    QImage img = render();
    EXPECT_TRUE(near(img.pixel(50, 50), 0xFFFFFF00, 12));
    // The gradient's radius is 50, half the box, and this corner is about 69 from the centre.
    EXPECT_TRUE(near(img.pixel(1, 1), 0xFF0000FF, 4)) << "beyond the radius: padded";
}

TEST_F(GraphicsRenderTest, EndFillClosesAndStrokesTheClosingEdge) {
    g().lineStyle(3, 0x000000);
    g().beginFill(0xFF0000);
    g().moveTo(10, 10);
    g().lineTo(90, 10);
    g().lineTo(90, 90);
    // The path has two of the triangle's sides. Ending the fill adds the third, from (90, 90) back
    // to (10, 10), and the active line style strokes it as well.
    g().endFill();
    QImage img = render();
    EXPECT_TRUE(near(img.pixel(70, 30), 0xFFFF0000)) << "the triangle is filled";
    EXPECT_TRUE(near(img.pixel(50, 50), 0xFF000000, 40)) << "the closing diagonal is stroked";
    // This is on the other side of the diagonal, so it stays white unless the fill leaks past the
    // closing edge.
    EXPECT_TRUE(near(img.pixel(30, 70), kWhite));
    EXPECT_TRUE(near(img.pixel(50, 10), 0xFF000000, 40));
}

TEST_F(GraphicsRenderTest, OverlapsWithinOneFillCancel) {
    g().beginFill(0x0000FF);
    g().drawRect(10, 10, 50, 50);
    g().drawRect(40, 40, 50, 50);
    g().endFill();
    QImage img = render();
    EXPECT_TRUE(near(img.pixel(20, 20), 0xFF0000FF));
    // The squares share 40..60. A point covered twice by one fill counts as outside; two separate
    // fills would both paint it.
    EXPECT_TRUE(near(img.pixel(50, 50), kWhite));
    EXPECT_TRUE(near(img.pixel(80, 80), 0xFF0000FF));
}

TEST_F(GraphicsRenderTest, LineCaps) {
    struct Case {
        CapsStyle caps;
        bool beyondEnd;
    } cases[] = {{CapsStyle::None, false}, {CapsStyle::Square, true}, {CapsStyle::Round, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(int(c.caps));
        g().clear();
        g().lineStyle(10, 0x000000, 1, c.caps);
        g().moveTo(20, 50);
        g().lineTo(80, 50);
        QImage img = render();
        EXPECT_TRUE(near(img.pixel(50, 50), 0xFF000000));
        // Half the thickness is 5, so a square or round cap reaches back from x 20 to 15 and
        // covers x 17. Without a cap the line stops at 20.
        EXPECT_EQ(near(img.pixel(17, 50), 0xFF000000, 8), c.beyondEnd);
    }
}

TEST_F(GraphicsRenderTest, HairlineStaysOnePixelWhenScaled) {
    g().lineStyle(0, 0x000000);
    g().moveTo(0, 10);
    g().lineTo(20, 10);
    shape->setScaleX(4);
    shape->setScaleY(4);
    QImage img = render();
    int dark = 0;
    // The line lands on y 40 after scaling, and this column crosses it. A stroke that scaled with
    // the shape would darken about four rows; two are allowed because a line between pixel rows
    // can be spread over both.
    for (int y = 30; y < 50; ++y)
        if (qRed(img.pixel(40, y)) < 200) ++dark;
    EXPECT_GE(dark, 1);
    EXPECT_LE(dark, 2);
}

TEST_F(GraphicsRenderTest, RepeatingBitmapFill) {
    auto tile = std::make_shared<BitmapData>(2, 2, false, 0xFFFFFF);
    tile->setPixel(0, 0, 0x000000);
    tile->setPixel(1, 1, 0x000000);
    // Tiling starts at the shape's origin, so pixels with an even x + y are black: (10, 10) and
    // (17, 19) are, (11, 10) is not.
    g().beginBitmapFill(tile);
    g().drawRect(0, 0, 20, 20);
    g().endFill();
    QImage img = render();
    EXPECT_TRUE(near(img.pixel(10, 10), 0xFF000000));
    EXPECT_TRUE(near(img.pixel(11, 10), kWhite));
    EXPECT_TRUE(near(img.pixel(17, 19), 0xFF000000));
}

TEST_F(GraphicsRenderTest, ClearRemovesTheDrawing) {
    g().beginFill(0);
    g().drawRect(0, 0, 100, 100);
    // The fill is still open here, so clearing has to drop the unfinished path along with any
    // finished ones.
    g().clear();
    EXPECT_TRUE(g().isEmpty());
    EXPECT_TRUE(near(render().pixel(50, 50), kWhite));
}

TEST_F(GraphicsRenderTest, AlphaMultipliesDownTheTree) {
    auto holder = std::make_shared<Sprite>();
    holder->setAlpha(0.5);
    holder->graphics().beginFill(0x000000);
    holder->graphics().drawRect(0, 0, 50, 50);
    stage->addChild(holder);
    auto child = std::make_shared<Shape>();
    child->graphics().beginFill(0x000000);
    // The child is drawn clear of the holder's own square, so its pixels blend with the white
    // stage alone.
    child->graphics().drawRect(60, 0, 20, 20);
    child->setAlpha(0.5);
    holder->addChild(child);
    auto hidden = std::make_shared<Shape>();
    hidden->graphics().beginFill(0xFF0000);
    hidden->graphics().drawRect(0, 60, 20, 20);
    hidden->setVisible(false);
    stage->addChild(hidden);
    QImage img = render();
    EXPECT_TRUE(near(img.pixel(25, 25), 0xFF808080));
    // The child's alpha is 0.5 * 0.5 = 0.25, which leaves 75 percent of the white, about 191 or
    // 0xBF.
    EXPECT_TRUE(near(img.pixel(70, 10), 0xFFC0C0C0));
    EXPECT_TRUE(near(img.pixel(10, 70), kWhite));
}

TEST_F(GraphicsRenderTest, MasksClipDrawingAndAreNotDrawn) {
    g().beginFill(0xFF0000);
    g().drawRect(0, 0, 100, 100);
    auto mask = std::make_shared<Shape>();
    mask->graphics().beginFill(0x00FF00, 0); // alpha 0 still masks
    mask->graphics().drawCircle(50, 50, 20);
    stage->addChild(mask);
    shape->setMask(mask);
    QImage img = render();
    // Red here also shows that the mask's green is not drawn. Above the centre, y 35 is 15 away
    // and inside the radius of 20, while y 25 is 25 away and outside.
    EXPECT_TRUE(near(img.pixel(50, 50), 0xFFFF0000));
    EXPECT_TRUE(near(img.pixel(10, 10), kWhite));
    EXPECT_TRUE(near(img.pixel(50, 35), 0xFFFF0000));
    EXPECT_TRUE(near(img.pixel(50, 25), kWhite));
    // Moving the mask moves the window.
    mask->setX(-30);
    // The circle is now centred on (20, 50). The shape itself has not changed, so this second
    // render must notice the mask's move; (60, 50) was inside the window before and is now 40 from
    // its centre.
    img = render();
    EXPECT_TRUE(near(img.pixel(20, 50), 0xFFFF0000));
    EXPECT_TRUE(near(img.pixel(60, 50), kWhite));
}

} // namespace
} // namespace rt::test
