// The page index's thumbnail view on a stage of 1024x768, over a book of 300
// contents entries in three levels (30 chapters of 3 sub-entries of 2 each,
// every chapter open), and the thumbnail queue.
// - BM_ModeFrameOverUnchanged: one frame of the easing after a switch
//   between the strip and the full view (the form resized, every clip laid
//   out again, the pass and the stage drawn) against a frame of the
//   unchanged stage; the ratio must stay at or below 1.3.
// - BM_QueueOverBareLoader: 100 thumbnail files loaded through the tiles'
//   queue against one bare image loader loading the same files in turn; the
//   ratio must stay at or below 1.2, and every tile must keep only a bitmap
//   of its own size (the loader's picture dropped).
// The program exits 1 when a ratio is above its bound or a tile keeps more.
#include "BenchmarkMain.h"
#include "Reporter.h"
#include "ThemedServices.h"

#include "app/ServiceRegistry.h"
#include "app/ground.h"
#include "content/Book.h"
#include "content/TOC.h"
#include "display/PaperClip.h"
#include "display/ThumbnailCollection.h"
#include "display/ThumbnailLoader.h"
#include "display/ThumbnailView.h"
#include "framework/content/IPaper.h"
#include "framework/core/create.h"
#include "framework/effects/ResizeTransition.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Stage.h"
#include "runtime/io/Files.h"
#include "runtime/loader/Loader.h"
#include "runtime/loader/LoaderInfo.h"
#include "runtime/net/ErrorEvent.h"
#include "runtime/net/Request.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {


// Milliseconds of scheduler time that one frame() advances. The clock is in manual mode, so this
// fixes how far an easing moves per frame, however long the frame takes to compute.
constexpr std::int64_t kFrameMs = 17;
constexpr int kTiles = 100;
// Relative on purpose: the files are written under the scene's temporary folder, and the book's
// addresses reach them through the Application folder override.
const std::string BOOK_DIR = "bench-book/";

// Pads to three digits, so 7 gives "007" and 300 stays "300". i must have at most three digits: 3
// - n.size() is unsigned and would wrap for a longer number.
std::string pageNumber(int i) {
    std::string n = std::to_string(i);
    return std::string(3 - n.size(), '0') + n;
}

// The ids and hrefs made here are relied on elsewhere: the queue benchmark looks pages up as
// "p001", and the scene writes its thumbnail files under the same "page001.jpg" names.
std::string package(int pages) {
    std::string items, spine;
    for (int i = 1; i <= pages; ++i) {
        const std::string n = pageNumber(i);
        items += "<item id=\"p" + n + "\" href=\"page" + n + ".jpg\" media-type=\"application/x-jpg\" blockSize=\"1\"/>";
        spine += "<itemref idref=\"p" + n + "\"/>";
    }
    return "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\"><metadata "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Bench</dc:title><dc:identifier id=\"isbn\">"
           "9780000000300</dc:identifier><dc:width>1200</dc:width><dc:height>1600</dc:height></metadata><manifest>"
           "<item id=\"toc\" href=\"toc.xml\" media-type=\"application/x-dtbncx+xml\"/>" + items +
           "</manifest><spine toc=\"toc\">" + spine + "</spine><guide><reference type=\"cover\" title=\"Cover\" "
           "href=\"page001.jpg\"/></guide></package>";
}

// The children go inside the element after its own label and content, so the nesting of the calls
// becomes the nesting of the contents.
std::string navPoint(int page, const std::string& children) {
    const std::string n = pageNumber(page);
    return "<navPoint id=\"n" + n + "\" playOrder=\"" + n + "\"><navLabel><text>Entry " + n +
           "</text></navLabel><content src=\"page" + n + ".jpg\"/>" + children + "</navPoint>";
}

// 30 chapters, each of 3 sub-entries with 2 sub-entries each: 300 entries.
std::string contents() {
    int page = 1;
    std::string top;
    for (int c = 0; c < 30; ++c) {
        // Numbers are taken before the children are built, so pages run in reading order: chapter
        // 1 is page 1, its first sub-entry 2 with leaves 3 and 4, the next sub-entry 5, and
        // chapter 2 starts at 11. The last leaf is page 300, which matches package(300).
        const int own = page++;
        std::string subs;
        for (int s = 0; s < 3; ++s) {
            const int sub = page++;
            std::string leaves;
            for (int l = 0; l < 2; ++l) leaves += navPoint(page++, "");
            subs += navPoint(sub, leaves);
        }
        top += navPoint(own, subs);
    }
    return "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\"><docTitle><text>Bench</text>"
           "</docTitle><navMap>" + top + "</navMap></ncx>";
}

// The limit is real time, not scheduler time, because file loads finish through Qt's events. The
// condition is tested before the clock, so one that already holds returns true without processing
// events. False means the limit passed.
bool pumpUntil(const std::function<bool()>& done, int limitMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs) return false;
        rt::Scheduler::instance().processQtEvents();
    }
    return true;
}

