// The toolbar's extension row on a reading screen of 1024x768 (a spread
// above, the row of the three built-in slots in its crumb below): one frame
// in which the width easing ticks (the slots resized and placed again, the
// drawing tool's icon moving, the pass and the stage drawn) against a frame
// of the unchanged stage (the pass with nothing marked and the stage drawn).
// BM_EasingTickOverUnchanged times both in turn in every iteration and
// reports the ratio; the program exits 1 above 1.1.
#include "BenchmarkMain.h"
#include "Reporter.h"
#include "ThemedServices.h"

#include "app/CompiledGraphics.h"
#include "app/ServiceRegistry.h"
#include "app/ground.h"
#include "extensions/audioPlayer/UAudioPlayer.h"
#include "extensions/drawingTool/UDrawingTool.h"
#include "extensions/resourceTool/UResourceTool.h"
#include "framework/core/create.h"
#include "framework/events/ExtensionEvent.h"
#include "framework/theme/XMLFill.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "theme/ThemeManager.h"
#include "tools/MenuSlot.h"
#include "tools/PresentExtensions.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr std::int64_t kFrameMs = 17;

struct Scene {
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();
    std::unique_ptr<bench::ThemedServices> services;
    std::shared_ptr<PresentExtensions> toolbar;
    std::shared_ptr<UAudioPlayer> audio;
    std::shared_ptr<UDrawingTool> drawing;
    std::shared_ptr<UResourceTool> resource;
    std::shared_ptr<MenuSlot> drawingSlot;
    QImage target{1024, 768, QImage::Format_ARGB32_Premultiplied};

    Scene() {
        rt::Scheduler::instance().resetManual();
        stage->setStageSize(1024, 768);
        services = std::make_unique<bench::ThemedServices>(stage);
        CompiledGraphics::registerAll();

        // The spread above the toolbar.
        auto spread = std::make_shared<rt::BitmapData>(1024, 676, false, 0xFFF4F1EA);
        ground::addChild(std::make_shared<rt::Bitmap>(spread));
        auto crumb = std::make_shared<rt::Sprite>();
        const XMLFill fg = themeManager->getStyle("toolbar.background").getFillByID("fg");
        fg.beginFill(crumb->graphics());
        crumb->graphics().drawRoundRect(2, 694, 571, 71, 10, 10);
        crumb->graphics().endFill();
        ground::addChild(crumb);

        toolbar = create<PresentExtensions>();
        toolbar->setSize(565, 71);
        toolbar->setPosition(5, 694);
        ground::addChild(toolbar);
        audio = create<UAudioPlayer>("");
        drawing = create<UDrawingTool>("");
        resource = create<UResourceTool>("");
        toolbar->addExtension(audio);
        toolbar->addExtension(drawing);
        toolbar->addExtension(resource);
        drawingSlot = std::dynamic_pointer_cast<MenuSlot>(toolbar->getExtensionAt(1));
        rt::Scheduler::instance().advance(1000);
    }
    ~Scene() {
        toolbar->finalize();
        services.reset();
    }

    void draw() {
        QPainter p(&target);
        stage->renderTo(p);
    }
    // One frame: its timeouts (a tick of the width timer when the widths
    // ease), frame events, the render pass, then the stage drawn.
    void frame() {
        rt::Scheduler::instance().advance(kFrameMs);
        draw();
    }
    // Opens or closes the drawing tool's slot so that the widths ease.
    void startEasing() {
        if (drawingSlot->opened())
            drawingSlot->stop();
        else {
            drawingSlot->expand();
            drawingSlot->dispatchEvent(ExtensionEvent(ExtensionEvent::EXPAND));
        }
    }
    // Lets a run of the easing end, so that the stage is unchanged.
    void settle() { rt::Scheduler::instance().advance(1000); }
};

Scene* scene = nullptr;

void BM_UnchangedStageFrame(benchmark::State& state) {
    scene->settle();
    scene->draw();
    for (auto _ : state) {
        scene->frame();
        benchmark::ClobberMemory();
    }
}

void BM_WidthEasingTickFrame(benchmark::State& state) {
    for (auto _ : state) {
        if (!scene->toolbar->easing()) {
            state.PauseTiming();
            scene->startEasing();
            state.ResumeTiming();
        }
        scene->frame();
        benchmark::ClobberMemory();
    }
    scene->settle();
}

void BM_EasingTickOverUnchanged(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double tick = 0, unchanged = 0;
    for (auto _ : state) {
        scene->settle();
        // Drawn once first, so that the timed frame finds the stage as an
        // unchanged stage is.
        scene->draw();
        const auto t0 = Clock::now();
        scene->frame();
        const auto t1 = Clock::now();
        scene->startEasing();
        // The start itself is the click's, not the tick's.
        const auto t2 = Clock::now();
        scene->frame();
        const auto t3 = Clock::now();
        if (!scene->toolbar->easing()) state.SkipWithError("the widths did not ease");
        unchanged += std::chrono::duration<double>(t1 - t0).count();
        tick += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(std::chrono::duration<double>(t3 - t2).count());
    }
    state.counters["ratio"] = unchanged > 0 ? tick / unchanged : 0;
}

BENCHMARK(BM_UnchangedStageFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidthEasingTickFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EasingTickOverUnchanged)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    return bench::benchmarkMain<QApplication>(argc, argv, [] {
        int status = 0;
        Scene s;
        scene = &s;
        bench::Reporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        if (!reporter.ratioWithinBound("BM_EasingTickOverUnchanged", "width-easing tick frame",
                                       "a frame of the unchanged stage", 1.1))
            status = 1;
        bench::saveShot(s.target);
        scene = nullptr;
        return status;
    });
}
