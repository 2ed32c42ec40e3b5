/*
 * Builds one 480x320 stage by hand, renders it after a single scheduler frame, and checks both the
 * picture and a PNG saved from it. buildScene adds its objects from back to front, so later ones
 * lie over earlier ones, and returns the stage that the test then draws. The checks sample a few
 * fixed pixels and count dark ones, so they depend on the positions and colours set in the scene:
 * an object that moves needs its sample points moved too.
 */
#include "DisplayFixture.h"

#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/ColorMatrixFilter.h"
#include "runtime/display/DropShadowFilter.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"
#include "runtime/text/TextField.h"

#include <QDir>

#include <cmath>

namespace rt::test {
namespace {

// A small scene of everything the renderer does: gradients, round corners,
// lines and curves, a masked bitmap, text, an outer and an inner shadow and
// a greyed copy.
class ExampleSceneTest : public DisplayFixture {
protected:
    std::shared_ptr<Stage> buildScene() {
        auto stage = makeStage(480, 320, 0xEEEEEE);

        auto background = std::make_shared<Shape>();
        // The gradient box is 432 wide and high from (24, -56), which puts its centre at (240,
        // 160), the middle of the stage.
        background->graphics().beginGradientFill(GradientType::Radial, {0xFFFFFF, 0xB8C8D8}, {1, 1}, {0, 255},
                                                 Matrix::gradientBox(0.9 * 480, 0.9 * 480, 0, 24, -56));
        background->graphics().drawRect(0, 0, 480, 320);
        stage->addChild(background);

        card = std::make_shared<Sprite>();
        card->setPosition(30, 30);
        card->graphics().lineStyle(1, 0x8BB714);
        // The quarter turn makes the ramp run from top to bottom: light grey first, a slightly
        // darker grey halfway at ratio 128, green at the lower edge.
        card->graphics().beginGradientFill(GradientType::Linear, {0xEFEFEF, 0xDFDFDF, 0x99CC00}, {1, 1, 1},
                                           {1, 128, 255}, Matrix::gradientBox(260, 160, M_PI / 2));
        card->graphics().drawRoundRect(0, 0, 260, 160, 18);
        card->graphics().endFill();
        card->setFilters({std::make_shared<DropShadowFilter>(4, 45, 0x000000, 0.5, 6, 6, 1, 3)});
        stage->addChild(card);

        auto title = std::make_shared<TextField>();
        TextFormat format;
        format.font = "Arial";
        format.size = 20;
        format.bold = true;
        format.color = 0x334455;
        title->setDefaultTextFormat(format);
        title->setSelectable(false);
        title->setAutoSize(TextFieldAutoSize::Left);
        title->setText("Chapter 1 - Stage");
        title->setPosition(14, 12);
        card->addChild(title);

        auto body = std::make_shared<TextField>();
        TextFormat small;
        small.font = "Times New Roman";
        small.size = 14;
        small.color = 0x222222;
        body->setDefaultTextFormat(small);
        body->setWordWrap(true);
        body->setWidth(230);
        body->setHeight(60);
        body->setText("Shapes, gradients, text and shadows drawn by the runtime's own renderer.");
        body->setPosition(14, 50);
        card->addChild(body);

        // A button with an inner shadow, as the common button draws itself.
        auto button = std::make_shared<Sprite>();
        button->setPosition(30 + 130, 30 + 135);
        // The button is drawn around its own origin, so the gradient box is shifted by (-50, -15)
        // to cover it. On the stage it spans 110..210 by 150..180, over the lower part of the
        // card.
        button->graphics().beginGradientFill(GradientType::Linear, {0xEFEFEF, 0x7AB500, 0xEDFF84}, {1, 1, 1},
                                             {1, 15, 255}, Matrix::gradientBox(100, 30, M_PI / 2, -50, -15));
        button->graphics().drawRoundRect(-50, -15, 100, 30, 18);
        button->setFilters({std::make_shared<DropShadowFilter>(2, 296, 0x000000, 0.79, 3, 3, 0.7, 1, true)});
        // A child of the stage and not of the card, so the card's shadow filter does not take it
        // in.
        stage->addChild(button);

        // A star of lines and curves.
        auto star = std::make_shared<Shape>();
        star->setPosition(380, 90);
        star->graphics().lineStyle(3, 0x884400, 1, CapsStyle::Round, JointStyle::Miter);
        star->graphics().beginFill(0xFFCC00);
        // Even steps lie on radius 55 and odd ones on 22, 36 degrees apart, starting straight up.
        // Step 10 has turned a full circle and lands on the first point again, which closes the
        // outline.
        for (int i = 0; i <= 10; ++i) {
            double r = (i % 2) ? 22 : 55;
            double a = -M_PI / 2 + i * M_PI / 5;
            if (i == 0) star->graphics().moveTo(r * std::cos(a), r * std::sin(a));
            else star->graphics().lineTo(r * std::cos(a), r * std::sin(a));
        }
        star->graphics().endFill();
        star->setRotation(10);
        stage->addChild(star);

        auto wave = std::make_shared<Shape>();
        wave->graphics().lineStyle(2, 0x3366CC);
        wave->graphics().moveTo(320, 180);
        // Four arcs of 30 px run from x 320 to 440 along y 180, with the control point above the
        // line for even i and below it for odd i.
        for (int i = 0; i < 4; ++i) wave->graphics().curveTo(335 + i * 30, i % 2 ? 200 : 160, 350 + i * 30, 180);
        stage->addChild(wave);

        // A checker bitmap seen through a round mask, and its greyed twin.
        auto checker = std::make_shared<BitmapData>(64, 64, false, 0xFFFFFF);
        // Squares are 8 px wide, and those with an odd sum of column and row are coloured. Red
        // grows with x and green with y, up to 252 at 63.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (((x / 8) + (y / 8)) % 2) checker->setPixel(x, y, (x * 4) << 16 | (y * 4) << 8 | 0xC0);
        auto picture = std::make_shared<Bitmap>(checker, true);
        picture->setPosition(330, 220);
        stage->addChild(picture);
        auto lens = std::make_shared<Shape>();
        lens->graphics().beginFill(0, 0);
        // The centre is the middle of the 64x64 picture at (330, 220). Its corners are about 45 px
        // away, outside the radius of 30.
        lens->graphics().drawCircle(362, 252, 30);
        stage->addChild(lens);
        picture->setMask(lens);

        auto grey = std::make_shared<Bitmap>(checker);
        grey->setPosition(400, 220);
        grey->setFilters({std::make_shared<ColorMatrixFilter>(ColorMatrixFilter::Matrix{
            0.3086, 0.6094, 0.082, 0, 0, 0.3086, 0.6094, 0.082, 0, 0, 0.3086, 0.6094, 0.082, 0, 0, 0, 0, 0, 1, 0})});
        stage->addChild(grey);

        auto dot = std::make_shared<Shape>();
        dot->graphics().beginFill(0xCC3333, 0.8);
        dot->graphics().drawEllipse(40, 230, 90, 50);
        stage->addChild(dot);
        return stage;
    }
    std::shared_ptr<Sprite> card;
};

TEST_F(ExampleSceneTest, RendersToAPng) {
    auto stage = buildScene();
    Scheduler::instance().runFrame();
    QImage image = stage->renderToImage();
    ASSERT_EQ(image.size(), QSize(480, 320));

    // The file stays in the temporary directory under a fixed name, so the next run overwrites it.
    QString path = QDir::temp().filePath("example-scene.png");
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    QImage back(path);
    EXPECT_EQ(back.size(), image.size());

    // The card's shadow lies outside the card.
    QRgb beside = image.pixel(30 + 262, 30 + 80);
    // The card ends at x 290. Its shadow is shifted about 3 px right, so x 292 is in it while x
    // 305 is past its blur.
    QRgb far = image.pixel(30 + 275, 30 + 80);
    EXPECT_LT(qGray(beside), qGray(far) - 10);
    // Some title text is drawn dark on the card.
    int dark = 0;
    // The scan starts at the title's corner, (30 + 14, 30 + 12). The text colour has a grey value
    // of about 64 and the card one near 239, so 110 separates them.
    for (int y = 42; y < 70; ++y)
        for (int x = 44; x < 200; ++x)
            if (qGray(image.pixel(x, y)) < 110) ++dark;
    EXPECT_GT(dark, 50);
    // The mask leaves the bitmap's corner out, the grey copy has no colour.
    EXPECT_TRUE(near(image.pixel(332, 222), image.pixel(300, 300), 30));
    // This is pixel (12, 4) of the checker, a coloured square of red 48, green 16 and blue 192.
    // The matrix turns all three into about 40, so equal red and blue show that it ran.
    QRgb g = image.pixel(400 + 12, 220 + 4);
    EXPECT_NEAR(qRed(g), qBlue(g), 2);
}

} // namespace
} // namespace rt::test
