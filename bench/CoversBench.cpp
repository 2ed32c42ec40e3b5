// The bookshelf's covers, against the floor of their bare images:
// - a magnification frame of 20 covers (one step of the row under a moving
//   pointer, then the stage drawn) against drawing 20 bitmaps of the same
//   pictures at the same sizes and places; both drawn in turn in every
//   iteration, the ratio reported (at most 1.2);
// - a shelf at rest, the pointer away: frames that leave something to paint
//   (none allowed);
// - the memory of 50 covers with their pictures in, against the pixels of
//   the decoded pictures (at most 1.2 times);
// - a frame of the row scrolling under an arrow, and one of the row dragged
//   (the pointer held down and sweeping), each with the frame's handlers and
//   the paint of what changed, against the same screen whose row is one
//   cached bitmap moved as far, both rows showing the same part of
//   themselves (at most 1.1 times).
// The pictures are the sample site's cover images as the build lays them
// out (build/site). Exits 1 when a figure is over its bound.
#include "BenchmarkMain.h"
#include "SiteStyles.h"

#include "app/BookshelfGraphics.h"
#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "app/_MessageManager.h"
#include "app/_StandardMenu.h"
#include "app/globalEventDispatcher.h"
#include "app/ground.h"
#include "bookmenus/Cover.h"
#include "bookmenus/CoverArranger.h"
#include "content/Book.h"
#include "framework/core/create.h"
#include "framework/theme/StyleLog.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/graphics/GraphicsLibrary.h"
#include "runtime/input/InputDispatcher.h"
#include "runtime/io/Files.h"
#include "runtime/loader/Loader.h"
#include "theme/ThemeManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kStageW = 1024, kStageH = 768;
constexpr double kFrameBound = 1.2;
constexpr double kMemoryBound = 1.2;
constexpr double kScrollBound = 1.1;

const char* const kDirs[] = {"lighthouse-year/", "counting-clouds/", "little-kite/",    "moss-and-stone/",
                             "night-train/",     "apples-in-autumn/", "snails-garden/", "harbour-lights/"};

std::string buildFolder() { return QCoreApplication::applicationDirPath().toStdString() + "/../"; }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The figures main checks after the run.
struct Figures {
    double frameRatio = 0;
    double repaints = -1;
    double memoryRatio = 0;
    double arrowRatio = 0;
    double dragRatio = 0;
} figures;

// Book i of the shelf: a sample book's folder and package (the site's eight, again and again).
std::shared_ptr<Book> makeBook(int i) {
    const std::string folder = std::string("public/content/") + kDirs[i % 8];
    auto parsed = XmlDocument::parse(readFile(buildFolder() + "site/" + folder + "OEBPS/package.xml"));
    auto book = std::make_shared<Book>();
    book->loadFromDir(folder, "");
    if (parsed.ok()) book->buildModel(*parsed.document);
    return book;
}

bool waitForImages(const std::vector<std::shared_ptr<Cover>>& covers) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 20000) {
        bool all = true;
        for (const auto& c : covers) all = all && c->loader()->content();
        if (all) return true;
        rt::Scheduler::instance().processQtEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return false;
}

struct Session {
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();
    rt::GraphicsLibrary graphics;

    Session() {
        rt::Scheduler::instance().resetManual();
        stage->setStageSize(kStageW, kStageH);
        rt::Files::setFolderOverride(rt::Files::Folder::Application, buildFolder() + "site/");
        ::logger = std::make_shared<_Logger>();
        ::messageManager = std::make_shared<_MessageManager>(::logger);
        BookshelfGraphics::registerAll(graphics);
        auto styles = std::make_shared<bench::SiteStyles>();
        ::themeManager = std::make_shared<ThemeManager>(styles, std::make_shared<StyleLog>(::logger, ::messageManager),
                                                        graphics);
        ::themeManager->loadTheme("calmblue");
        if (styles->pending) styles->pending();
        globalEventDispatcher::init(stage);
        ground::init(stage);
        rt::Scheduler::instance().runFrame();
    }
};

Session& session() {
    static Session s;
    return s;
}

// Covers of books 0 .. count-1 in a row on the stage, pictures in.
struct Row {
    std::vector<std::shared_ptr<Book>> books;
    std::vector<std::shared_ptr<Cover>> covers;
    std::shared_ptr<CoverArranger> row = create<CoverArranger>();

