// The offline download of a 12-page book from a loopback site while frames
// run: the longest frame (each page's reply handled and its file written
// whole, synced) against the 50 ms a frame may take. Pages of 150 KB (the
// sample site's) and of 2 MB (a tablet's full-resolution scan). Exits 1 when
// a frame takes longer.
#include "LoopbackSite.h"

#include "content/Book.h"
#include "content/BookProgresser.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <random>

namespace {

constexpr int kPages = 12;
constexpr double kFrameLimitMs = 50;
const std::string ISBN = "9789990100099";

std::string noise(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// The longest frame while the download runs, and its whole time; negative when it failed.
std::pair<double, double> download(size_t pageSize) {
    std::map<std::string, std::string> documents;
    documents["book:" + ISBN] = bench::contentTemplate();
    documents["content/b/OEBPS/package.xml"] = bench::package(ISBN, kPages);
    documents["content/b/OEBPS/toc.xml"] = bench::toc(kPages);
    for (int i = 0; i < kPages; ++i) documents["content/b/OEBPS/page" + std::to_string(i) + ".jpg"] = noise(pageSize, i);
    bench::LoopbackSite loopback(std::move(documents));

    auto book = std::make_shared<Book>();
    book->loadFromDir(loopback.siteRoot() + "content/b/", ISBN);
    if (bench::runUntil([&] { return book->ready(); }) < 0) return {-1, -1};
    bool ended = false;
    auto progresser = book->download();
    progresser->addEventListener(BookProgresser::COMPLETE, rt::ListenerId{&ended, "c"}, [&](rt::Event&) { ended = true; });
    progresser->addEventListener("ioError", rt::ListenerId{&ended, "e"}, [&](rt::Event&) { ended = true; });
    QElapsedTimer timer;
    timer.start();
    const double longest = bench::runUntil([&] { return ended; });
    const double total = timer.nsecsElapsed() / 1e6;
    return book->downloaded() ? std::pair{longest, total} : std::pair{-1.0, -1.0};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    rt::Scheduler::instance().resetManual();
    bool within = true;
    for (size_t pageSize : {size_t(150) * 1024, size_t(2) * 1024 * 1024}) {
        const auto [longest, total] = download(pageSize);
        if (longest < 0) {
            std::printf("the download failed\n");
            return 1;
        }
        std::printf("%d pages of %zu KB: longest frame %.1f ms, download %.0f ms\n", kPages, pageSize / 1024, longest,
                    total);
        within = within && longest <= kFrameLimitMs;
    }
    return within ? 0 : 1;
}
