// Content windows over a loopback site of generated books.
//
// Turn: a window of 1024x768 turns between two spreads of 1200x1600 pages
// held in its page cache, through to the drawn frame (the needle's move, the
// slide, the completion after the flip and the stage drawn), against the
// floor of drawing the spread's two bitmaps alone with QPainter.
//
// Memory: two windows side by side, a page cache of 4 each, turn 500 times
// back and forth through books of 40 pages of 600x800; the pixels of every
// page bitmap still alive are counted after each turn against the 8 pages
// the two caches may hold. Exits 1 when either figure is over its bound
// (1.2 and 1.1).
#include "BenchmarkMain.h"
#include "GeneratedBookSite.h"
#include "Reporter.h"
#include "TimedInTurns.h"

#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "app/_PublishVariables.h"
#include "content/Book.h"
#include "contentDisplay/ContentWindow.h"
#include "contentDisplay/PaperLoader.h"
#include "framework/content/INeedle.h"
#include "framework/content/ISpine.h"
#include "framework/core/create.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Stage.h"
#include "runtime/loader/Loader.h"
#include "runtime/net/Request.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <set>

namespace {

using bench::pageJpeg;
using bench::viewShown;

struct World {
    bench::GeneratedBookSite site;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();

    World() {
        rt::Scheduler::instance().resetManual();
        stage->setStageSize(1024, 768);
        ::logger = std::make_shared<_Logger>();
        site.set("publish.xml", "<publish><page cacheSize=\"4\"/></publish>");
        auto settings = std::make_shared<_PublishVariables>();
        bool in = false;
        settings->addEventListener(XMLLoader::INIT, rt::ListenerId{this, "in"}, [&in](rt::Event&) { in = true; });
        settings->load(rt::Request(site.siteRoot() + "publish.xml"));
        loopback::waitFor([&] { return in; }, 10000);
        settings->removeListenersOf(this);
        ::publishVariables = settings;
    }
    ~World() {
        ::publishVariables.reset();
        ::logger.reset();
    }

    std::shared_ptr<Book> book(const std::string& folder, int pages, int width, int height) {
        const std::string isbn = "97800000" + std::to_string(10000 + pages + width);
        site.addBook(folder, isbn, pages, width, height);
        auto loaded = std::make_shared<Book>();
        loaded->loadFromDir(site.siteRoot() + folder, isbn);
        loopback::waitFor([&] { return loaded->ready(); }, 10000);
        return loaded;
    }
    std::shared_ptr<ContentWindow> window(double x, double w, double h) {
        auto made = create<ContentWindow>();
        made->setX(x);
        made->setSize(w, h);
        stage->addChild(made);
        return made;
    }
    // A move of the needle through to its view's completion.
    bool turn(ContentWindow& window, const std::function<void()>& move) {
        move();
        const bool loaded = loopback::waitFor([&] { return viewShown(window); }, 10000);
        rt::Scheduler::instance().advance(50);
        return loaded && window.contentInited();
    }
};

World* world = nullptr;

// --- Memory ---

struct MemoryFigures {
    double ratio = 0;
    std::int64_t maxBytes = 0;
    std::int64_t bound = 0;
    int turns = 0;
};

MemoryFigures memoryAcrossTurns() {
    constexpr int kW = 600, kH = 800, kTurns = 500;
    auto first = world->book("m1/", 40, kW, kH);
    auto second = world->book("m2/", 41, kW, kH);
    auto left = world->window(0, 512, 768), right = world->window(512, 512, 768);
    left->openBook(first, nullptr, -1, 2);
    right->openBook(second, nullptr, -1, 2);
    loopback::waitFor([&] { return left->contentInited() && right->contentInited(); }, 10000);

    std::vector<std::weak_ptr<rt::BitmapData>> seen;
    std::set<const void*> known;
    auto collect = [&](const ContentWindow& window) {
        for (const auto& page : window.papers())
            if (auto bitmap = std::dynamic_pointer_cast<rt::Bitmap>(page->imageLoader()->content()))
                if (known.insert(bitmap->bitmapData().get()).second) seen.push_back(bitmap->bitmapData());
    };
    auto held = [&] {
        std::int64_t bytes = 0;
        for (const auto& weak : seen)
            if (auto data = weak.lock()) bytes += data->image().sizeInBytes();
        return bytes;
    };

    MemoryFigures figures;
    figures.bound = std::int64_t(8) * kW * kH * 4;
    int direction[2] = {1, 1};
    for (int i = 0; i < kTurns; ++i) {
        const int side = i % 2;
        ContentWindow& window = side ? *right : *left;
        auto needle = (side ? second : first)->spine()->needle();
        if (needle->currentIndex() + 2 >= 40 - side) direction[side] = -1;
        if (needle->currentIndex() == 0) direction[side] = 1;
        if (!world->turn(window, [&] { direction[side] > 0 ? needle->next() : needle->prev(); })) {
            std::fprintf(stderr, "turn %d did not complete\n", i);
            break;
        }
        collect(*left);
        collect(*right);
        figures.maxBytes = std::max(figures.maxBytes, held());
        ++figures.turns;
    }
    left->finalize();
    right->finalize();
    world->stage->removeChildren();
    figures.ratio = double(figures.maxBytes) / double(figures.bound);
    return figures;
}

// --- Turn to frame ---

struct TurnScene {
    std::shared_ptr<Book> book;
    std::shared_ptr<ContentWindow> window;
    QImage target{1024, 768, QImage::Format_ARGB32_Premultiplied};
    QImage pages[4];