    explicit Row(int count) {
        std::string order = "<group>";
        for (int i = 0; i < count; ++i) {
            books.push_back(makeBook(i));
            auto cover = create<Cover>();
            cover->loadByBook(books.back());
            covers.push_back(cover);
            row->addCover(cover);
        }
        waitForImages(covers);
        // Shown in shelf order, side by side: the row finds covers by ISBN,
        // and the site's eight repeat, so the row is laid out by hand as it
        // lays itself out.
        double x = 0;
        for (const auto& c : covers) {
            row->addChild(c);
            c->setPosition(x, 0);
            x += c->width() + CoverArranger::COVER_SPACING;
        }
    }
};

// Draws into a target already cleared.
void drawStage(rt::Stage& stage, QImage& into) {
    QPainter painter(&into);
    stage.renderTo(painter);
}

void BM_MagnificationFrameOver20BareImages(benchmark::State& state) {
    Session& s = session();
    Row covers(20);
    auto coversLayer = std::make_shared<rt::Sprite>();
    coversLayer->addChild(covers.row);
    covers.row->setPosition(30, 600);
    // The floor: the same decoded pictures as plain bitmaps, placed and
    // sized as the covers are after each step.
    auto bare = std::make_shared<rt::Sprite>();
    bare->setPosition(30, 600);
    std::vector<std::shared_ptr<rt::Bitmap>> bitmaps;
    for (const auto& c : covers.covers) {
        auto picture = std::dynamic_pointer_cast<rt::Bitmap>(c->loader()->content());
        auto bitmap = std::make_shared<rt::Bitmap>(picture ? picture->bitmapData() : nullptr, true);
        bare->addChild(bitmap);
        bitmaps.push_back(bitmap);
    }
    QImage target(kStageW, kStageH, QImage::Format_ARGB32_Premultiplied);
    // The pointer over the row; the magnification at full strength.
    s.stage->setPointerPosition({400, 500});
    s.stage->addChild(coversLayer);
    using Clock = std::chrono::steady_clock;
    double framed = 0, floor = 0;
    double pointer = 300;
    for (auto _ : state) {
        pointer = pointer > 900 ? 300 : pointer + 7;
        target.fill(0);
        const auto t0 = Clock::now();
        for (const auto& c : covers.covers) c->arrange(pointer, 1, CoverArranger::INFLUENCE_RADIUS);
        double at = 0;
        for (const auto& c : covers.covers) {
            c->setPosition(at, 0);
            at += c->width() + CoverArranger::COVER_SPACING;
        }
        drawStage(*s.stage, target);
        const auto t1 = Clock::now();
        s.stage->removeChild(coversLayer);
        for (std::size_t i = 0; i < bitmaps.size(); ++i) {
            const auto& c = covers.covers[i];
            const auto& data = bitmaps[i]->bitmapData();
            if (!data) continue;
            bitmaps[i]->setScaleX(c->width() / data->width());
            bitmaps[i]->setScaleY(c->height() / data->height());
            bitmaps[i]->setPosition(c->x(), -c->height());
        }
        s.stage->addChild(bare);
        target.fill(0);
        const auto t2 = Clock::now();
        drawStage(*s.stage, target);
        const auto t3 = Clock::now();
        s.stage->removeChild(bare);
        s.stage->addChild(coversLayer);
        framed += std::chrono::duration<double>(t1 - t0).count();
        floor += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    s.stage->removeChild(coversLayer);
    figures.frameRatio = floor > 0 ? framed / floor : 0;
    state.counters["ratio"] = figures.frameRatio;
    state.counters["bare_ms"] = benchmark::Counter(floor * 1000 / static_cast<double>(state.iterations()));
    for (const auto& c : covers.covers) c->finalize();
    covers.row->finalize();
}

// The whole screen with 20 covers, enabled, the pointer away from the row.
void BM_ShelfAtRest(benchmark::State& state) {
    Session& s = session();
    std::vector<std::shared_ptr<Book>> books;
    std::string order = "<bookshelf><books/><order>";
    for (int i = 0; i < 8; ++i) books.push_back(makeBook(i));
    auto menu = create<_StandardMenu>();
    menu->setSize(kStageW, kStageH);
    // The eight of the site, so the row is wider than the stage.
    auto parsed = XmlDocument::parse(readFile(buildFolder() + "site/private/config/bookshelf.xml"));
    menu->build(books, parsed.ok() ? *parsed.document : XmlDocument());
    ground::addChildAt(menu, 0);
    menu->setEnabled(true);
    menu->setBrandingHeight(74);
    waitForImages(menu->arranger()->shownCovers());
    s.stage->setPointerPosition({kStageW / 2.0, 20});
    auto& scheduler = rt::Scheduler::instance();
    for (int i = 0; i < 5; ++i) scheduler.runFrame();
    s.stage->clearChanged();
    long repaints = 0;
    for (auto _ : state) {
        scheduler.advance(17);
        if (s.stage->needsPaint()) ++repaints;
        s.stage->clearChanged();
    }
    figures.repaints = static_cast<double>(repaints);
    state.counters["repaints"] = figures.repaints;
    ground::removeChild(menu);
    menu->finalize();
}


// The whole screen of the site's shelf on a stage of its own, as the window
// paints it: only what changed since the last paint.
struct Screen {
    std::shared_ptr<rt::Stage> stage;
    std::vector<std::shared_ptr<Book>> books;
    std::shared_ptr<_StandardMenu> menu = create<_StandardMenu>();
    QImage target{kStageW, kStageH, QImage::Format_ARGB32_Premultiplied};

    explicit Screen(std::shared_ptr<rt::Stage> on) : stage(std::move(on)) {
        for (int i = 0; i < 8; ++i) books.push_back(makeBook(i));
        menu->setSize(kStageW, kStageH);
        auto parsed = XmlDocument::parse(readFile(buildFolder() + "site/private/config/bookshelf.xml"));
        menu->build(books, parsed.ok() ? *parsed.document : XmlDocument());
        stage->addChildAt(menu, 0);
        menu->setEnabled(true);
        menu->setBrandingHeight(74);
        waitForImages(menu->arranger()->shownCovers());
        rt::Scheduler::instance().runFrame();
        target.fill(0);
        paint();
    }
    ~Screen() {
        stage->removeChild(menu);
        menu->finalize();
        for (const auto& b : books) b->finalize();
    }
    void paint() {
        const QRegion area = stage->changedRegion();
        QPainter painter(&target);
        stage->paint(painter, area);
    }
};

// One frame of the row moving by itself (pressed on, or under an arrow),
// the frame's handlers and paint, against the same screen whose row is one
// cached bitmap moved by as much. `move` starts the motion on the screen.
double scrollRatio(benchmark::State& state, const std::function<void(Screen&)>& move) {
    Session& s = session();
    Screen real(s.stage);
    auto floorStage = std::make_shared<rt::Stage>();
    floorStage->setStageSize(kStageW, kStageH);
    Screen cached(floorStage);
    // The floor's row changes no more: it only moves.
    cached.menu->setEnabled(false);
    cached.menu->arranger()->setCacheAsBitmap(true);
    cached.paint();
    move(real);
    // Both rows show the same part of themselves.
    cached.menu->arranger()->setX(real.menu->arranger()->x());
    cached.paint();
    using Clock = std::chrono::steady_clock;
    auto& scheduler = rt::Scheduler::instance();
    double framed = 0, floor = 0, handlersTime = 0;
    const auto& range = *real.menu->scrollRect();
    for (auto _ : state) {
        const double before = real.menu->arranger()->x();
        const auto t0 = Clock::now();
        scheduler.advance(17);
        const auto tm = Clock::now();
        real.paint();
        const auto t1 = Clock::now();
        handlersTime += std::chrono::duration<double>(tm - t0).count();
        const double moved = real.menu->arranger()->x() - before;
        auto& row = *cached.menu->arranger();
        row.setX(std::clamp(row.x() + moved, range.x, range.x + range.width));
        const auto t2 = Clock::now();
        cached.paint();
        const auto t3 = Clock::now();
        framed += std::chrono::duration<double>(t1 - t0).count();
        floor += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        // At an end of its range the row turns back.
        if (moved == 0) {
            state.PauseTiming();
            move(real);
            state.ResumeTiming();
        }
    }
    // A pointer held down is let go, for the next run.
    real.stage->input().pointerUp({real.stage->mouseX(), real.stage->mouseY()});
    const double ratio = floor > 0 ? framed / floor : 0;
    state.counters["ratio"] = ratio;
    state.counters["cached_ms"] = benchmark::Counter(floor * 1000 / static_cast<double>(state.iterations()));
    state.counters["handlers_ms"] = benchmark::Counter(handlersTime * 1000 / static_cast<double>(state.iterations()));
    return ratio;
}

void BM_ArrowScrollFrameOverCachedRow(benchmark::State& state) {
    bool right = true;
    figures.arrowRatio = scrollRatio(state, [&right](Screen& screen) {
        // Under the arrow toward the other end, 5 pixels in from its edge.
        auto& input = screen.stage->input();
        const double y = screen.menu->arrowRight()->y();
        input.pointerMove({kStageW / 2.0, 100});
        input.pointerMove({right ? kStageW - 10 - 5.0 : 10 + 5.0, y});
        right = !right;
    });
}

void BM_DragFrameOverCachedRow(benchmark::State& state) {
    // Held down, the pointer sweeps to and fro between x = 100 and 900, a
    // step each frame; the row, started in the middle of its range, follows.
    struct Sweep {
        double x = 500;
        double step = -6;
    };
    auto sweep = std::make_shared<Sweep>();
    bool started = false;
    figures.dragRatio = scrollRatio(state, [sweep, &started](Screen& screen) {
        if (started) return;
        started = true;
        const auto& range = *screen.menu->scrollRect();
        screen.menu->arranger()->setX(range.x + range.width / 2);
        auto& input = screen.stage->input();
        input.pointerMove({sweep->x, 300});
        input.pointerDown({sweep->x, 300});
        auto* stage = screen.stage.get();
        screen.menu->addEventListener(rt::DisplayEvents::ENTER_FRAME, rt::ListenerId{sweep.get(), "sweep"},
                                      [sweep, stage](rt::Event&) {
                                          if (sweep->x + sweep->step < 100 || sweep->x + sweep->step > 900)
                                              sweep->step = -sweep->step;
                                          sweep->x += sweep->step;
                                          stage->input().pointerMove({sweep->x, 300});
                                      });
    });
}

std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

void BM_MemoryOf50Covers(benchmark::State& state) {
    Session& s = session();
    {
        // What the first covers drawn load once for all (fonts, glyphs) is
        // no cover's.
        Row warm(2);
        s.stage->addChild(warm.row);
        warm.row->setY(600);
        QImage target(kStageW, kStageH, QImage::Format_ARGB32_Premultiplied);
        target.fill(0);
        drawStage(*s.stage, target);
        s.stage->removeChild(warm.row);
        for (const auto& c : warm.covers) c->finalize();
        warm.row->finalize();
    }
    for (auto _ : state) {
        const std::size_t before = residentBytes();
        auto covers = std::make_unique<Row>(50);
        s.stage->addChild(covers->row);
        covers->row->setY(600);
        QImage target(kStageW, kStageH, QImage::Format_ARGB32_Premultiplied);
        target.fill(0);
        drawStage(*s.stage, target);
        const std::size_t after = residentBytes();
        double decoded = 0;
        for (const auto& c : covers->covers) {
            auto bitmap = std::dynamic_pointer_cast<rt::Bitmap>(c->loader()->content());
            if (bitmap && bitmap->bitmapData()) decoded += 4.0 * bitmap->bitmapData()->width() * bitmap->bitmapData()->height();
        }
        // The frame's own target is no cover's.
        const double held = static_cast<double>(after - before) - 4.0 * kStageW * kStageH;
        figures.memoryRatio = decoded > 0 ? held / decoded : 0;
        state.counters["ratio"] = figures.memoryRatio;
        state.counters["decoded_MB"] = decoded / 1e6;
        s.stage->removeChild(covers->row);
        for (const auto& c : covers->covers) c->finalize();
        covers->row->finalize();
    }
}

} // namespace

