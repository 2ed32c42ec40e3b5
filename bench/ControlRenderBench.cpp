// The render pass of 500 controls: each marked ten times and rendered by one
// pass, against each marked once, and against calling render on each
// directly. Marks only mark, so the first should cost what the others do.
#include "BenchmarkMain.h"

#include "framework/core/create.h"
#include "framework/display/UControl.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/Stage.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kControls = 500;

// Draws what a themed control draws: a rounded, filled rectangle.
class Box : public UControl {
protected:
    void _draw() override {
        auto& g = graphics();
        g.clear();
        g.lineStyle(1, 0x3A5A78);
        g.beginFill(0x5B7FA3, 0.8);
        g.drawRoundRect(0, 0, _w, _h, 18);
        g.endFill();
    }
};

struct Scene {
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();
    std::vector<std::shared_ptr<Box>> controls;

    Scene() {
        rt::Scheduler::instance().resetManual();
        stage->setStageSize(1024, 768);
        for (int i = 0; i < kControls; ++i) {
            auto box = create<Box>();
            box->setPosition((i % 25) * 40, (i / 25) * 36);
            box->setSize(36, 32);
            stage->addChild(box);
            controls.push_back(box);
        }
        rt::Scheduler::instance().runRenderPass(true);
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_RenderEachDirectly(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        for (auto& c : s.controls) c->render();
        benchmark::ClobberMemory();
    }
}

void BM_MarkEachOnceThenPass(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        for (auto& c : s.controls) c->invalidate();
        rt::Scheduler::instance().runRenderPass();
        benchmark::ClobberMemory();
    }
}

// Ten size changes per control, as a layout that settles in steps makes.
void BM_MarkEachTenTimesThenPass(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        for (auto& c : s.controls)
            for (int i = 1; i <= 10; ++i) c->setSize(36 + (i % 2), 32);
        rt::Scheduler::instance().runRenderPass();
        benchmark::ClobberMemory();
    }
}

void BM_MarksOnly(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        for (auto& c : s.controls)
            for (int i = 1; i <= 10; ++i) c->setSize(36 + (i % 2), 32);
        benchmark::ClobberMemory();
    }
    rt::Scheduler::instance().runRenderPass();
}

BENCHMARK(BM_MarksOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderEachDirectly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkEachOnceThenPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkEachTenTimesThenPass)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return bench::benchmarkMain<QApplication>(argc, argv); }