struct Scene {
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();
    std::unique_ptr<bench::ThemedServices> services;
    std::string folder = rt::Files::createTempFolder().value_or("");
    std::shared_ptr<Book> book;
    std::shared_ptr<ThumbnailView> view;
    QImage target{1024, 768, QImage::Format_ARGB32_Premultiplied};

    Scene() {
        // The manual clock is set before anything else is built, so that timers started by the
        // services or the view advance only when the benchmark says so.
        rt::Scheduler::instance().resetManual();
        stage->setStageSize(1024, 768);
        // Has to precede the loads below, which name the book by its relative folder.
        rt::Files::setFolderOverride(rt::Files::Folder::Application, folder);
        services = std::make_unique<bench::ThemedServices>(stage);

        // Thumbnail files of the book's tile size (112 x 150).
        const auto thumbs = std::filesystem::path(folder) / BOOK_DIR / "OEBPS/thumbnail";
        std::filesystem::create_directories(thumbs);
        for (int i = 1; i <= 300; ++i) {
            QImage image(112, 150, QImage::Format_RGB32);
            // Neighbouring pages get clearly different hues: page 1 has 37, page 2 has 74, and
            // page 10 wraps from 370 to 10.
            image.fill(QColor::fromHsv((i * 37) % 360, 120, 200));
            image.save(QString::fromStdString((thumbs / ("page" + pageNumber(i) + ".jpg")).string()), "JPG");
        }
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the contents are loaded from the file.
        std::ofstream(std::filesystem::path(folder) / BOOK_DIR / "OEBPS/toc.xml") << contents();
        book = std::make_shared<Book>(false);
        book->loadFromDir(BOOK_DIR, "9780000000300");
        // The package is handed over as a parsed document, so no package file is written. The
        // model must be built before toc() is asked for below.
        auto parsed = XmlDocument::parse(package(300));
        if (!parsed.ok() || !book->buildModel(*parsed.document)) std::fprintf(stderr, "the bench book did not build\n");
        auto toc = std::dynamic_pointer_cast<TOC>(book->toc());
        toc->load(rt::Request(BOOK_DIR + "OEBPS/toc.xml"));
        // The contents arrive later through Qt's events. Waiting here ensures that buildView()
        // finds all 300 entries.
        if (!pumpUntil([&] { return !toc->xml().isNull(); })) std::fprintf(stderr, "no contents\n");
    }
    ~Scene() {
        // The view leaves the ground layer first, because resetting the services finalizes that
        // layer. The folder goes last, after everything that reads from it.
        dropView();
        book->finalize();
        ::thumbnails.reset();
        services.reset();
        rt::Files::setFolderOverride(rt::Files::Folder::Application, std::nullopt);
        rt::Files::removeFolder(folder);
    }

    void buildView() {
        view = create<ThumbnailView>(book);
        view->setPosition(5, 670);
        ground::addChild(view);
        view->setSizes(1014, -260, -600);
        view->show();
        // Opens chapters and their sub-entries; the third level has no children to open. This
        // makes every layout pass cover all 300 clips.
        for (const auto& clip : view->clips()) {
            clip->setExpanded(true);
            for (const auto& sub : clip->clips()) sub->setExpanded(true);
        }
        settle();
    }
    void dropView() {
        // Makes a call without a view harmless, so the destructor can call this whether or not
        // buildView() ran.
        if (!view) return;
        ground::removeChild(view);
        view->finalize();
        view.reset();
    }
    void draw() {
        QPainter p(&target);
        stage->renderTo(p);
    }
    void frame() {
        rt::Scheduler::instance().advance(kFrameMs);
        draw();
    }
    // Advances the manual clock by three seconds in one call, without real waiting, so that a
    // running easing can end.
    void settle() { rt::Scheduler::instance().advance(3000); }
};

// Benchmark functions receive only their state, so they reach the scene through this pointer. It
// refers to a local of main's callback and is set only while that local lives.
Scene* scene = nullptr;

void BM_UnchangedStageFrame(benchmark::State& state) {
    scene->settle();
    // Draws once before timing, so that the first measured frame does not pay for changes left by
    // settling.
    scene->draw();
    for (auto _ : state) {
        scene->frame();
        benchmark::ClobberMemory();
    }
}

void BM_ModeFrameOverUnchanged(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double modeFrame = 0, unchanged = 0;
    for (auto _ : state) {
        scene->settle();
        scene->draw();
        const auto t0 = Clock::now();
        scene->frame();
        const auto t1 = Clock::now();
        // Each iteration flips the mode, so successive iterations ease in opposite directions and
        // the total covers both.
        scene->view->setFullDisplay(!scene->view->fullDisplay());
        // The switch itself is the tap's; the frames after it are the easing's.
        scene->frame();
        const auto t2 = Clock::now();
        scene->frame();
        const auto t3 = Clock::now();
        // Guards the measurement: had the easing already ended, the timed frame would be an
        // unchanged one and the ratio would look falsely good.
        if (!scene->view->transition()->resizing()) state.SkipWithError("the form did not ease");
        unchanged += std::chrono::duration<double>(t1 - t0).count();
        modeFrame += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(std::chrono::duration<double>(t3 - t2).count());
    }
    // A ratio of sums, not a mean of ratios: 2.6 ms of easing frames over 2.0 ms of unchanged ones
    // gives 1.3, just at the bound.
    state.counters["ratio"] = unchanged > 0 ? modeFrame / unchanged : 0;
}

