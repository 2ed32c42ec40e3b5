#include "DisplayFixture.h"

#include "runtime/display/DropShadowFilter.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"

#include <QPainter>

#include <functional>

namespace rt::test {
namespace {

std::shared_ptr<Shape> square(double x, double y, double size = 20) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0x3366AA);
    s->graphics().drawRect(0, 0, size, size);
    s->setPosition(x, y);
    return s;
}

// Counts how often the renderer asks it to draw itself.
class CountingShape : public Shape {
public:
    mutable int paints = 0;
    void paintContent(QPainter& painter) const override {
        ++paints;
        Shape::paintContent(painter);
    }
};

// Counts how often it filters; leaves the pixels alone.
class CountingFilter : public Filter {
public:
    explicit CountingFilter(int* applied) : applied_(applied) {}
    FilterMargins margins() const override { return {3, 3, 3, 3}; }
    void apply(QImage&) const override { ++*applied_; }
    std::shared_ptr<Filter> clone() const override { return std::make_shared<CountingFilter>(applied_); }

private:
    int* applied_;
};

class StageDamageTest : public DisplayFixture {
protected:
    // Paints what changed onto a kept screen, as the host window does.
    QRegion paint() {
        if (screen.size() != QSize(stage->stageWidth(), stage->stageHeight()))
            screen = QImage(stage->stageWidth(), stage->stageHeight(), QImage::Format_ARGB32_Premultiplied);
        QRegion area = stage->changedRegion();
        QPainter p(&screen);
        stage->paint(p, area);
        return area;
    }

    std::shared_ptr<Stage> stage = makeStage(400, 300);
    QImage screen;
};

