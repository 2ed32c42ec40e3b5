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
#include "app/ServiceRegistry.h"
#include "app/TabletLocal.h"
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
#include "runtime/io/Files.h"
#include "runtime/loader/Loader.h"
#include "runtime/net/Request.h"

#include <httplib.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

std::string jpeg(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 37 % 360, 50, 235));
    {
        QPainter p(&image);
        for (int y = height / 10; y < height * 9 / 10; y += height / 40)
            p.fillRect(QRect(width / 10, y, width * 8 / 10 - (y + seed * 13) % (width / 4), height / 100 + 2),
                       QColor(60, 60, 70));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes.toStdString();
}

std::string package(const std::string& isbn, int pages, int width, int height) {
    std::string items, refs;
    for (int i = 0; i < pages; ++i) {
        const std::string id = "p" + std::to_string(i);
        items += "<item id=\"" + id + "\" href=\"" + id + ".jpg\" media-type=\"application/x-jpg\" blockSize=\"1\"/>";
        refs += "<itemref idref=\"" + id + "\"/>";
    }
    return "<package xmlns=\"http://www.idpf.org/2007/opf\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
           "<dc:title>B</dc:title><dc:identifier id=\"isbn\">" + isbn +
           "</dc:identifier><dc:date>2020-01-01</dc:date><dc:date>2020-12-31</dc:date><dc:width>" +
           std::to_string(width) + "</dc:width><dc:height>" + std::to_string(height) +
           "</dc:height></metadata><manifest>" + items + "</manifest><spine>" + refs + "</spine><guide/></package>";
}

