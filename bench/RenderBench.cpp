// A landscape spread: two 1536x2048 page bitmaps scaled to fit a 2048x1536
// stage side by side, with toolbar-like controls over them. Qt's raster
// engine spreads large image work over threads, so CPU time is that of the
// whole process: steadier than wall time on a busy machine.
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/DropShadowFilter.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kStageW = 2048, kStageH = 1536;
constexpr int kPageW = 1536, kPageH = 2048;
constexpr double kPageScale = double(kStageH) / kPageH;

// An opaque page with some structure (decoded JPEGs are opaque RGB32).
QImage makePage(int seed) {
    QImage page(kPageW, kPageH, QImage::Format_RGB32);
    page.fill(QColor(250, 248, 240));
    QPainter p(&page);
    for (int y = 120; y < kPageH - 120; y += 36)
        p.fillRect(QRect(140, y, kPageW - 280 - ((y / 36 + seed) % 5) * 90, 14), QColor(60, 60, 70));
    p.fillRect(QRect(200, 300, 600, 400), QColor(120 + seed * 40, 150, 190));
    return page;
}

void drawControl(rt::Graphics& g, double w, double h, rt::Rgb top, rt::Rgb bottom) {
    g.clear();
    g.lineStyle(1, 0x8BB714);
    g.beginGradientFill(rt::GradientType::Linear, {top, bottom}, {1, 1}, {1, 255},
                        rt::Matrix::gradientBox(w, h, M_PI / 2, -w / 2, -h / 2));
    g.drawRoundRect(-w / 2, -h / 2, w, h, 18);
    g.endFill();
}

struct Scene {
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();
    std::vector<std::shared_ptr<rt::Sprite>> controls;
    std::shared_ptr<rt::Sprite> shadowed; // the one that changes
    QImage pages[2] = {makePage(0), makePage(1)};

    Scene() {
        stage->setStageSize(kStageW, kStageH);
        for (int i = 0; i < 2; ++i) {
            auto bitmap = std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(pages[i]), true);
            bitmap->setScaleX(kPageScale);
            bitmap->setScaleY(kPageScale);
            bitmap->setX(i * kPageW * kPageScale);
            stage->addChild(bitmap);
        }
        // A toolbar of 24 buttons, every third with a shadow.
        auto bar = std::make_shared<rt::Sprite>();
        bar->setPosition(0, kStageH - 90);
        bar->graphics().beginFill(0x333333, 0.85);
        bar->graphics().drawRect(0, 0, kStageW, 90);
        stage->addChild(bar);
        for (int i = 0; i < 24; ++i) {
            auto c = std::make_shared<rt::Sprite>();
            drawControl(c->graphics(), 72, 56, 0xEFEFEF, i % 2 ? 0x99CC00 : 0xDFDFDF);
            c->setPosition(60 + i * 80, 45);
            if (i % 3 == 0) c->setFilters({std::make_shared<rt::DropShadowFilter>(2, 296, 0, 0.79, 3, 3, 0.7, 1, true)});
            bar->addChild(c);
            controls.push_back(c);
        }
        // A floating form with a shadow, a caption and text-like lines.
        auto form = std::make_shared<rt::Sprite>();
        form->setPosition(1400, 200);
        drawControl(form->graphics(), 500, 640, 0xFFFFFF, 0xF4F4F4);
        form->setFilters({std::make_shared<rt::DropShadowFilter>(4, -45, 0, 0.1, 3, 3, 1, 1)});
        for (int line = 0; line < 12; ++line) {
            auto text = std::make_shared<rt::Shape>();
            for (int word = 0; word < 6; ++word) {
                text->graphics().beginFill(0x222222);
                text->graphics().drawRect(-220 + word * 70, 0, 55 - (word * 7 + line * 3) % 20, 12);
            }
            text->setY(-280 + line * 40);
            form->addChild(text);
        }
        stage->addChild(form);
        controls.push_back(form);
        // Stickers over the pages.
        for (int i = 0; i < 8; ++i) {
            auto sticker = std::make_shared<rt::Sprite>();
            drawControl(sticker->graphics(), 64, 64, 0xFFEE88, 0xFFCC00);
            sticker->setPosition(200 + i * 150, 300 + (i % 3) * 200);
            if (i % 2 == 0) sticker->setFilters({std::make_shared<rt::DropShadowFilter>(4, 45, 0, 0.5, 6, 6, 1, 2)});
            stage->addChild(sticker);
            controls.push_back(sticker);
        }
        shadowed = controls.front();
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

QImage& target() {
    static QImage image(kStageW, kStageH, QImage::Format_ARGB32_Premultiplied);
    return image;
}

void BM_FloorTwoBitmaps(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        QPainter p(&target());
        p.fillRect(QRect(0, 0, kStageW, kStageH), Qt::white);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        for (int i = 0; i < 2; ++i) {
            p.setTransform(QTransform(kPageScale, 0, 0, kPageScale, i * kPageW * kPageScale, 0));
            p.drawImage(QPointF(0, 0), s.pages[i]);
        }
        p.end();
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

// One toolbar button redraws itself (a new look: its shadow is made again).
void BM_OneControlChange(benchmark::State& state) {
    Scene& s = scene();
    int flip = 0;
    for (auto _ : state) {
        drawControl(s.shadowed->graphics(), 72, 56, 0xEFEFEF, (++flip % 2) ? 0x7AB500 : 0x99CC00);
        QPainter p(&target());
        s.stage->renderTo(p);
        p.end();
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

BENCHMARK(BM_DropShadowFilter)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FloorTwoBitmaps)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_StagePagesOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_OneControlChange)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FullFrameAllChanged)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
