// Gestures on a window's tools: a 1024x768 window showing a spread of two
// 1200x1600 page bitmaps (a 2400x1600 snapshot) under a toolbar strip.
// - PinchFrame: one pinch step and the frame drawn, against SnapshotAlone:
//   the snapshot bitmap drawn by itself at the same transform;
// - Snapshot: taking the 2400x1600 bitmap when the fingers come down;
// - Gesture: a whole pinch (down, 30 steps with a frame each, up); the
//   counter max_step_ms is the longest single step of all iterations.
// It prints the figures and exits 1 when a pinch frame costs more than 1.1
// times its snapshot alone (the two drawn in turn, medians of the wall
// time), the snapshot more than a frame at 60 per second, or a step more
// than 50 ms. CPU time is that of the whole process (Qt spreads image work
// over threads).
#include "BenchmarkMain.h"
#include "Reporter.h"

#include "app/globalEventDispatcher.h"
#include "contentDisplay/ContentContainer.h"
#include "contentDisplay/MultitouchControl.h"
#include "contentDisplay/MultitouchTool.h"
#include "contentDisplay/ToolManager.h"
#include "framework/core/create.h"
#include "framework/display/IContentWindow.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Stage.h"
#include "runtime/input/InputDispatcher.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kStageW = 1024, kStageH = 768, kBarH = 92;
constexpr int kPageW = 1200, kPageH = 1600;

QImage makePage(int seed) {
    QImage page(kPageW, kPageH, QImage::Format_RGB32);
    page.fill(QColor(250, 248, 240));
    QPainter p(&page);
    for (int y = 100; y < kPageH - 100; y += 30)
        p.fillRect(QRect(100, y, kPageW - 200 - ((y / 30 + seed) % 5) * 70, 12), QColor(60, 60, 70));
    p.fillRect(QRect(150, 250, 500, 300), QColor(120 + seed * 40, 150, 190));
    return page;
}

struct Scene {
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();
    std::shared_ptr<ContentContainer> content = std::make_shared<ContentContainer>();
    std::shared_ptr<ToolManager> manager;
    QImage frame{kStageW, kStageH, QImage::Format_ARGB32_Premultiplied};

