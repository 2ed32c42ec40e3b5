/*
 * Puts filters on a black square on a white stage and checks single pixels of the rendered result.
 * The tests share one geometry: the square covers 30..50 on both axes and the hard shadow about
 * 37..57, so a sample point tells object, shadow, overlap and background apart. Filters take
 * effect through setFilters, which keeps copies, so a test that edits a filter assigns it again
 * before rendering. The last test puts the square inside a filtered holder and renders after each
 * change, to show that a kept result is not reused when it is stale.
 */
#include "DisplayFixture.h"

#include "runtime/display/ColorMatrixFilter.h"
#include "runtime/display/DropShadowFilter.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"

namespace rt::test {
namespace {

// Expected pixels include an opaque alpha byte because near compares that channel too; colours
// given to fills and filters have none.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlack = 0xFF000000;

class FilterTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        stage = makeStage(100, 100);
        box = std::make_shared<Sprite>();
        box->graphics().beginFill(0x000000);
        box->graphics().drawRect(0, 0, 20, 20);
        box->setPosition(30, 30);
        stage->addChild(box);
    }
    // A hard red shadow 7 px right and down (distance 10 at 45 degrees).
    static std::shared_ptr<DropShadowFilter> hardShadow() {
        // Zero blur on both axes keeps the edges sharp, so samples need just a pixel or so of
        // distance from them.
        return std::make_shared<DropShadowFilter>(10, 45, 0xFF0000, 1, 0, 0);
    }
    QImage render() { return stage->renderToImage(); }

    std::shared_ptr<Stage> stage;
    std::shared_ptr<Sprite> box;
};

TEST_F(FilterTest, DropShadowIsDrawnOutsideTheObjectsBounds) {
    box->setFilters({hardShadow()});
    QImage img = render();
    EXPECT_TRUE(near(img.pixel(55, 55), kRed)) << "beyond the box (30..50)";
    EXPECT_TRUE(near(img.pixel(40, 40), kBlack)) << "the object lies on its shadow";
    // Below the box but left of x 37, where the shadow starts: a shadow merely grown around the
    // box would colour this point.
    EXPECT_TRUE(near(img.pixel(33, 53), kWhite));
    EXPECT_TRUE(near(img.pixel(38, 55), kRed));
    EXPECT_TRUE(near(img.pixel(58, 58), kWhite));
    EXPECT_NEAR(box->width(), 20, 1e-9) << "filters do not change the bounds";
}

TEST_F(FilterTest, BlurSpreadsTheShadowWithFallingAlpha) {
    // With distance 0 the shadow lies right behind the box, so what shows around it comes from the
    // blur alone.
    box->setFilters({std::make_shared<DropShadowFilter>(0, 0, 0xFF0000, 1, 8, 8, 1, 3)});
    QImage img = render();
    // Green measures the shadow's strength: it is 255 on bare white and falls towards 0 as red
    // covers it.
    int justOutside = qGreen(img.pixel(51, 40));
    int further = qGreen(img.pixel(54, 40));
    EXPECT_LT(justOutside, further) << "redder close to the edge";
    EXPECT_LT(justOutside, 230);
    EXPECT_TRUE(near(img.pixel(65, 40), kWhite));
}

TEST_F(FilterTest, ShadowModes) {
    struct Case {
        const char* what;
        bool inner, knockout, hideObject;
        QRgb inside;      // (40, 40): the object and the shadow
        QRgb objectOnly;  // (32, 32): the object, no outer shadow
        QRgb shadowOnly;  // (55, 55): the outer shadow, no object
    } cases[] = {
        {"outer", false, false, false, kBlack, kBlack, kRed},
        {"outer knockout", false, true, false, kWhite, kWhite, kRed},
        {"outer hidden object", false, false, true, kRed, kWhite, kRed},
        {"inner", true, false, false, kBlack, kRed, kWhite},
        {"inner knockout", true, true, false, kWhite, kRed, kWhite},
    };
    // An inner shadow fills the part of the object that its shifted copy leaves free, the band
    // 30..37, so (32, 32) turns red and (40, 40) stays black. Knockout removes the object and what
    // lies under it, while hideObject removes the object alone and shows the shadow behind it.
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = hardShadow();
        f->inner = c.inner;
        f->knockout = c.knockout;
        f->hideObject = c.hideObject;
        box->setFilters({f});
        QImage img = render();
        EXPECT_TRUE(near(img.pixel(40, 40), c.inside));
        EXPECT_TRUE(near(img.pixel(32, 32), c.objectOnly));
        EXPECT_TRUE(near(img.pixel(55, 55), c.shadowOnly));
    }
}

