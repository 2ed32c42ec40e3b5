/*
 * Checks how display objects measure themselves, convert points between coordinate spaces and
 * answer hit tests, without rendering anything. Objects are placed with simple offsets, scales and
 * turns, so that each expected number can be worked out by hand. The first fixture covers bounds,
 * sizes and matrices. The second adds a ring and an invisible square to a stage and asks which
 * points hit them, with and without masks. Hit test points are in stage coordinates, whereas
 * shapes are drawn in their own.
 */
#include "DisplayFixture.h"

#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"

#include <cmath>

namespace rt::test {
namespace {

constexpr double kEps = 1e-9;

// Each side is a separate non-fatal check, so one failure reports every value that is off.
void expectRect(const Rect& r, double x, double y, double w, double h, double eps = 1e-6) {
    EXPECT_NEAR(r.x, x, eps);
    EXPECT_NEAR(r.y, y, eps);
    EXPECT_NEAR(r.width, w, eps);
    EXPECT_NEAR(r.height, h, eps);
}

// Without a line style the bounds are exactly the given rectangle. An alpha of 0 makes a shape
// that is invisible but can still be hit or used as a mask.
std::shared_ptr<Shape> box(double x, double y, double w, double h, double alpha = 1) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0x336699, alpha);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

class GeometryTest : public DisplayFixture {};

// Width and height are those of the upright box around the turned shape, measured in the parent.
// At 45 degrees both are (100 + 50) / sqrt(2), about 106.07, and a negative scale still gives a
// positive width.
TEST_F(GeometryTest, BoundsInParentSpaceFollowScaleAndRotation) {
    struct Case {
        const char* what;
        double scaleX, scaleY, rotation;
        double width, height;
    } cases[] = {
        {"plain", 1, 1, 0, 100, 50},
        {"scaled", 2, 0.5, 0, 200, 25},
        {"quarter turn", 1, 1, 90, 50, 100},
        {"half turn, flipped", -1, 1, 180, 100, 50},
        {"45 degrees", 1, 1, 45, 150 / std::sqrt(2.0), 150 / std::sqrt(2.0)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = box(0, 0, 100, 50);
        s->setScaleX(c.scaleX);
        s->setScaleY(c.scaleY);
        s->setRotation(c.rotation);
        EXPECT_NEAR(s->width(), c.width, 1e-6);
        EXPECT_NEAR(s->height(), c.height, 1e-6);
    }
}

TEST_F(GeometryTest, GetBoundsInAnySpace) {
    auto stage = makeStage();
    auto outer = std::make_shared<Sprite>();
    outer->setPosition(10, 20);
    outer->setScaleX(2);
    auto inner = box(5, 5, 10, 10);
    inner->setPosition(100, 0);
    outer->addChild(inner);
    stage->addChild(outer);

    // No target means the object's own space. In outer, inner's offset makes x 5 into 105; on the
    // stage that becomes 105 * 2 + 10 = 220, and the width doubles to 20.
    expectRect(inner->getBounds(nullptr), 5, 5, 10, 10);
    expectRect(inner->getBounds(outer.get()), 105, 5, 10, 10);
    expectRect(inner->getBounds(stage.get()), 220, 25, 20, 10);
    // The conversion also runs downwards: outer's content starts at 105 in its own space, which is
    // 5 in inner's.
    expectRect(outer->getBounds(inner.get()), 5, 5, 10, 10);
    // An empty container sits at its origin.
    auto empty = std::make_shared<Sprite>();
    empty->setPosition(7, 9);
    stage->addChild(empty);
    expectRect(empty->getBounds(stage.get()), 7, 9, 0, 0);
}

TEST_F(GeometryTest, StrokesWidenBoundsButNotRect) {
    auto s = std::make_shared<Shape>();
    s->graphics().lineStyle(4, 0);
    s->graphics().drawRect(0, 0, 10, 10);
    // Half of the 4 px line falls outside the path on each side, so 0..10 becomes -2..12. getRect
    // measures the path without it.
    expectRect(s->getBounds(s.get()), -2, -2, 14, 14);
    expectRect(s->getRect(s.get()), 0, 0, 10, 10);
    // A straight hairline still has a length.
    auto line = std::make_shared<Shape>();
    // Thickness 0 adds nothing to the bounds, so the height is exactly 0 while the width must
    // survive.
    line->graphics().lineStyle(0, 0);
    line->graphics().moveTo(0, 5);
    line->graphics().lineTo(30, 5);
    EXPECT_NEAR(line->width(), 30, kEps);
    EXPECT_NEAR(line->height(), 0, kEps);
}

TEST_F(GeometryTest, SettingWidthAndHeightScales) {
    auto s = box(0, 0, 100, 50);
    // The new scale is the wanted size over the unscaled one: 250 / 100 = 2.5.
    s->setWidth(250);
    EXPECT_NEAR(s->scaleX(), 2.5, kEps);
    EXPECT_NEAR(s->width(), 250, kEps);
    s->setHeight(25);
    EXPECT_NEAR(s->scaleY(), 0.5, kEps);
    EXPECT_NEAR(s->width(), 250, kEps);

    // Turned, the rotation stays and the box in the parent gets the size.
    auto turned = box(0, 0, 100, 50);
    turned->setRotation(30);
    turned->setWidth(120);
    EXPECT_NEAR(turned->rotation(), 30, kEps);
    EXPECT_NEAR(turned->width(), 120, 1e-6);
    turned->setRotation(90);
    // At 90 degrees the width in the parent comes from the shape's own height, so changing scaleX
    // alone could not reach 80.
    turned->setWidth(80);
    EXPECT_NEAR(turned->width(), 80, 1e-6);
    EXPECT_NEAR(turned->rotation(), 90, kEps);

    // A container scales with its children; nothing to scale is ignored.
    auto holder = std::make_shared<Sprite>();
    holder->addChild(box(10, 0, 40, 40));
    // The child spans 10..50, which is 40 wide, so the scale becomes 2; the gap before it does not
    // count.
    holder->setWidth(80);
    EXPECT_NEAR(holder->scaleX(), 2, kEps);
    auto empty = std::make_shared<Sprite>();
    // The current width is 0, so no scale could give 50 and a division would be by zero. The scale
    // has to stay exactly 1.
    empty->setWidth(50);
    EXPECT_EQ(empty->scaleX(), 1);
    auto bitmap = std::make_shared<Bitmap>(std::make_shared<BitmapData>(20, 10));
    bitmap->setHeight(40);
    EXPECT_NEAR(bitmap->scaleY(), 4, kEps);
}

TEST_F(GeometryTest, LocalAndGlobalPoints) {
    auto stage = makeStage();
    auto outer = std::make_shared<Sprite>();
    outer->setPosition(100, 50);
    outer->setRotation(90);
    auto inner = std::make_shared<Sprite>();
    inner->setScaleX(2);
    inner->setPosition(10, 0);
    outer->addChild(inner);
    stage->addChild(outer);

    // Scale and offset first take (5, 0) to (20, 0) in outer. The quarter turn makes that (0, 20),
    // and outer's position brings it to (100, 70).
    Point g = inner->localToGlobal({5, 0});
    EXPECT_NEAR(g.x, 100, 1e-9);
    EXPECT_NEAR(g.y, 70, 1e-9);
    Point back = inner->globalToLocal(g);
    EXPECT_NEAR(back.x, 5, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);

    // The pointer is set in stage coordinates, and each object reads it in its own, by the same
    // inverse as globalToLocal.
    stage->setPointerPosition({100, 70});
    EXPECT_NEAR(inner->mouseX(), 5, 1e-9);
    EXPECT_NEAR(inner->mouseY(), 0, 1e-9);
}

TEST_F(GeometryTest, MatrixRoundTrip) {
    auto s = std::make_shared<Shape>();
    s->setPosition(3, 4);
    s->setScaleX(2);
    s->setScaleY(-3);
    s->setRotation(-120);
    auto copy = std::make_shared<Shape>();
    copy->setMatrix(s->matrix());
    // The matrices are compared, not scales and angles, because two descriptions can give one
    // matrix: scales 2 and -3 at -120 degrees equal -2 and 3 at 60.
    Matrix a = s->matrix(), b = copy->matrix();
    EXPECT_NEAR(a.a, b.a, 1e-9);
    EXPECT_NEAR(a.b, b.b, 1e-9);
    EXPECT_NEAR(a.c, b.c, 1e-9);
    EXPECT_NEAR(a.d, b.d, 1e-9);
    EXPECT_NEAR(a.tx, b.tx, 1e-9);
    EXPECT_NEAR(a.ty, b.ty, 1e-9);
    s->setRotation(270);
    // Angles are reported within a half turn either way, so 270 reads as -90.
    EXPECT_NEAR(s->rotation(), -90, kEps);
}

// A ring (a fill with a hole) at (50, 50), radius 40 with a 20 hole, and
// an invisible fill beside it.
class HitTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        stage = makeStage(200, 200);
        ring = std::make_shared<Sprite>();
        ring->graphics().beginFill(0xFF0000);
        ring->graphics().drawCircle(50, 50, 40);
        // The second circle belongs to the same fill, so it cancels the first where they overlap
        // and leaves the hole.
        ring->graphics().drawCircle(50, 50, 20);
        ring->graphics().endFill();
        ghost = box(120, 10, 40, 40, 0.0);
        stage->addChild(ring);
        stage->addChild(ghost);
    }
    std::shared_ptr<Stage> stage;
    std::shared_ptr<Sprite> ring;
    std::shared_ptr<Shape> ghost;
};

