/*
 * Checks which object a stage point resolves to, through two lookups of the input dispatcher. The
 * first finds the interactive target and obeys mouse switches, visibility, masks and transforms;
 * the second finds the topmost drawn object of whatever kind and can leave out a subtree. A table
 * of cases changes a small fixed scene and probes it at chosen points, and each case gets a new
 * scene so that no setup leaks into the next.
 */
#include "InputTestObjects.h"

#include "runtime/input/InputDispatcher.h"
#include "runtime/testing/TestDriver.h"

#include <gtest/gtest.h>

#include <functional>

using namespace rt;
using namespace inputtest;

namespace {

// stage
//   back   container drawing (0,0)-(100,100)
//   a      container at (0,0)
//     shapeA  shape (0,0)-(50,50)
//     inner   container drawing (30,30)-(50,50)
//   veil   shape (0,0)-(40,40), on top; a mask in some cases
struct Scene {
    TestDriver driver{200, 200};
    std::shared_ptr<Box> back = named<Box>("back", Rect{0, 0, 100, 100});
    std::shared_ptr<Box> a = named<Box>("a");
    std::shared_ptr<RectShape> shapeA = named<RectShape>("shapeA", Rect{0, 0, 50, 50});
    std::shared_ptr<Box> inner = named<Box>("inner", Rect{30, 30, 20, 20});
    // Created here but left off the stage; the cases that need it add it themselves, which puts it
    // above the rest.
    std::shared_ptr<RectShape> veil = named<RectShape>("veil", Rect{0, 0, 40, 40});

    // The order of adding is the stacking order: a lies above back, and inner above shapeA.
    Scene() {
        driver.stage().setName("stage");
        driver.stage().addChild(back);
        driver.stage().addChild(a);
        a->addChild(shapeA);
        a->addChild(inner);
    }
    // Gives the target's name. Bare stage resolves to the stage, so a point outside the drawings
    // still has a name to return.
    std::string targetAt(double x, double y) { return driver.input().targetAt({x, y})->name(); }
};

struct Probe {
    double x, y;
    const char* expected;
};

struct Case {
    const char* what;
    std::function<void(Scene&)> setup;
    std::vector<Probe> probes;
};

} // namespace

TEST(HitTarget, InteractiveTargetsUnderThePoint) {
    // The usual probes: (10,10) lies on shapeA and back, (35,35) on inner as well, (70,70) on back
    // alone and (150,150) on no drawing.
    const Case cases[] = {
        {"plain tree: a shape counts for its parent",
         [](Scene&) {},
         {{10, 10, "a"}, {35, 35, "inner"}, {70, 70, "back"}, {150, 150, "stage"}}},
        {"mouse input off: own drawing falls through, interactive children still hit",
         [](Scene& s) { s.a->setMouseEnabled(false); },
         {{10, 10, "back"}, {35, 35, "inner"}}},
        {"mouse input off on a leaf container: its drawing falls through to its parent's shape",
         [](Scene& s) { s.inner->setMouseEnabled(false); },
         {{35, 35, "a"}}},
        {"mouse children off: the container takes every hit in its subtree",
         [](Scene& s) { s.a->setMouseChildren(false); },
         {{10, 10, "a"}, {35, 35, "a"}, {70, 70, "back"}}},
        {"mouse children off also covers children with mouse input off",
         [](Scene& s) {
             s.a->setMouseChildren(false);
             // Without the switch on a, this setting would let the hit fall to shapeA; here a is
             // the answer either way.
             s.inner->setMouseEnabled(false);
         },
         {{35, 35, "a"}}},
        {"mouse children and input off: the subtree falls through",
         [](Scene& s) {
             s.a->setMouseChildren(false);
             s.a->setMouseEnabled(false);
         },
         {{10, 10, "back"}, {35, 35, "back"}}},
        {"invisible objects stop hits",
         [](Scene& s) { s.a->setVisible(false); },
         {{10, 10, "back"}, {35, 35, "back"}}},
        {"alpha 0 still hits",
         [](Scene& s) { s.a->setAlpha(0); },
         {{10, 10, "a"}, {35, 35, "inner"}}},
        {"a shape on the stage itself counts for the stage",
         [](Scene& s) { s.driver.stage().addChild(s.veil); },
         {{10, 10, "stage"}, {45, 45, "inner"}}},
        {"a mask clips hits and is never hit itself",
         [](Scene& s) {
             // The previous case shows veil on the stage turning (10,10) into "stage". As a mask
             // it no longer does, and it cuts a off beyond 40, so (45,45) misses inner and lands
             // on back.
             s.driver.stage().addChild(s.veil);
             s.a->setMask(s.veil);
         },
         {{10, 10, "a"}, {35, 35, "inner"}, {45, 45, "back"}, {150, 150, "stage"}}},
        {"a moved and scaled subtree",
         [](Scene& s) {
             // Stage x becomes 100 + 2 * local x: 110 is local 5 on shapeA, 170 is local 35 on
             // inner, and 199 is local 49.5, just inside shapeA's edge at 50.
             s.a->setX(100);
             s.a->setScaleX(2);
         },
         {{10, 10, "back"}, {110, 10, "a"}, {170, 35, "inner"}, {199, 10, "a"}}},
        {"an object scaled to nothing takes no hit",
         [](Scene& s) { s.a->setScaleY(0); },
         {{10, 10, "back"}}},
    };
    for (const auto& c : cases) {
        Scene s;
        c.setup(s);
        for (const auto& p : c.probes)
            EXPECT_EQ(s.targetAt(p.x, p.y), p.expected) << c.what << " at (" << p.x << ", " << p.y << ")";
    }
}

TEST(HitTarget, FieldIsHitOverItsBoxAndTakesNoHitWithInputOff) {
    TestDriver driver{200, 200};
    auto field = named<Field>("field", Rect{0, 0, 80, 20});
    field->setPosition(10, 10);
    driver.stage().addChild(field);
    // The field covers (10,10)-(90,30) on the stage, so this point is local (75,15), near the far
    // corner of its 80 by 20 box.
    EXPECT_EQ(driver.input().targetAt({85, 25}), field);
    field->setMouseEnabled(false);
    EXPECT_EQ(driver.input().targetAt({85, 25}).get(), &driver.stage());
}

TEST(HitTarget, TopmostObjectOfAnyKindLeavesOutTheExcludedSubtree) {
    Scene s;
    s.driver.stage().addChild(s.veil);
    EXPECT_EQ(s.driver.input().topmostAt({10, 10}), s.veil);
    // With veil left out the answer is the shape itself, not its parent a as the interactive
    // lookup would give.
    EXPECT_EQ(s.driver.input().topmostAt({10, 10}, s.veil.get()), s.shapeA);
    EXPECT_EQ(s.driver.input().topmostAt({35, 35}, s.veil.get()), s.inner);
    // Veil ends at 40 and a is left out with its children, so back is next in line.
    EXPECT_EQ(s.driver.input().topmostAt({45, 45}, s.a.get()), s.back);
    // Unlike the interactive lookup, this one gives null over bare stage.
    EXPECT_EQ(s.driver.input().topmostAt({150, 150}), nullptr);
    // Mouse switches play no part here: the bin's picture is a drop target.
    s.a->setMouseEnabled(false);
    s.a->setMouseChildren(false);
    EXPECT_EQ(s.driver.input().topmostAt({35, 35}, s.veil.get()), s.inner);
}