TEST_F(FilterTest, StrengthAndAlpha) {
    auto f = std::make_shared<DropShadowFilter>(10, 45, 0x000000, 0.5, 0, 0);
    box->setFilters({f});
    // Half-opaque black over white gives about 128 per channel. Strength 0.5 with alpha 1 must
    // give the same, as the two multiply when there is no blur.
    EXPECT_TRUE(near(render().pixel(55, 55), 0xFF808080));
    f->strength = 0.5;
    f->alpha = 1;
    box->setFilters({f});
    EXPECT_TRUE(near(render().pixel(55, 55), 0xFF808080));
    f->strength = 0;
    box->setFilters({f});
    EXPECT_TRUE(near(render().pixel(55, 55), kWhite));
}

TEST_F(FilterTest, ColorMatrixGreysAndOffsets) {
    // The fixture's black square would stay black under a luminance matrix, so it is redrawn in
    // red.
    box->graphics().clear();
    box->graphics().beginFill(0xFF0000);
    box->graphics().drawRect(0, 0, 20, 20);
    // The luminance matrix of the opened-book mark.
    ColorMatrixFilter::Matrix grey = {0.3086, 0.6094, 0.082, 0, 0, 0.3086, 0.6094, 0.082, 0, 0,
                                      0.3086, 0.6094, 0.082, 0, 0, 0,      0,      0,     1, 0};
    box->setFilters({std::make_shared<ColorMatrixFilter>(grey)});
    // Pure red gives 255 * 0.3086, about 79 or 0x4F, in each colour channel.
    EXPECT_TRUE(near(render().pixel(40, 40), 0xFF4F4F4F));

    // The fifth value of a row is an offset on the 0..255 scale: red becomes -255 + 255 = 0, green
    // and blue 0 + 255, hence cyan.
    ColorMatrixFilter::Matrix invert = {-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0};
    box->setFilters({std::make_shared<ColorMatrixFilter>(invert)});
    EXPECT_TRUE(near(render().pixel(40, 40), 0xFF00FFFF));
    EXPECT_TRUE(near(render().pixel(10, 10), kWhite)) << "only the drawing is filtered";
}

TEST_F(FilterTest, FiltersRunInOrderAndEmptyEntriesAreSkipped) {
    // Colour is replaced by full blue and alpha is kept. Were the matrix to run before the shadow,
    // the shadow would still come out red.
    ColorMatrixFilter::Matrix toBlue = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 1, 0};
    box->setFilters({nullptr, hardShadow(), nullptr, std::make_shared<ColorMatrixFilter>(toBlue)});
    QImage img = render();
    EXPECT_TRUE(near(img.pixel(55, 55), 0xFF0000FF)) << "the matrix saw the shadow";
    EXPECT_TRUE(near(img.pixel(40, 40), 0xFF0000FF));
}

TEST_F(FilterTest, FilterCopiesAreTaken) {
    auto f = hardShadow();
    box->setFilters({f});
    f->color = 0x00FF00;
    EXPECT_TRUE(near(render().pixel(55, 55), kRed)) << "a change needs a new assignment";
    box->setFilters({f});
    EXPECT_TRUE(near(render().pixel(55, 55), 0xFF00FF00));
}

TEST_F(FilterTest, CachedResultFollowsChangesAndMoves) {
    auto holder = std::make_shared<Sprite>();
    // The holder stays at the origin, so the box keeps its place on the stage under its new
    // parent.
    stage->removeChild(box);
    holder->addChild(box);
    stage->addChild(holder);
    holder->setFilters({hardShadow()});
    EXPECT_TRUE(near(render().pixel(55, 55), kRed));

    // A child's change shows through the holder's filter.
    box->graphics().clear();
    box->graphics().beginFill(0x000000);
    box->graphics().drawRect(0, 0, 10, 10);
    QImage img = render();
    // The box is now 30..40 and its shadow 37..47. The old shadow reached (55, 55), so a stale
    // result would fail the next check.
    EXPECT_TRUE(near(img.pixel(45, 45), kRed));
    EXPECT_TRUE(near(img.pixel(55, 55), kWhite));

    // Whole and part pixel moves of the holder.
    holder->setX(10);
    img = render();
    // The box has moved to 40..50 and the shadow to 47..57 across. Row 40 is just below the box,
    // so (45, 40) is white.
    EXPECT_TRUE(near(img.pixel(55, 45), kRed));
    EXPECT_TRUE(near(img.pixel(45, 40), kWhite));
    // A half pixel shift can blend edges or resample the result, hence the wider tolerance.
    holder->setX(10.5);
    img = render();
    EXPECT_TRUE(near(img.pixel(55, 45), kRed, 10));
    holder->setScaleX(2);
    img = render();
    // The box spans 70.5..90.5 now; the shadow keeps its 7 pixels.
    EXPECT_TRUE(near(img.pixel(85, 45), kRed));
    EXPECT_TRUE(near(img.pixel(75, 45), kWhite));
    // Its alpha applies to the filtered result as a whole.
    holder->setAlpha(0.5);
    EXPECT_TRUE(near(render().pixel(85, 45), 0xFFFF8080));
}

} // namespace
} // namespace rt::test
