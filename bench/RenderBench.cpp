// A landscape spread: two 1536x2048 page bitmaps scaled to fit a 2048x1536
// stage side by side, with toolbar-like controls, a shadowed form, stickers
// and a cached panel over them. Qt's raster engine spreads large image work
// over threads, so CPU time is that of the whole process: steadier than
// wall time on a busy machine. BM_Ratios takes the three figures the
// renderer is held to in one run:
//   control_vs_area        one toolbar button changed, repainted, against the
//                          same change on a stage holding only what lies in
//                          its area (at most 1.2)
//   cached_move_vs_bitmap  the cacheAsBitmap panel dragged, against dragging
//                          a plain bitmap of it (at most 1.1)
//   full_frame_vs_floor    a whole frame against QPainter drawing the two
//                          bare page bitmaps (at most 1.3)
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/DropShadowFilter.h"
#include "runtime/display/Renderer.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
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

// A panel of icons and lines, drawn once into its bitmap (cacheAsBitmap).
std::shared_ptr<rt::Sprite> makePanel() {
    auto panel = std::make_shared<rt::Sprite>();
    drawControl(panel->graphics(), 420, 300, 0xFFFFFF, 0xE8EEF4);
    for (int i = 0; i < 40; ++i) {
        auto icon = std::make_shared<rt::Sprite>();
        drawControl(icon->graphics(), 36, 36, 0xEFEFEF, i % 3 ? 0x99CC00 : 0x7799DD);
        icon->setPosition(-180 + (i % 10) * 40, -120 + (i / 10) * 44);
        panel->addChild(icon);
    }
    for (int line = 0; line < 4; ++line) {
        auto text = std::make_shared<rt::Shape>();
        for (int word = 0; word < 6; ++word) {
            text->graphics().beginFill(0x222222);
            text->graphics().drawRect(-190 + word * 62, 0, 50 - (word * 7 + line * 3) % 20, 10);
        }
        text->setY(60 + line * 22);
        panel->addChild(text);
    }
    panel->setCacheAsBitmap(true);
    return panel;
}

struct Scene {
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();
    std::vector<std::shared_ptr<rt::Sprite>> controls;
    std::shared_ptr<rt::Sprite> shadowed; // the one that changes
    std::shared_ptr<rt::DisplayObject> panel; // the one that moves
    std::vector<std::shared_ptr<rt::Bitmap>> pageBitmaps;
    QImage pages[2] = {makePage(0), makePage(1)};

    // standIn: the panel is a plain bitmap of what it shows.
    explicit Scene(bool standIn = false) {
        stage->setStageSize(kStageW, kStageH);
        for (int i = 0; i < 2; ++i) {
            auto bitmap = std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(pages[i]), true);
            bitmap->setScaleX(kPageScale);
            bitmap->setScaleY(kPageScale);
            bitmap->setX(i * kPageW * kPageScale);
            stage->addChild(bitmap);
            pageBitmaps.push_back(bitmap);
        }
        auto cached = makePanel();
        if (standIn) {
            rt::Rect b = cached->getBounds(cached.get());
            auto data = std::make_shared<rt::BitmapData>(int(std::ceil(b.width)), int(std::ceil(b.height)), true, 0);
            data->draw(*cached, rt::Matrix{1, 0, 0, 1, -b.x, -b.y}, true);
            auto bitmap = std::make_shared<rt::Bitmap>(data);
            bitmap->setPosition(b.x, b.y);
            auto holder = std::make_shared<rt::Sprite>();
            holder->addChild(bitmap);
            panel = holder;
        } else {
            panel = cached;
        }
        panel->setPosition(700, 700);
        stage->addChild(panel);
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

Scene& standInScene() {
    static Scene s(true);
    return s;
}

// The screen as the host keeps it between paints.
QImage& screen() {
    static QImage image(kStageW, kStageH, QImage::Format_ARGB32_Premultiplied);
    return image;
}

// What the host does after a frame: paint only what changed.
void repaint(rt::Stage& stage) {
    QPainter p(&screen());
    stage.paint(p, stage.changedRegion());
}

void changeControl(Scene& s, int& flip) {
    drawControl(s.shadowed->graphics(), 72, 56, 0xEFEFEF, (++flip % 2) ? 0x7AB500 : 0x99CC00);
}

void movePanel(Scene& s, int& step) {
    // Whole pixels back and forth, as a drag over the page.
    s.panel->setX(700 + ((++step % 2) ? 24 : 0));
}

// The area one control's change repaints, alone: a stage holding only what
// lies there (the pages, the toolbar strip and that control), where the
// control changes the same way and that area is painted.
struct ControlArea {
    Scene& full = scene();
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();
    std::shared_ptr<rt::Sprite> control = std::make_shared<rt::Sprite>();
    QRegion area;
    int flip = 0;