TEST_F(HitTest, WithAndWithoutShapeFlag) {
    struct Case {
        const char* what;
        double x, y;
        bool bounds, shape;
    } cases[] = {
        {"on the ring", 50, 15, true, true},
        {"in the hole", 50, 50, true, false},
        {"box corner off the ring", 13, 13, true, false},
        {"outside", 95, 95, false, false},
        {"inside the box, off the ring", 90, 85, true, false},
    };
    // The ring's box is 10..90 on both axes. (50, 15) is 35 from the centre, between the radii 20
    // and 40, while (13, 13) is about 52 away. In the last case x 90 is the box's very edge and
    // counts as inside.
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ring->hitTestPoint(c.x, c.y, false), c.bounds);
        EXPECT_EQ(ring->hitTestPoint(c.x, c.y, true), c.shape);
    }
    EXPECT_TRUE(ghost->hitTestPoint(140, 30, true)) << "alpha-0 fills still hit";
    EXPECT_FALSE(ghost->hitTestPoint(110, 30, true));
    EXPECT_TRUE(stage->hitTestPoint(140, 30, true)) << "through the container";
}

TEST_F(HitTest, MasksClipHits) {
    // The mask covers the left half of the ring only.
    auto mask = box(0, 0, 50, 200);
    stage->addChild(mask);
    ring->setMask(mask);
    EXPECT_TRUE(mask->isMask());
    // Both points at y 50 are 30 from the centre and so on the ring; just the mask, which ends at
    // x 50, tells them apart.
    EXPECT_TRUE(ring->hitTestPoint(20, 50, true));
    EXPECT_FALSE(ring->hitTestPoint(80, 50, true));
    // The plain bounds test respects the mask too.
    EXPECT_FALSE(ring->hitTestPoint(80, 50, false));
    EXPECT_TRUE(ring->hitTestPoint(30, 50, false));
    // The point is inside the mask but below the ring, which ends at y 90, and left of the ghost.
    EXPECT_FALSE(stage->hitTestPoint(25, 150, true)) << "the mask itself is not hit";

    // A mask on an ancestor clips the children too.
    auto holder = std::make_shared<Sprite>();
    auto child = box(0, 0, 100, 100);
    holder->addChild(child);
    auto holderMask = box(0, 0, 10, 10);
    stage->addChild(holder);
    stage->addChild(holderMask);
    holder->setMask(holderMask);
    EXPECT_TRUE(child->hitTestPoint(5, 5, true));
    EXPECT_FALSE(child->hitTestPoint(50, 50, true));

    // Width of a masked object is what the mask lets through.
    EXPECT_NEAR(holder->width(), 10, 1e-9);

    ring->setMask(nullptr);
    EXPECT_FALSE(mask->isMask());
    EXPECT_TRUE(ring->hitTestPoint(80, 50, true));
}