    TurnScene() {
        book = world->book("t/", 8, 1200, 1600);
        window = world->window(0, 1024, 768);
        window->openBook(book, nullptr, -1, 2);
        loopback::waitFor([&] { return window->contentInited(); }, 10000);
        auto needle = book->spine()->needle();
        // Both spreads in the cache.
        world->turn(*window, [&] { needle->goTo(2); });
        world->turn(*window, [&] { needle->goTo(0); });
        for (int i = 0; i < 4; ++i) pages[i] = QImage::fromData(QByteArray::fromStdString(pageJpeg(1200, 1600, i)), "JPEG")
                                                   .convertToFormat(QImage::Format_RGB32);
    }
};

// Made by the first benchmark that needs it, released before the world.
std::unique_ptr<TurnScene> scene;

TurnScene& turnScene() {
    if (!scene) scene = std::make_unique<TurnScene>();
    return *scene;
}

// The spread's two bitmaps where the window shows them, alternating spreads.
void drawBare(TurnScene& s, int spread) {
    const double scale = s.window->zoom();
    const double x0 = 512 - 1200 * scale, y0 = 384 - 800 * scale;
    QPainter p(&s.target);
    p.fillRect(QRect(0, 0, 1024, 768), Qt::white);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int i = 0; i < 2; ++i) {
        p.setTransform(QTransform(scale, 0, 0, scale, x0 + i * 1200 * scale, y0));
        p.drawImage(QPointF(0, 0), s.pages[spread * 2 + i]);
    }
}

// One turn to the other cached spread, completed, and the stage drawn.
bool turnAndDraw(TurnScene& s) {
    auto needle = s.book->spine()->needle();
    needle->goTo(needle->currentIndex() == 0 ? 2 : 0);
    rt::Scheduler::instance().advance(50);
    QPainter p(&s.target);
    world->stage->renderTo(p);
    return s.window->contentInited();
}

void BM_SpreadBitmapsBare(benchmark::State& state) {
    TurnScene& s = turnScene();
    int spread = 0;
    for (auto _ : state) {
        drawBare(s, spread);
        spread = 1 - spread;
        benchmark::ClobberMemory();
    }
}

void BM_CachedTurnToDrawnFrame(benchmark::State& state) {
    TurnScene& s = turnScene();
    int completed = 0;
    for (auto _ : state) {
        completed += turnAndDraw(s) ? 1 : 0;
        benchmark::ClobberMemory();
    }
    if (completed != state.iterations()) state.SkipWithError("a cached turn did not complete");
    bench::saveShot(s.target);
}

// The turn alone, without drawing: what the window adds to the frame.
void BM_CachedTurnOnly(benchmark::State& state) {
    TurnScene& s = turnScene();
    auto needle = s.book->spine()->needle();
    for (auto _ : state) {
        needle->goTo(needle->currentIndex() == 0 ? 2 : 0);
        rt::Scheduler::instance().advance(50);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_SpreadBitmapsBare)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_CachedTurnToDrawnFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_CachedTurnOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Qt's raster engine spreads large image work over threads: the process's
// CPU time counts all of it.
double processMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The ratio that is checked: the two measured in turns, one right after the
// other, so that the load of a shared machine falls on both alike; the
// medians of the CPU time.
double pairedRatio(int rounds) {
    TurnScene& s = turnScene();
    std::vector<double> bare, turn;
    for (int i = 0; i < rounds; ++i) {
        const double t0 = processMs();
        drawBare(s, i % 2);
        const double t1 = processMs();
        turnAndDraw(s);
        const double t2 = processMs();
        bare.push_back(t1 - t0);
        turn.push_back(t2 - t1);
    }
    return bench::median(turn) / bench::median(bare);
}

} // namespace

int main(int argc, char** argv) {
    return bench::benchmarkMain<QApplication>(argc, argv, [] {
        int status = 0;
        World w;
        world = &w;
        const MemoryFigures memory = memoryAcrossTurns();
        std::printf("memory: %d turns, two windows, cache 4: at most %lld bytes of page pixels held, %.3f x the "
                    "%lld of 8 pages\n",
                    memory.turns, static_cast<long long>(memory.maxBytes), memory.ratio,
                    static_cast<long long>(memory.bound));
        if (memory.turns != 500 || memory.ratio > 1.1) status = 1;

        bench::Reporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double ratio = pairedRatio(400);
        std::printf("cached turn to drawn frame: %.3f x its bitmaps drawn bare (the turn alone %.3f ms)\n", ratio,
                    reporter.cpu["BM_CachedTurnOnly"]);
        if (ratio > 1.2) status = 1;
        if (scene) scene->window->finalize();
        scene.reset();
        world = nullptr;
        return status;
    });
}