    ControlArea() {
        stage->setStageSize(kStageW, kStageH);
        for (int i = 0; i < 2; ++i) {
            auto bitmap = std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(full.pages[i]), true);
            bitmap->setScaleX(kPageScale);
            bitmap->setScaleY(kPageScale);
            bitmap->setX(i * kPageW * kPageScale);
            stage->addChild(bitmap);
        }
        auto bar = std::make_shared<rt::Sprite>();
        bar->setPosition(0, kStageH - 90);
        bar->graphics().beginFill(0x333333, 0.85);
        bar->graphics().drawRect(0, 0, kStageW, 90);
        stage->addChild(bar);
        drawControl(control->graphics(), 72, 56, 0xEFEFEF, 0x99CC00);
        control->setPosition(60, 45);
        control->setFilters(full.shadowed->filters());
        bar->addChild(control);
        repaint(*stage);
        // The area as the real stage reports it for one change.
        repaint(*full.stage);
        int f = 0;
        changeControl(full, f);
        area = full.stage->changedRegion();
        repaint(*full.stage);
    }

    void change() {
        drawControl(control->graphics(), 72, 56, 0xEFEFEF, (++flip % 2) ? 0x7AB500 : 0x99CC00);
        QPainter p(&screen());
        stage->paint(p, area);
    }
};

ControlArea& controlArea() {
    static ControlArea a;
    return a;
}

QImage& target() {
    static QImage image(kStageW, kStageH, QImage::Format_ARGB32_Premultiplied);
    return image;
}

// The two bare page bitmaps with QPainter: the floor of a full frame.
void drawFloor(Scene& s) {
    QPainter p(&target());
    p.fillRect(QRect(0, 0, kStageW, kStageH), Qt::white);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int i = 0; i < 2; ++i) {
        p.setTransform(QTransform(kPageScale, 0, 0, kPageScale, i * kPageW * kPageScale, 0));
        p.drawImage(QPointF(0, 0), s.pages[i]);
    }
}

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

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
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
    // both see the same caches and the same load on the machine.
    auto pair = [](int turn, double& a, double& b, const auto& doA, const auto& doB) {
        double t0 = cpuSeconds();
        if (turn % 2) doA(); else doB();
        double t1 = cpuSeconds();
        if (turn % 2) doB(); else doA();
        double t2 = cpuSeconds();
        (turn % 2 ? a : b) += t1 - t0;
        (turn % 2 ? b : a) += t2 - t1;
    };
    int turn = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSmall; ++i, ++turn) {
            pair(turn, change, alone, [&] { changeControl(s, flip); repaint(*s.stage); }, [&] { area.change(); });
            pair(turn, cachedMove, bitmapMove, [&] { movePanel(s, step); repaint(*s.stage); },
                 [&] { movePanel(standIn, standInStep); repaint(*standIn.stage); });
        }
        pair(turn++, full, floor, [&] { QPainter p(&target()); s.stage->renderTo(p); }, [&] { drawFloor(s); });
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

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
