/*
 * Puts a red 100x100 sprite on a stage, gives it a mask, and asks drawing, two kinds of point hit
 * test, pointer targeting and bounds which rows still show. A table pairs a function that builds
 * the mask with the span of rows expected, and one loop runs the same checks on a new stage for
 * each entry. The target goes on the stage before its mask, so a mask that got painted would cover
 * the red.
 */
#include "DisplayFixture.h"

#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"
#include "runtime/input/InputDispatcher.h"

#include <functional>
#include <string>

namespace rt::test {
namespace {

// Masks keep the default black, so a painted mask would turn a row that should read as red black.
std::shared_ptr<Sprite> band(double y, double h, Rgb colour = 0x000000) {
    auto s = std::make_shared<Sprite>();
    s->graphics().beginFill(colour);
    s->graphics().drawRect(0, y, 100, h);
    s->graphics().endFill();
    return s;
}

class MaskAreaTest : public DisplayFixture {};

// Drawing, hit tests (both kinds) and bounds of a red 100x100 sprite must
// agree on every row, whatever shape its mask takes.
TEST_F(MaskAreaTest, DrawingHitsAndBoundsAgreeOnWhatAMaskLetsThrough) {
    struct Case {
        const char* what;
        // Builds the mask (adding what it needs to the stage) for the target.
        std::function<std::shared_ptr<DisplayObject>(Stage&)> mask;
        // Both limits are left out by the comparison below. Samples lie at 5.5, 15.5 and so on
        // while the limits are multiples of 10, so no sample falls on an edge.
        double shownTop, shownBottom; // rows of the target that show
    } cases[] = {
        {"a plain mask", [](Stage& s) { return s.addChild(band(0, 60)); }, 0, 60},
        {"a mask with its own mask (masks do not chain)",
         [](Stage& s) {
             auto m = band(0, 60);
             auto own = band(0, 20);
             s.addChild(m);
             s.addChild(own);
             m->setMask(own);
             return m;
         },
         0, 60},
        {"a mask whose child has a mask",
         [](Stage& s) {
             // part covers rows 30 to 70 and partMask only 30 to 40. The expected span is the full
             // 30 to 70, so a mask set inside the mask does not narrow it.
             auto m = std::make_shared<Sprite>();
             auto part = band(30, 40);
             auto partMask = band(30, 10);
             m->addChild(part);
             m->addChild(partMask);
             part->setMask(partMask);
             s.addChild(m);
             return m;
         },
         30, 70},
        {"a mask with an invisible child",
         [](Stage& s) {
             auto m = band(0, 40);
             // Rows 40 to 80 would join the span if invisible children counted; the expected end
             // stays at 40.
             auto hidden = band(40, 40);
             hidden->setVisible(false);
             m->addChild(hidden);
             s.addChild(m);
             return m;
         },
         0, 40},
        {"an invisible mask still clips", [](Stage& s) {
             auto m = band(50, 50);
             m->setVisible(false);
             return s.addChild(m);
         },
         50, 100},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto stage = makeStage(100, 100);
        auto target = band(0, 100, 0xFF0000);
        stage->addChild(target);
        target->setMask(c.mask(*stage));
        QImage image = stage->renderToImage();
        for (int y = 5; y < 100; y += 10) {
            // The middle of the pixel row. With limits 30 and 70, rows 35 to 65 show, while 25 and
            // 75 do not.
            const double py = y + 0.5;
            const bool shown = py > c.shownTop && py < c.shownBottom;
            SCOPED_TRACE("row " + std::to_string(y));
            EXPECT_EQ(image.pixel(50, y) == 0xFFFF0000, shown) << "drawn";
            EXPECT_EQ(target->hitTestPoint(50.5, py, true), shown) << "shape hit";
            EXPECT_EQ(target->hitTestPoint(50.5, py, false), shown) << "bounds hit";
            EXPECT_EQ(stage->input().targetAt({50.5, py}) == target, shown) << "pointer target";
        }
        // The target stays at the stage's origin, so its bounds in stage coordinates compare
        // directly with the table's rows.
        Rect b = target->getBounds(stage.get());
        EXPECT_DOUBLE_EQ(b.y, c.shownTop);
        EXPECT_DOUBLE_EQ(b.bottom(), c.shownBottom);
    }
}

} // namespace
} // namespace rt::test
