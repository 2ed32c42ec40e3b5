// A drag-scroll frame of a form whose body holds 300 tiles, against the same
// frame of a form whose body is one bitmap of those tiles (the body drawn
// once, cached), and a fade tick of a scroll bar. A frame of the drag moves
// the body as the move transition puts it and the vertical bar's handle
// after it, then the host repaints what changed. CPU time of the process, as
// in the render benchmark. BM_Ratios takes the figures in one run:
//   drag_vs_cached_body  at most 1.2
//   fade_px_outside_handle  pixels a fade tick repaints outside the handle's
//                        bounds (widened by the 2 px antialiased edges): 0
#include "BenchmarkMain.h"
#include "TimedInTurns.h"

#include "app/globalEventDispatcher.h"
#include "app/ground.h"
#include "framework/core/create.h"
#include "framework/display/ScrollBar.h"
#include "framework/forms/UForm.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"

#include <QApplication>
#include <QPainter>
#include <QRectF>
#include <QRegion>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using bench::timeInTurns;

constexpr int kStageW = 1024, kStageH = 768;
constexpr int kTiles = 300, kColumns = 6;
constexpr double kTileW = 80, kTileH = 60;

// A thumbnail-like tile: a gradient card with a frame.
std::shared_ptr<rt::Sprite> tile(int i) {
    auto s = std::make_shared<rt::Sprite>();
    auto& g = s->graphics();
    g.lineStyle(1, 0x3A5A78);
    g.beginGradientFill(rt::GradientType::Linear, {0xFFFFFF, rt::Rgb(i % 3 ? 0x99CC00 : 0x7799DD)}, {1, 1}, {0, 255},
                        rt::Matrix::gradientBox(kTileW, kTileH, M_PI / 2, 0, 0));
    g.drawRoundRect(0, 0, kTileW, kTileH, 12);
    g.endFill();
    s->setPosition((i % kColumns) * (kTileW + 4), (i / kColumns) * (kTileH + 6));
    return s;
}

struct FormScene {
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();
    std::shared_ptr<UForm> form;
    std::shared_ptr<rt::DisplayObject> body;
    std::shared_ptr<ScrollBar> bar;
    QImage screen{kStageW, kStageH, QImage::Format_ARGB32_Premultiplied};
    int step = 0;

    // standIn: the body holds one bitmap of what the tiles show.
    explicit FormScene(bool standIn) {
        stage->setStageSize(kStageW, kStageH);
        // The form registers its stage-wide listeners on the stage of its birth.
        globalEventDispatcher::init(stage);
        ground::init(stage);
        form = create<UForm>();
        form->setPosition(200, 60);
        form->setSize(520, 660);
        form->setVerticalMove(true);
        form->setShowScrollBarV(true);
        auto tiles = std::make_shared<rt::Sprite>();
        for (int i = 0; i < kTiles; ++i) tiles->addChild(tile(i));
        if (standIn) {
            const rt::Rect b = tiles->getBounds(tiles.get());
            auto data = std::make_shared<rt::BitmapData>(int(std::ceil(b.right())), int(std::ceil(b.bottom())), true, 0);
            data->draw(*tiles, rt::Matrix{}, true);
            form->addBodyChild(std::make_shared<rt::Bitmap>(data));
        } else {
            for (int i = 0; i < kTiles; ++i) form->addBodyChild(tiles->getChildAt(0));
        }
        stage->addChild(form);
        // The body is the form's first child; the bar was added last.
        body = form->getChildAt(0);
        for (int i = 0; i < form->numChildren(); ++i)
            if (auto b = std::dynamic_pointer_cast<ScrollBar>(form->getChildAt(i))) bar = b;
        form->invalidate();
        rt::Scheduler::instance().runRenderPass(true);
        repaint();
    }

    void repaint() {
        QPainter p(&screen);
        stage->paint(p, stage->changedRegion());
    }

    // One frame of a drag: whole pixels up and down within the range.
    void dragFrame() {
        const double y = form->bodyArea().y - 400 - ((++step % 2) ? 24 : 0);
        body->setY(y);
        bar->setPosition(form->bodyArea().y - y);
        rt::Scheduler::instance().runRenderPass();
        repaint();
    }
};

FormScene& tilesScene() {
    static FormScene s(false);
    return s;
}

FormScene& bitmapScene() {
    static FormScene s(true);
    return s;
}

void BM_DragFrameTiles(benchmark::State& state) {
    FormScene& s = tilesScene();
    for (auto _ : state) {
        s.dragFrame();
        benchmark::ClobberMemory();
    }
}

void BM_DragFrameCachedBody(benchmark::State& state) {
    FormScene& s = bitmapScene();
    for (auto _ : state) {
        s.dragFrame();
        benchmark::ClobberMemory();
    }
}

// A scroll bar of its own stage, fading in and out one tick at a time: the
// pixels repainted outside the handle, per tick.
double fadePixelsOutsideHandle() {
    auto stage = std::make_shared<rt::Stage>();
    stage->setStageSize(kStageW, kStageH);
    globalEventDispatcher::init(stage);
    ground::init(stage);
    auto bar = create<ScrollBar>();
    bar->setPosition(500, 100);
    bar->setSize(20, 600);
    bar->setProperties(0, 1800, 600);
    stage->addChild(bar);
    rt::Scheduler::instance().runRenderPass(true);
    QImage screen(kStageW, kStageH, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&screen);
        stage->paint(p, stage->changedRegion());
    }
    const rt::Rect b = bar->getChildAt(0)->getBounds(stage.get());
    const QRegion handle(QRectF(b.x, b.y, b.width, b.height).toAlignedRect().adjusted(-2, -2, 2, 2));
    double painted = 0;
    int ticks = 0;
    for (bool shown : {true, false}) {
        bar->setVisible(shown);
        for (int i = 0; i < 10; ++i, ++ticks) {
            rt::Scheduler::instance().advance(17);
            rt::Scheduler::instance().runRenderPass();
            const QRegion area = stage->changedRegion();
            for (const QRect& r : area.subtracted(handle)) painted += double(r.width()) * r.height();
            QPainter p(&screen);
            stage->paint(p, area);
        }
    }
    bar->finalize();
    return painted / ticks;
}

// The figures in one run, the two drags taken in turns so that both see the
// same load on the machine.
void BM_Ratios(benchmark::State& state) {
    FormScene& tiles = tilesScene();
    FormScene& cached = bitmapScene();
    double drag = 0, floor = 0;
    int turn = 0;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i, ++turn)
            timeInTurns(turn, drag, floor, [&] { tiles.dragFrame(); }, [&] { cached.dragFrame(); });
        benchmark::ClobberMemory();
    }
    const double frames = double(state.iterations()) * 20;
    state.counters["drag_vs_cached_body"] = drag / floor;
    state.counters["drag_ms"] = drag / frames * 1e3;
    state.counters["cached_body_ms"] = floor / frames * 1e3;
    state.counters["fade_px_outside_handle"] = fadePixelsOutsideHandle();
}

BENCHMARK(BM_Ratios)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(2);
BENCHMARK(BM_DragFrameTiles)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_DragFrameCachedBody)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    return bench::benchmarkMain<QApplication>(argc, argv, [] {
        rt::Scheduler::instance().resetManual();
        benchmark::RunSpecifiedBenchmarks();
        ground::finalize();
        globalEventDispatcher::init(nullptr);
        return 0;
    });
}
