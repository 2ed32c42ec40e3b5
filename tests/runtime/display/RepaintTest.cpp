// Partial repainting against full repainting: random scripts of changes over
// a sample scene, painted as the host window paints (only what changed, onto
// what the last paint left), compared pixel for pixel with the whole stage
// drawn afresh with every kept bitmap drawn anew.
#include "RepaintScene.h"

#include "runtime/display/Renderer.h"
#include "runtime/testing/TestDriver.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace rt::test {
namespace {

constexpr int kW = kRepaintW, kH = kRepaintH;

// Where the images differ (the first pixel, how many, their box), or nothing.
std::string firstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return "sizes differ";
    std::ostringstream s;
    int count = 0;
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        auto la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        auto lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (la[x] == lb[x]) continue;
            if (count++ == 0)
                s << "(" << x << ", " << y << "): painted 0x" << std::hex << la[x] << ", whole 0x" << lb[x] << std::dec;
            box |= QRect(x, y, 1, 1);
        }
    }
    if (count == 0) return {};
    s << ", " << count << " pixels within " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    return s.str();
}

double areaOf(const QRegion& r) {
    double a = 0;
    for (const QRect& rect : r) a += double(rect.width()) * rect.height();
    return a;
}

TEST(RepaintTest, PartialRepaintsEqualFullRepaintsPixelForPixel) {
    struct Case {
        unsigned seed;
        int steps;
        int changesPerStep;
    };
    std::vector<Case> cases = {
        {1, 60, 1}, {2, 60, 1}, {3, 60, 1}, {4, 60, 2}, {5, 60, 2}, {6, 40, 3},
        {7, 40, 3}, {8, 80, 1}, {9, 40, 5}, {10, 60, 2}, {11, 60, 1}, {12, 30, 8},
    };
    // READER_REPAINT_SEEDS=N runs N more seeds, for a wider search by hand.
    if (const char* more = std::getenv("READER_REPAINT_SEEDS")) {
        const int n = std::atoi(more);
        for (int i = 0; i < n; ++i) cases.push_back({13u + unsigned(i), 60, 1 + i % 4});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        TestDriver driver(kW, kH);
        driver.stage().setColor(0xEEEEEE);
        RepaintScene scene(driver.stage());
        RepaintScript script(scene, c.seed);
        driver.runFrame();
        ASSERT_EQ(firstDifference(driver.paint(), driver.stage().renderToImage(Renderer::Caches::Bypass)), "");
        int smallSteps = 0;
        std::string history;
        bool differs = false;
        for (int step = 1; step <= c.steps && !differs; ++step) {
            for (int i = 0; i < c.changesPerStep; ++i) history += " " + std::to_string(step) + ":" + script.step();
            driver.runFrame();
            const QImage& screen = driver.paint();
            if (areaOf(driver.lastPainted()) < kW * kH / 4) ++smallSteps;
            std::string diff = firstDifference(screen, driver.stage().renderToImage(Renderer::Caches::Bypass));
            if (!diff.empty()) {
                screen.save(QDir::temp().filePath("repaint-painted.png"));
                driver.stage().renderToImage(Renderer::Caches::Bypass).save(QDir::temp().filePath("repaint-whole.png"));
                // On to the next seed: a wide search reports every seed that differs.
                ADD_FAILURE() << "step " << step << " differs at " << diff << "; changes:" << history;
                differs = true;
            }
        }
        // It really paints parts: with few changes a step, many steps paint
        // less than a quarter of the stage.
        if (!differs && c.changesPerStep <= 2) {
            EXPECT_GT(smallSteps, c.steps / 3);
        }
    }
}

} // namespace
} // namespace rt::test