TEST_F(StageDamageTest, EachKindOfChangeRepaintsWhatItTouchesOnly) {
    struct Case {
        const char* what;
        std::function<void(Sprite& holder, Shape& a, Shape& b)> change;
        QRect mustCover;   // stage pixels that show something new
        QRect mayNotLeave; // nothing beyond this is painted
    } cases[] = {
        {"a move", [](Sprite&, Shape& a, Shape&) { a.setX(70); }, QRect(50, 50, 40, 20), QRect(45, 45, 50, 30)},
        {"a new drawing", [](Sprite&, Shape& a, Shape&) { a.graphics().drawRect(0, 0, 30, 30); },
         QRect(50, 50, 30, 30), QRect(45, 45, 40, 40)},
        {"an alpha", [](Sprite&, Shape& a, Shape&) { a.setAlpha(0.5); }, QRect(50, 50, 20, 20), QRect(45, 45, 30, 30)},
        {"the order", [](Sprite& h, Shape& a, Shape&) { h.setChildIndex(a.self(), 1); }, QRect(50, 50, 20, 20),
         QRect(45, 45, 30, 30)},
        {"a removal", [](Sprite& h, Shape& a, Shape&) { h.removeChild(a.self()); }, QRect(50, 50, 20, 20),
         QRect(45, 45, 30, 30)},
        {"a mask", [](Sprite&, Shape& a, Shape&) { a.setMask(square(50, 50, 10)); }, QRect(50, 50, 20, 20),
         QRect(45, 45, 30, 30)},
        {"a shadow", [](Sprite&, Shape& a, Shape&) {
             a.setFilters({std::make_shared<DropShadowFilter>(6, 45, 0, 1, 2, 2)});
         },
         QRect(50, 50, 26, 26), QRect(40, 40, 45, 45)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        stage = makeStage(400, 300);
        auto holder = std::make_shared<Sprite>();
        auto a = square(50, 50);
        auto b = square(200, 200);
        holder->addChild(a);
        holder->addChild(b);
        stage->addChild(holder);
        paint();
        c.change(*holder, *a, *b);
        QRect painted = paint().boundingRect();
        EXPECT_TRUE(painted.contains(c.mustCover)) << painted.x() << "," << painted.y() << " " << painted.width()
                                                   << "x" << painted.height();
        EXPECT_TRUE(c.mayNotLeave.contains(painted)) << painted.x() << "," << painted.y() << " " << painted.width()
                                                     << "x" << painted.height();
    }
}

TEST_F(StageDamageTest, ManySmallChangesInAFrameCoalesceIntoAFewRectangles) {
    std::vector<std::shared_ptr<Shape>> dots;
    for (int i = 0; i < 200; ++i) {
        auto dot = square((i * 37) % 380, (i * 53) % 280, 4);
        stage->addChild(dot);
        dots.push_back(dot);
    }
    paint();
    for (auto& dot : dots) dot->setX(dot->x() + 1);
    QRegion area = stage->changedRegion();
    EXPECT_LE(area.rectCount(), 8);
    for (auto& dot : dots) EXPECT_TRUE(area.contains(QRect(int(dot->x()) - 1, int(dot->y()), 6, 4)));
    paint();
    EXPECT_FALSE(stage->needsPaint());
}

TEST_F(StageDamageTest, ACachedSubtreeIsDrawnOnceAndAMoveOnlyMovesItsBitmap) {
    struct Case {
        const char* what;
        std::function<void(Sprite&)> cache;
    } cases[] = {
        {"cacheAsBitmap", [](Sprite& s) { s.setCacheAsBitmap(true); }},
        {"a filter", [](Sprite& s) { s.setFilters({std::make_shared<DropShadowFilter>(4, 45, 0, 0.5, 3, 3)}); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        stage = makeStage(400, 300);
        auto panel = std::make_shared<Sprite>();
        auto inner = std::make_shared<CountingShape>();
        inner->graphics().beginFill(0xAA3333);
        inner->graphics().drawRect(0, 0, 40, 30);
        panel->addChild(inner);
        panel->setPosition(20, 20);
        c.cache(*panel);
        stage->addChild(panel);
        paint();
        EXPECT_EQ(inner->paints, 1);

        panel->setPosition(120, 70);
        panel->setAlpha(0.5);
        paint();
        stage->renderToImage();
        EXPECT_EQ(inner->paints, 1) << "moved and faded: the kept bitmap is shown";

        inner->graphics().drawRect(40, 0, 10, 10);
        paint();
        EXPECT_EQ(inner->paints, 2) << "something in it changed";
    }
}

// A scrolled body: content taller than its stationary mask moves under it.
// Its content is drawn once; each move only applies the mask again, and the
// screen shows what a fresh drawing shows.
TEST_F(StageDamageTest, ContentMovedUnderItsMaskIsNotDrawnAgain) {
    stage->setColor(0xFFFFFF);
    auto body = std::make_shared<Sprite>();
    auto rows = std::make_shared<CountingShape>();
    for (int row = 0; row < 20; ++row) {
        rows->graphics().beginFill(row % 2 ? 0xAA3333 : 0x3366AA);
        rows->graphics().drawRect(0, row * 30, 120, 24);
    }
    body->addChild(rows);
    auto mask = std::make_shared<Shape>();
    mask->graphics().beginFill(0, 0);
    mask->graphics().drawRect(40, 40, 120, 150);
    body->setPosition(40, 40);
    body->setMask(mask);
    stage->addChild(body);
    stage->addChild(mask);
    paint();
    EXPECT_EQ(rows->paints, 1);

    for (double y : {16.0, -100.0, -377.0, 40.0}) {
        SCOPED_TRACE(y);
        body->setY(y);
        paint();
        EXPECT_EQ(rows->paints, 1) << "only moved against its mask";
        EXPECT_EQ(screen, stage->renderToImage(Renderer::Caches::Bypass));
        rows->paints = 1; // the fresh drawing drew it
    }

    rows->graphics().drawRect(0, 0, 10, 10);
    paint();
    EXPECT_EQ(rows->paints, 2) << "something in it changed";
    EXPECT_EQ(screen, stage->renderToImage(Renderer::Caches::Bypass));
}

// Under a rectangle that only trims its content's edges, content is drawn
// straight through the clip: a change inside repaints its own pixels only,
// the clip cuts along whole pixels (edges rounded to the nearest), and what
// lies wholly outside is not drawn at all.
TEST_F(StageDamageTest, ContentTrimmedByARectangleIsDrawnStraightUnderTheClip) {
    stage->setColor(0xFFFFFF);
    auto body = std::make_shared<Sprite>();
    auto left = std::make_shared<CountingShape>();
    left->graphics().beginFill(0xAA3333);
    left->graphics().drawRect(0, 0, 100, 100);
    auto right = std::make_shared<CountingShape>();
    right->graphics().beginFill(0x3366AA);
    right->graphics().drawRect(0, 0, 100, 100);
    right->setX(110);
    auto beyond = std::make_shared<CountingShape>();
    beyond->graphics().beginFill(0x33AA33);
    beyond->graphics().drawRect(0, 0, 10, 10);
    beyond->setX(215);
    for (const auto& part : {left, right, beyond}) body->addChild(part);
    auto window = std::make_shared<Shape>();
    window->graphics().beginFill(0, 0);
    window->graphics().drawRect(10.4, 0.6, 199.2, 90);
    body->addChild(window);
    body->setMask(window);
    body->setPosition(20, 20);
    stage->addChild(body);
    paint();
    EXPECT_EQ(beyond->paints, 0) << "wholly outside the clip";
    EXPECT_EQ(screen, stage->renderToImage(Renderer::Caches::Bypass));
    // 30.4 and 229.6 round to 30 and 230, 20.6 and 110.6 to 21 and 111.
    const struct {
        int x, y;
        QRgb colour;
    } edges[] = {{29, 50, 0xFFFFFFFF}, {30, 50, 0xFFAA3333}, {229, 50, 0xFF3366AA}, {230, 50, 0xFFFFFFFF},
                 {50, 20, 0xFFFFFFFF}, {50, 21, 0xFFAA3333}, {50, 110, 0xFFAA3333}, {50, 111, 0xFFFFFFFF}};
    for (const auto& e : edges) EXPECT_EQ(screen.pixel(e.x, e.y), e.colour) << e.x << ", " << e.y;

    left->paints = right->paints = 0;
    right->graphics().beginFill(0x000000);
    right->graphics().drawRect(40, 40, 20, 20);
    const QRegion repainted = paint();
    EXPECT_FALSE(repainted.intersects(QRect(30, 21, 90, 90))) << "the unchanged part stays";
    EXPECT_EQ(left->paints, 0);
    EXPECT_EQ(screen, stage->renderToImage(Renderer::Caches::Bypass));
}

// A clipped object drawn straight still fades as one: where its parts
// overlap the lower one does not show through the upper one.
TEST_F(StageDamageTest, AFadedClippedObjectFadesAsOne) {
    stage->setColor(0xFFFFFF);
    auto body = std::make_shared<Sprite>();
    auto under = square(0, 0, 60);
    auto over = std::make_shared<Shape>();
    over->graphics().beginFill(0xFF0000);
    over->graphics().drawRect(20, 20, 60, 60);
    body->addChild(under);
    body->addChild(over);
    auto window = std::make_shared<Shape>();
    window->graphics().beginFill(0, 0);
    window->graphics().drawRect(0, 0, 70, 70);
    body->addChild(window);
    body->setMask(window);
    body->setAlpha(0.5);
    stage->addChild(body);
    paint();
    EXPECT_TRUE(near(screen.pixel(30, 30), 0xFFFF8080)) << "red over white only";
    EXPECT_TRUE(near(screen.pixel(10, 10), qRgb(0x99, 0xB3, 0xD5)));
    EXPECT_EQ(screen.pixel(75, 75), 0xFFFFFFFF) << "clipped";
    EXPECT_EQ(screen, stage->renderToImage(Renderer::Caches::Bypass));
}

TEST_F(StageDamageTest, AFilterRunsOnlyWhenWhatItFiltersChanges) {
    int applied = 0;
    auto panel = std::make_shared<Sprite>();
    auto inner = square(0, 0, 30);
    panel->addChild(inner);
    panel->setFilters({std::make_shared<CountingFilter>(&applied)});
    stage->addChild(panel);
    paint();
    EXPECT_EQ(applied, 1);
    panel->setPosition(100, 100);
    paint();
    panel->setScaleX(-1);
    panel->setScaleX(1);
    paint();
    EXPECT_EQ(applied, 1) << "moves reuse the result";
    inner->setX(5);
    paint();
    EXPECT_EQ(applied, 2);
}

} // namespace
} // namespace rt::test