// First, while the heap holds no memory freed by the others.
BENCHMARK(BM_MemoryOf50Covers)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MagnificationFrameOver20BareImages)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_ShelfAtRest)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_ArrowScrollFrameOverCachedRow)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_DragFrameOverCachedRow)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

int main(int argc, char** argv) {
    return bench::benchmarkMain<QApplication>(argc, argv, [] {
        benchmark::RunSpecifiedBenchmarks();
        std::printf("magnification frame / bare images: %.2f (bound %.1f)\n", figures.frameRatio, kFrameBound);
        std::printf("frames at rest that repaint: %.0f (bound 0)\n", figures.repaints);
        std::printf("memory of 50 covers / decoded pixels: %.2f (bound %.1f)\n", figures.memoryRatio, kMemoryBound);
        std::printf("arrow-scroll frame / cached row: %.2f (bound %.1f)\n", figures.arrowRatio, kScrollBound);
        std::printf("drag frame / cached row: %.2f (bound %.1f)\n", figures.dragRatio, kScrollBound);
        const bool over = figures.frameRatio > kFrameBound || figures.repaints > 0 ||
                          figures.memoryRatio > kMemoryBound || figures.arrowRatio > kScrollBound ||
                          figures.dragRatio > kScrollBound;
        ground::finalize();
        globalEventDispatcher::init(nullptr);
        resetAllServices();
        return over ? 1 : 0;
    });
}
