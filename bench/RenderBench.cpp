// Rendering the scene of RenderScene.h. Qt's raster engine spreads large
// image work over threads, so CPU time is that of the whole process:
// steadier than wall time on a busy machine. BM_Ratios takes the three
// figures the renderer is held to in one run:
//   control_vs_area        one toolbar button changed, repainted, against the
//                          same change on a stage holding only what lies in
//                          its area (at most 1.2)
//   cached_move_vs_bitmap  the cacheAsBitmap panel dragged, against dragging
//                          a plain bitmap of it (at most 1.1)
//   full_frame_vs_floor    a whole frame against QPainter drawing the two
//                          bare page bitmaps (at most 1.3)
#include "BenchmarkMain.h"
#include "RenderScene.h"
#include "TimedInTurns.h"

#include "runtime/display/BitmapData.h"
#include "runtime/display/DropShadowFilter.h"
#include "runtime/display/Renderer.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace bench;

void BM_FloorTwoBitmaps(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        drawFloor(s);
        benchmark::ClobberMemory();
    }
}

void BM_FullFrame(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        QPainter p(&target());
        s.stage->renderTo(p);
        p.end();
        benchmark::ClobberMemory();
    }
}

// The whole frame drawn anew, every kept bitmap made again: the first
// frame, or one after a zoom of the pages.
void BM_FullFrameAnew(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        QPainter p(&target());
        s.stage->renderTo(p, rt::Renderer::Caches::Bypass);
        p.end();
        benchmark::ClobberMemory();
    }
}

// A step of a pinch zoom: both pages at a new scale, their bitmaps made
// again at it, and the host repaints.
void BM_PageZoomStep(benchmark::State& state) {
    Scene& s = scene();
    repaint(*s.stage);
    int step = 0;
    for (auto _ : state) {
        const double scale = kPageScale * ((++step % 2) ? 1.01 : 1.0);
        for (auto& page : s.pageBitmaps) {
            page->setScaleX(scale);
            page->setScaleY(scale);
        }
        repaint(*s.stage);
        benchmark::ClobberMemory();
    }
}

// The same two bitmaps through the stage: the renderer's own cost.
void BM_StagePagesOnly(benchmark::State& state) {
    Scene& s = scene();
    auto stage = std::make_shared<rt::Stage>();
    stage->setStageSize(kStageW, kStageH);
    for (int i = 0; i < 2; ++i) {
        auto bitmap = std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(s.pages[i]), true);
        bitmap->setScaleX(kPageScale);
        bitmap->setScaleY(kPageScale);
        bitmap->setX(i * kPageW * kPageScale);
        stage->addChild(bitmap);
    }
    for (auto _ : state) {
        QPainter p(&target());
        stage->renderTo(p);
        p.end();
        benchmark::ClobberMemory();
    }
}

// One toolbar button redraws itself (a new look: its shadow is made again)
// and the host repaints what changed.
void BM_OneControlChange(benchmark::State& state) {
    Scene& s = scene();
    repaint(*s.stage);
    int flip = 0;
    for (auto _ : state) {
        changeControl(s, flip);
        repaint(*s.stage);
        benchmark::ClobberMemory();
    }
}

// The same change where only what lies in that area is on the stage.
void BM_ControlAreaAlone(benchmark::State& state) {
    ControlArea& a = controlArea();
    for (auto _ : state) {
        a.change();
        benchmark::ClobberMemory();
    }
    state.counters["area_px"] = [&] {
        double px = 0;
        for (const QRect& r : a.area) px += double(r.width()) * r.height();
        return px;
    }();
}

// The cached panel is dragged: only its bitmap moves.
void BM_CachedPanelMove(benchmark::State& state) {
    Scene& s = scene();
    repaint(*s.stage);
    int step = 0;
    for (auto _ : state) {
        movePanel(s, step);
        repaint(*s.stage);
        benchmark::ClobberMemory();
    }
}

// The same move of a plain bitmap of the panel.
void BM_BitmapPanelMove(benchmark::State& state) {
    Scene& s = standInScene();
    repaint(*s.stage);
    int step = 0;
    for (auto _ : state) {
        movePanel(s, step);
        repaint(*s.stage);
        benchmark::ClobberMemory();
    }
}

// Every control changed: no filter result can be reused.
void BM_FullFrameAllChanged(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        for (auto& c : s.controls) c->changed();
        QPainter p(&target());
        s.stage->renderTo(p);
        p.end();
        benchmark::ClobberMemory();
    }
}

// Shadowing a form-sized layer from scratch.
void BM_DropShadowFilter(benchmark::State& state) {
    QImage layer(520, 660, QImage::Format_ARGB32_Premultiplied);
    rt::DropShadowFilter shadow(4, -45, 0, 0.1, 3, 3, 1, 1);
    rt::DropShadowFilter inner(2, 296, 0, 0.79, 3, 3, 0.7, 1, true);
    for (auto _ : state) {
        layer.fill(Qt::transparent);
        QPainter(&layer).fillRect(QRect(10, 10, 500, 640), Qt::white);
        shadow.apply(layer);
        inner.apply(layer);
        benchmark::ClobberMemory();
    }
}

// The three ratios in one run, each pair taken in turns so that both sides
// see the same load on the machine.
void BM_Ratios(benchmark::State& state) {
    Scene& s = scene();
    Scene& standIn = standInScene();
    ControlArea& area = controlArea();
    repaint(*s.stage);
    repaint(*standIn.stage);
    constexpr int kSmall = 50; // partial paints are short: many per turn
    double change = 0, alone = 0, cachedMove = 0, bitmapMove = 0, full = 0, floor = 0;
    int flip = 0, step = 0, standInStep = 0;
    // Each pair alternates op by op, and which side goes first, so that
    // both see the same caches.
    int turn = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSmall; ++i, ++turn) {
            timeInTurns(turn, change, alone, [&] { changeControl(s, flip); repaint(*s.stage); }, [&] { area.change(); });
            timeInTurns(turn, cachedMove, bitmapMove, [&] { movePanel(s, step); repaint(*s.stage); },
                 [&] { movePanel(standIn, standInStep); repaint(*standIn.stage); });
        }
        timeInTurns(turn++, full, floor, [&] { QPainter p(&target()); s.stage->renderTo(p); }, [&] { drawFloor(s); });
        benchmark::ClobberMemory();
    }
    state.counters["control_vs_area"] = change / alone;
    state.counters["cached_move_vs_bitmap"] = cachedMove / bitmapMove;
    state.counters["full_frame_vs_floor"] = full / floor;
    const double n = double(state.iterations());
    state.counters["control_ms"] = change / n / kSmall * 1e3;
    state.counters["area_ms"] = alone / n / kSmall * 1e3;
    state.counters["cached_move_ms"] = cachedMove / n / kSmall * 1e3;
    state.counters["bitmap_move_ms"] = bitmapMove / n / kSmall * 1e3;
    state.counters["full_ms"] = full / n * 1e3;
    state.counters["floor_ms"] = floor / n * 1e3;
}

BENCHMARK(BM_Ratios)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(3);
BENCHMARK(BM_DropShadowFilter)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FloorTwoBitmaps)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_StagePagesOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FullFrameAnew)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_PageZoomStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_OneControlChange)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ControlAreaAlone)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_CachedPanelMove)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_BitmapPanelMove)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FullFrameAllChanged)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) { return bench::benchmarkMain<QGuiApplication>(argc, argv); }
