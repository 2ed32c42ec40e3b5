// A walk into a bitmap leaves out subtrees whose kept bounds lie wholly
// outside it, and only those: what is left out could not have shown.
#include "DisplayFixture.h"

#include "runtime/display/DropShadowFilter.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"

#include <gtest/gtest.h>

#include <memory>

namespace rt::test {
namespace {

class CountedSquare : public Sprite {
public:
    CountedSquare() {
        graphics().beginFill(0xFF0000, 1);
        graphics().drawRect(0, 0, 20, 20);
    }
    void paintContent(QPainter& p) const override {
        ++paints;
        Sprite::paintContent(p);
    }
    mutable int paints = 0;
};

// A holder drawn as a bitmap of what of it the 100x100 stage shows, with a
// mark in its corner (so that it always draws something) and one square.
class CullingTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        stage = makeStage(100, 100);
        holder = std::make_shared<Sprite>();
        holder->setCacheAsBitmap(true);
        holder->graphics().beginFill(0x000000, 1);
        holder->graphics().drawRect(0, 0, 5, 5);
        stage->addChild(holder);
        square = std::make_shared<CountedSquare>();
        holder->addChild(square);
    }
    std::shared_ptr<Stage> stage;
    std::shared_ptr<Sprite> holder;
    std::shared_ptr<CountedSquare> square;
};

TEST_F(CullingTest, OnlySubtreesReachingTheBitmapArePainted) {
    const auto leftShadow = [] { return std::make_shared<DropShadowFilter>(10, 180, 0x0000FF, 1, 0, 0); };
    struct Case {
        const char* what;
        double x, y;
        bool shadow;
        bool painted;
    } cases[] = {
        {"inside", 10, 10, false, true},
        {"across the edge", 90, 50, false, true},
        {"wholly beyond the right edge", 130, 10, false, false},
        {"wholly below", 10, 300, false, false},
        {"beyond the edge, its shadow reaching in", 106, 10, true, true},
        {"beyond the edge, its shadow short of it", 125, 10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        square->setPosition(c.x, c.y);
        square->setFilters(c.shadow ? std::vector<std::shared_ptr<Filter>>{leftShadow()}
                                    : std::vector<std::shared_ptr<Filter>>{});
        square->paints = 0;
        const QImage drawn = stage->renderToImage();
        EXPECT_EQ(square->paints > 0, c.painted);
        EXPECT_EQ(drawn, stage->renderToImage(Renderer::Caches::Bypass)) << "the same as everything drawn";
    }
    // The shadow's part inside shows.
    square->setPosition(106, 10);
    square->setFilters({leftShadow()});
    EXPECT_TRUE(near(stage->renderToImage().pixel(98, 20), 0xFF0000FF));
}

TEST_F(CullingTest, AMoveIntoTheBitmapPaintsItAgain) {
    square->setPosition(130, 10);
    QImage drawn = stage->renderToImage();
    ASSERT_EQ(square->paints, 0);
    EXPECT_TRUE(near(drawn.pixel(30, 30), 0xFFFFFFFF));

    square->setPosition(25, 25);
    drawn = stage->renderToImage();
    EXPECT_GT(square->paints, 0);
    EXPECT_TRUE(near(drawn.pixel(30, 30), 0xFFFF0000));

    // Its drawing grown out of the edge into view counts too.
    square->setPosition(130, 10);
    square->paints = 0;
    stage->renderToImage();
    ASSERT_EQ(square->paints, 0);
    square->graphics().beginFill(0x00FF00, 1);
    square->graphics().drawRect(-50, 0, 50, 20);
    drawn = stage->renderToImage();
    EXPECT_GT(square->paints, 0);
    EXPECT_TRUE(near(drawn.pixel(90, 20), 0xFF00FF00));
    EXPECT_EQ(drawn, stage->renderToImage(Renderer::Caches::Bypass));
}

TEST_F(CullingTest, AMaskedChildMovedUnderItsMaskIsPaintedWhereItShows) {
    // Its own version stays when it moves; where its mask lets it through
    // does not.
    auto window = std::make_shared<Shape>();
    window->graphics().beginFill(0x000000, 1);
    window->graphics().drawRect(40, 40, 20, 20);
    holder->addChild(window);
    square->setMask(window);
    square->setPosition(-300, 40);
    stage->renderToImage();
    ASSERT_EQ(square->paints, 0);

    square->setPosition(40, 40);
    const QImage drawn = stage->renderToImage();
    EXPECT_GT(square->paints, 0);
    EXPECT_TRUE(near(drawn.pixel(50, 50), 0xFFFF0000));
    EXPECT_EQ(drawn, stage->renderToImage(Renderer::Caches::Bypass));
}

} // namespace
} // namespace rt::test