    Scene() {
        stage->setStageSize(kStageW, kStageH);
        globalEventDispatcher::init(stage);
        content->setPageSize(kPageW, kPageH);
        content->setDouble();
        for (int i = 0; i < 2; ++i) {
            auto page = std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(makePage(i)), true);
            page->setPosition(i == 0 ? -kPageW : 0, -kPageH / 2.0);
            content->addChild(page);
        }
        const double windowH = kStageH - kBarH;
        manager = create<ToolManager>(content, std::weak_ptr<IContentWindow>{});
        manager->setPosition(kStageW / 2.0, windowH / 2);
        manager->setSize(kStageW, windowH);
        stage->addChild(manager);
        auto bar = std::make_shared<rt::Sprite>();
        bar->graphics().beginFill(0x333333, 0.85);
        bar->graphics().drawRect(0, windowH, kStageW, kBarH);
        bar->graphics().endFill();
        stage->addChild(bar);
        std::weak_ptr<ContentContainer> weak = content;
        manager->zoomTool()->control()->setSnapshotClip([weak] {
            auto c = weak.lock();
            return c ? c->bounds() : rt::Rect{};
        });
        manager->setEnabled(true);
        manager->calcBounds();
        reset();
        manager->render();
        manager->zoomTool()->render();
    }

    // At rest at the fit zoom, without easing.
    void reset() {
        manager->zoomTool()->restore();
        engine().stop();
        content->setPosition(0, 0);
    }

    MultitouchControl& engine() { return *manager->zoomTool()->control(); }

    void draw() {
        QPainter p(&frame);
        stage->renderTo(p);
        p.end();
        benchmark::ClobberMemory();
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

// Fingers down 300 px apart across the spine, spread to 450 (1.5 times the
// fit zoom), then moving by a few pixels to and fro.
struct Pinch {
    Scene& s;
    double d = 300;
    explicit Pinch(Scene& scene) : s(scene) {
        s.stage->input().touchBegin(1, {362, 338});
        s.stage->input().touchBegin(2, {662, 338});
        moveTo(450);
    }
    ~Pinch() {
        s.stage->input().touchEnd(2, {362 + d, 338});
        s.stage->input().touchEnd(1, {362, 338});
    }
    void moveTo(double distance) {
        d = distance;
        s.stage->input().touchMove(2, {362 + d, 338});
    }
    void step() { moveTo(d == 450 ? 454 : 450); }
};

void BM_PinchFrame(benchmark::State& state) {
    Scene& s = scene();
    s.reset();
    Pinch pinch(s);
    for (auto _ : state) {
        pinch.step();
        s.draw();
    }
    state.counters["scale"] = s.engine().scale();
}

// While a pinch is under way: a stage holding a copy of its bitmap alone,
// where the pinch shows it. `follow` puts the copy where the pinch shows its
// snapshot now, so that both sides draw the bitmap at a new scale each frame
// (the stage keeps a drawn bitmap while its transform holds, which would
// leave the copy nothing to scale).
struct SnapshotAlone {
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();
    std::shared_ptr<rt::Sprite> holder = std::make_shared<rt::Sprite>();

    explicit SnapshotAlone(Scene& s) {
        stage->setStageSize(kStageW, kStageH);
        auto shown = s.engine().snapshotHolder();
        auto bitmap = std::static_pointer_cast<rt::Bitmap>(shown->getChildAt(0));
        auto copy = std::make_shared<rt::Bitmap>(bitmap->bitmapData()->clone(), true);
        copy->setPosition(bitmap->x(), bitmap->y());
        holder->addChild(copy);
        stage->addChild(holder);
        follow(s);
    }
    void follow(Scene& s) {
        auto shown = s.engine().snapshotHolder();
        holder->setScaleX(shown->scaleX());
        holder->setScaleY(shown->scaleY());
        holder->setPosition(s.manager->x() + shown->x(), s.manager->y() + shown->y());
    }
    void draw(QImage& target) {
        QPainter p(&target);
        stage->renderTo(p);
    }
};

void BM_SnapshotAlone(benchmark::State& state) {
    Scene& s = scene();
    s.reset();
    Pinch pinch(s);
    SnapshotAlone alone(s);
    for (auto _ : state) {
        // The pinch's step sets the scale to follow; it is not drawn.
        state.PauseTiming();
        pinch.step();
        alone.follow(s);
        state.ResumeTiming();
        alone.draw(s.frame);
        benchmark::ClobberMemory();
    }
}

// The two frames in turn, each timed on the wall clock, 300 times: the
// ratio of the medians holds up under other work on the machine.
double interleavedPinchRatio() {
    Scene& s = scene();
    s.reset();
    Pinch pinch(s);
    SnapshotAlone alone(s);
    std::vector<double> pinchTimes, aloneTimes;
    QElapsedTimer clock;
    for (int i = 0; i < 300; ++i) {
        clock.restart();
        pinch.step();
        s.draw();
        pinchTimes.push_back(double(clock.nsecsElapsed()));
        alone.follow(s);
        clock.restart();
        alone.draw(s.frame);
        aloneTimes.push_back(double(clock.nsecsElapsed()));
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    return median(pinchTimes) / median(aloneTimes);
}

void BM_Snapshot(benchmark::State& state) {
    Scene& s = scene();
    s.reset();
    for (auto _ : state) {
        s.engine().cache();
        benchmark::ClobberMemory();
        state.PauseTiming();
        s.engine().clearCache();
        state.ResumeTiming();
    }
    state.counters["pixels"] = double(kPageW) * 2 * kPageH;
}

void BM_Gesture(benchmark::State& state) {
    Scene& s = scene();
    s.reset();
    double longest = 0;
    QElapsedTimer clock;
    auto timed = [&](auto&& work) {
        clock.restart();
        work();
        longest = std::max(longest, clock.nsecsElapsed() / 1e6);
    };
    for (auto _ : state) {
        timed([&] {
            s.stage->input().touchBegin(1, {362, 338});
            s.stage->input().touchBegin(2, {662, 338});
            s.draw();
        });
        for (int i = 1; i <= 30; ++i)
            timed([&] {
                s.stage->input().touchMove(2, {662 + i * 8.0, 338 - i * 2.0});
                s.draw();
            });
        timed([&] {
            s.stage->input().touchEnd(2, {902, 278});
            s.stage->input().touchEnd(1, {362, 338});
            s.draw();
        });
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["max_step_ms"] = longest;
}

BENCHMARK(BM_SnapshotAlone)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_PinchFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Gesture)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    return bench::benchmarkMain<QGuiApplication>(argc, argv, [] {
        bench::Reporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        int status = 0;
        const double alone = reporter.cpu["BM_SnapshotAlone"], pinch = reporter.cpu["BM_PinchFrame"];
        if (alone > 0 && pinch > 0) {
            const double interleaved = interleavedPinchRatio();
            std::printf("pinch frame: %.3f x its snapshot drawn alone (CPU, least of the runs); %.3f x (wall, "
                        "median of 300 frames drawn in turn)\n",
                        pinch / alone, interleaved);
            if (interleaved > 1.1) status = 1;
        }
        if (const double snapshot = reporter.cpu["BM_Snapshot"]; snapshot > 0) {
            std::printf("2400x1600 snapshot: %.2f ms, %.3f of a frame at 60 per second\n", snapshot,
                        snapshot * 60 / 1000);
            if (snapshot > 1000.0 / 60) status = 1;
        }
        if (reporter.cpu.count("BM_Gesture")) {
            const double longestStep = reporter.largest("BM_Gesture", "max_step_ms");
            std::printf("longest step of a pinch: %.1f ms\n", longestStep);
            if (longestStep > 50) status = 1;
        }
        scene().manager->finalize();
        globalEventDispatcher::init(nullptr);
        return status;
    });
}