TEST_F(HitTest, AMaskClipsOneObjectAtATime) {
    auto mask = box(0, 0, 30, 30);
    stage->addChild(mask);
    ring->setMask(mask);
    ghost->setMask(mask);
    EXPECT_EQ(ring->mask(), nullptr) << "the last object to take the mask keeps it";
    EXPECT_EQ(ghost->mask(), mask);
    // This point is outside the 30x30 mask, so the hit shows that the ring is no longer clipped.
    // The ghost lies wholly outside the mask and cannot be hit.
    EXPECT_TRUE(ring->hitTestPoint(50, 15, true));
    EXPECT_FALSE(ghost->hitTestPoint(140, 30, true));
    // The stage has to give up its reference first, or the reset would not destroy the object.
    stage->removeChild(ghost);
    ghost.reset(); // the masked object goes; the mask is an ordinary shape again
    EXPECT_FALSE(mask->isMask());
}

TEST_F(HitTest, ALooseMaskCountsAsASibling) {
    auto holder = std::make_shared<Sprite>();
    holder->setPosition(100, 100);
    auto child = box(0, 0, 50, 50);
    holder->addChild(child);
    stage->addChild(holder);
    auto loose = box(100, 100, 20, 20); // in the stage's space, like a sibling
    // With no parent of its own, the mask is read in the space of the holder's parent and covers
    // 100..120 on the stage. Read in the holder's space it would sit at 200..220 and both points
    // would miss.
    holder->setMask(loose);
    EXPECT_TRUE(child->hitTestPoint(110, 110, true));
    EXPECT_FALSE(child->hitTestPoint(130, 130, true));
}

} // namespace
} // namespace rt::test