// Whether every tile keeps only a bitmap of its own size.
bool tileSizeOnly(const std::vector<std::shared_ptr<ThumbnailLoader>>& tiles) {
    for (const auto& tile : tiles) {
        // A tile that never loaded counts as a failure. The check also comes before image() is
        // dereferenced.
        if (!tile->imageLoaded()) return false;
        const auto& data = tile->image()->bitmapData();
        if (data->width() != static_cast<int>(tile->width()) || data->height() != static_cast<int>(tile->height()))
            return false;
        for (int i = 0; i < tile->numChildren(); ++i) {
            // Looks for a loader among the children of the tile's children. A child that is no
            // container gives null, which skips the inner loop.
            auto* holder = dynamic_cast<rt::DisplayObjectContainer*>(tile->getChildAt(i).get());
            for (int j = 0; holder && j < holder->numChildren(); ++j)
                if (auto loader = std::dynamic_pointer_cast<rt::Loader>(holder->getChildAt(j)); loader && loader->content())
                    return false;
        }
    }
    return true;
}

// Once false it stays false over all iterations, and main turns it into the exit status. It
// remains true if the queue benchmark is not run.
bool tilesKeptTileSize = true;

void BM_QueueOverBareLoader(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    std::vector<std::shared_ptr<IPaper>> papers;
    std::vector<std::string> addresses;
    // Papers and addresses are prepared outside the timed part, and both sides load the same 100
    // files.
    for (int i = 1; i <= kTiles; ++i) {
        papers.push_back(std::dynamic_pointer_cast<IPaper>(scene->book->getItemById("p" + pageNumber(i))));
        addresses.push_back(scene->book->thumbnailsDir() + papers.back()->href());
    }
    double queue = 0, bare = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto loader = std::make_shared<rt::Loader>();
        bool done = false;
        loader->contentLoaderInfo()->addEventListener(rt::LoaderInfo::COMPLETE, rt::ListenerId{&done, "in"},
                                                      [&](rt::Event&) { done = true; });
        // An error also ends the wait, so a file that fails does not hold the loop until the time
        // limit.
        loader->contentLoaderInfo()->addEventListener(rt::ErrorEvent::IO_ERROR, rt::ListenerId{&done, "failed"},
                                                      [&](rt::Event&) { done = true; });
        for (const auto& address : addresses) {
            // Cleared before load(), or the previous file's completion would end this wait at
            // once.
            done = false;
            loader->load(address);
            if (!pumpUntil([&] { return done; })) state.SkipWithError("a bare load did not end");
        }
        const auto t1 = Clock::now();
        std::vector<std::shared_ptr<ThumbnailLoader>> tiles;
        // Creating a tile is enough to queue its file; no load call follows. The wait below
        // watches the static queue length, which covers all the tiles together.
        for (const auto& paper : papers) tiles.push_back(create<ThumbnailLoader>(paper));
        if (!pumpUntil([] { return ThumbnailLoader::queueLength() == 0; })) state.SkipWithError("the queue did not end");
        const auto t2 = Clock::now();
        // Runs after t2, so the inspection is not timed, and before finalize(), while the tiles
        // still hold their bitmaps.
        tilesKeptTileSize = tilesKeptTileSize && tileSizeOnly(tiles);
        for (const auto& tile : tiles) tile->finalize();
        bare += std::chrono::duration<double>(t1 - t0).count();
        queue += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["ratio"] = bare > 0 ? queue / bare : 0;
}

BENCHMARK(BM_UnchangedStageFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModeFrameOverUnchanged)->Unit(benchmark::kMicrosecond)->UseManualTime();
// The iterations are fixed at five, as each one loads 200 files. Manual time makes the reported
// figure the queue's part alone.
BENCHMARK(BM_QueueOverBareLoader)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return bench::benchmarkMain<QApplication>(argc, argv, [] {
        int status = 0;
        // Built inside the callback, so the scene is destroyed before benchmarkMain returns.
        Scene s;
        scene = &s;
        s.buildView();
        bench::Reporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // The first argument must match the registered function's name. A failed check only sets
        // the status, so the later checks still run and print.
        if (!reporter.ratioWithinBound("BM_ModeFrameOverUnchanged", "mode-switch easing frame (300 entries, 3 levels)",
                                       "a frame of the unchanged stage", 1.3))
            status = 1;
        if (!reporter.ratioWithinBound("BM_QueueOverBareLoader", "100 thumbnails through the queue",
                                       "the bare loader in turn", 1.2))
            status = 1;
        std::printf("tiles keep only tile-size bitmaps: %s\n", tilesKeptTileSize ? "yes" : "NO");
        if (!tilesKeptTileSize) status = 1;
        bench::saveShot(s.target);
        scene = nullptr;
        return status;
    });
}
