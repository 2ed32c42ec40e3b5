// Gestures on a window's tools: a 1024x768 window showing a spread of two
// 1200x1600 page bitmaps (a 2400x1600 snapshot) under a toolbar strip.
// - PinchFrame: one pinch step and the frame drawn, against SnapshotAlone:
//   the snapshot bitmap drawn by itself at the same transform;
// - Snapshot: taking the 2400x1600 bitmap when the fingers come down;
// - Gesture: a whole pinch (down, 30 steps with a frame each, up); the
//   counter max_step_ms is the longest single step of all iterations.
// CPU time is that of the whole process (Qt spreads image work over threads).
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
#include <memory>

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

void BM_SnapshotAlone(benchmark::State& state) {
    Scene& s = scene();
    auto stage = std::make_shared<rt::Stage>();
    stage->setStageSize(kStageW, kStageH);
    std::shared_ptr<rt::Sprite> holder;
    s.reset();
    {
        Pinch pinch(s);
        // A copy of the bitmap and its place, as the pinch shows it.
        auto shown = s.engine().snapshotHolder();
        auto bitmap = std::static_pointer_cast<rt::Bitmap>(shown->getChildAt(0));
        holder = std::make_shared<rt::Sprite>();
        auto copy = std::make_shared<rt::Bitmap>(bitmap->bitmapData()->clone(), true);
        copy->setPosition(bitmap->x(), bitmap->y());
        holder->addChild(copy);
        holder->setScaleX(shown->scaleX());
        holder->setScaleY(shown->scaleY());
        holder->setPosition(s.manager->x() + shown->x(), s.manager->y() + shown->y());
    }
    stage->addChild(holder);
    for (auto _ : state) {
        QPainter p(&s.frame);
        stage->renderTo(p);
        p.end();
        benchmark::ClobberMemory();
    }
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scene().manager->finalize();
    globalEventDispatcher::init(nullptr);
    return 0;
}