// Books and settings by path; everything else is 404.
class Site {
public:
    Site() {
        server_.set_keep_alive_timeout(1);
        server_.Get("/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::string key = req.matches[1];
            if (key == "api/getBookDefinition.php") key = "def";
            std::lock_guard lock(mutex_);
            auto it = files_.find(key);
            if (it == files_.end()) res.status = 404;
            else res.set_content(it->second, "application/octet-stream");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        files_["def"] = "<content xmlns=\"velmora:corvel:rydex:content:template\"><templates><template id=\"jpg\">"
                        "<rootfiles><rootfile full-path=\"OEBPS/package.xml\"/></rootfiles></template></templates>"
                        "</content>";
    }
    ~Site() {
        server_.stop();
        thread_.join();
    }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    void addBook(const std::string& folder, const std::string& isbn, int pages, int width, int height) {
        std::lock_guard lock(mutex_);
        files_[folder + "OEBPS/package.xml"] = package(isbn, pages, width, height);
        for (int i = 0; i < pages; ++i) files_[folder + "OEBPS/p" + std::to_string(i) + ".jpg"] = jpeg(width, height, i);
    }
    void set(const std::string& path, std::string text) {
        std::lock_guard lock(mutex_);
        files_[path] = std::move(text);
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, std::string> files_;
};

bool waitFor(const std::function<bool()>& done, int limitMs = 10000) {
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer wake;
    wake.start(2);
    while (!done() && elapsed.elapsed() < limitMs) {
        rt::Scheduler::instance().processQtEvents();
        if (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return done();
}

bool viewShown(const ContentWindow& window) {
    for (const auto& page : window.papers())
        if (!page->shown()) return false;
    return !window.papers().empty();
}

struct World {
    Site site;
    std::string storage = rt::Files::createTempFolder().value_or("/tmp");
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();

    World() {
        rt::Scheduler::instance().resetManual();
        stage->setStageSize(1024, 768);
        ::logger = std::make_shared<_Logger>();
        TabletLocal::Options options;
        options.settings = ApiSettings::fromSiteRoot(site.root());
        options.appFolder = options.storageFolder = options.documentsFolder = storage;
        auto platform = std::make_shared<TabletLocal>(options);
        platform->session().open("0123456789abcdef0123456789abcdef");
        ::local = platform;
        site.set("publish.xml", "<publish><page cacheSize=\"4\"/></publish>");
        auto settings = std::make_shared<_PublishVariables>();
        bool in = false;
        settings->addEventListener(XMLLoader::INIT, rt::ListenerId{this, "in"}, [&in](rt::Event&) { in = true; });
        settings->load(rt::Request(site.root() + "publish.xml"));
        waitFor([&] { return in; });
        settings->removeListenersOf(this);
        ::publishVariables = settings;
    }
    ~World() {
        ::publishVariables.reset();
        ::local.reset();
        ::logger.reset();
        rt::Files::removeFolder(storage);
    }

    std::shared_ptr<Book> book(const std::string& folder, int pages, int width, int height) {
        const std::string isbn = "97800000" + std::to_string(10000 + pages + width);
        site.addBook(folder, isbn, pages, width, height);
        auto loaded = std::make_shared<Book>();
        loaded->loadFromDir(site.root() + folder, isbn);
        waitFor([&] { return loaded->ready(); });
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
        const bool loaded = waitFor([&] { return viewShown(window); });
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
    waitFor([&] { return left->contentInited() && right->contentInited(); });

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
        waitFor([&] { return window->contentInited(); });
        auto needle = book->spine()->needle();
        // Both spreads in the cache.
        world->turn(*window, [&] { needle->goTo(2); });
        world->turn(*window, [&] { needle->goTo(0); });
        for (int i = 0; i < 4; ++i) pages[i] = QImage::fromData(QByteArray::fromStdString(jpeg(1200, 1600, i)), "JPEG")
                                                   .convertToFormat(QImage::Format_RGB32);
    }
};

TurnScene& turnScene() {
    static TurnScene scene;
    return scene;
}

void BM_SpreadBitmapsBare(benchmark::State& state) {
    TurnScene& s = turnScene();
    const double scale = s.window->zoom();
    const double x0 = 512 - 1200 * scale, y0 = 384 - 800 * scale;
    int spread = 0;
    for (auto _ : state) {
        QPainter p(&s.target);
        p.fillRect(QRect(0, 0, 1024, 768), Qt::white);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        for (int i = 0; i < 2; ++i) {
            p.setTransform(QTransform(scale, 0, 0, scale, x0 + i * 1200 * scale, y0));
            p.drawImage(QPointF(0, 0), s.pages[spread * 2 + i]);
        }
        p.end();
        spread = 1 - spread;
        benchmark::ClobberMemory();
    }
}

void BM_CachedTurnToDrawnFrame(benchmark::State& state) {
    TurnScene& s = turnScene();
    auto needle = s.book->spine()->needle();
    int completed = 0;
    for (auto _ : state) {
        needle->goTo(needle->currentIndex() == 0 ? 2 : 0);
        rt::Scheduler::instance().advance(50);
        completed += s.window->contentInited() ? 1 : 0;
        QPainter p(&s.target);
        world->stage->renderTo(p);
        p.end();
        benchmark::ClobberMemory();
    }
    if (completed != state.iterations()) state.SkipWithError("a cached turn did not complete");
    if (!qEnvironmentVariableIsEmpty("READER_BENCH_SHOT")) s.target.save(qEnvironmentVariable("READER_BENCH_SHOT"));
}

BENCHMARK(BM_SpreadBitmapsBare)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_CachedTurnToDrawnFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Keeps each benchmark's CPU time per iteration for the ratio.
class Reporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> cpu;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration)
                cpu[run.benchmark_name().substr(0, run.benchmark_name().find('/'))] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    int status = 0;
    {
        World w;
        world = &w;
        const MemoryFigures memory = memoryAcrossTurns();
        std::printf("memory: %d turns, two windows, cache 4: at most %lld bytes of page pixels held, %.3f x the "
                    "%lld of 8 pages\n",
                    memory.turns, static_cast<long long>(memory.maxBytes), memory.ratio,
                    static_cast<long long>(memory.bound));
        if (memory.turns != 500 || memory.ratio > 1.1) status = 1;

        Reporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double bare = reporter.cpu["BM_SpreadBitmapsBare"], turn = reporter.cpu["BM_CachedTurnToDrawnFrame"];
        if (bare > 0 && turn > 0) {
            std::printf("cached turn to drawn frame: %.3f x its bitmaps drawn bare\n", turn / bare);
            if (turn / bare > 1.2) status = 1;
        }
        turnScene().window->finalize();
        world = nullptr;
    }
    benchmark::Shutdown();
    return status;
}
