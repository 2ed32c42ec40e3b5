// A content window of 1024x768 turning onto spreads of 1200x1600 pages that
// are not in its page cache, over a loopback site: from the needle's move to
// the drawn frame (both pages fetched and decoded, the tagging files asked
// for, the slide, the completion, the stage drawn), against fetching and
// decoding the same two pictures alone with the platform's image loader.
// The slide's 50 ms before "afterFlip" pass on the scheduler's hand-driven
// clock, so they cost no time here. The two are timed in turns on the wall
// clock (the network is waited for, not computed), one right after the other
// so that the load of a shared machine falls on both alike; the median of the
// rounds' ratios must stay at or below 1.2, else the program exits 1.
#include "GeneratedBookSite.h"
#include "TimedInTurns.h"

#include "app/_Logger.h"
#include "content/Book.h"
#include "contentDisplay/ContentWindow.h"
#include "contentDisplay/PaperLoader.h"
#include "framework/content/INeedle.h"
#include "framework/content/IPaper.h"
#include "framework/content/ISpine.h"
#include "framework/core/create.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/Stage.h"
#include "runtime/loader/Loader.h"
#include "runtime/net/Request.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::median;
using bench::viewShown;

constexpr int kRounds = 80;
constexpr int kPageW = 1200, kPageH = 1600;

struct Figures {
    double ratio = 0, turnMs = 0, floorMs = 0;
    int rounds = 0;
};

Figures measure() {
    bench::GeneratedBookSite site;
    auto stage = std::make_shared<rt::Stage>();
    stage->setStageSize(1024, 768);
    ::logger = std::make_shared<_Logger>();
    const int pages = 2 * kRounds + 3;
    const std::string isbn = "9780000077001";
    site.addBook("n/", isbn, pages, kPageW, kPageH, 4);
    auto book = std::make_shared<Book>();
    book->loadFromDir(site.siteRoot() + "n/", isbn);
    loopback::waitFor([&] { return book->ready(); }, 10000);

    // The built-in cache of 2: every spread ahead is fetched anew.
    auto window = create<ContentWindow>();
    window->setSize(1024, 768);
    stage->addChild(window);
    window->openBook(book, nullptr, -1, 2);
    loopback::waitFor([&] { return viewShown(*window); }, 10000);
    rt::Scheduler::instance().advance(50);

    QImage frame(1024, 768, QImage::Format_ARGB32_Premultiplied);
    auto needle = book->spine()->needle();
    auto turn = [&] {
        needle->next();
        const bool shown = loopback::waitFor([&] { return viewShown(*window); }, 10000);
        rt::Scheduler::instance().advance(50);
        QPainter p(&frame);
        stage->renderTo(p);
        return shown && window->contentInited();
    };
    auto fetchAndDecode = [&](const std::vector<std::string>& urls) {
        std::vector<std::shared_ptr<rt::Loader>> loaders;
        for (const auto& url : urls) {
            loaders.push_back(std::make_shared<rt::Loader>());
            loaders.back()->load(rt::Request(url));
        }
        return loopback::waitFor(
            [&] { return std::all_of(loaders.begin(), loaders.end(), [](const auto& l) { return l->content() != nullptr; }); },
            10000);
    };
    auto pageUrls = [&](int first) {
        std::vector<std::string> urls;
        for (int i = first; i < first + 2; ++i)
            urls.push_back(site.siteRoot() + "n/OEBPS/p" + std::to_string(i) + ".jpg");
        return urls;
    };

    Figures figures;
    std::vector<double> turns, floors, ratios;
    QElapsedTimer clock;
    for (int i = 0; i < kRounds; ++i) {
        // The spread the turn goes to, odd and even alternately first.
        const std::vector<std::string> urls = pageUrls(needle->currentIndex() + (needle->currentIndex() == 0 ? 1 : 2));
        bool ok = true;
        double turnMs = 0, floorMs = 0;
        for (int side = 0; side < 2; ++side) {
            const bool turnNow = (side == 0) == (i % 2 == 0);
            clock.restart();
            ok = (turnNow ? turn() : fetchAndDecode(urls)) && ok;
            (turnNow ? turnMs : floorMs) = clock.nsecsElapsed() / 1e6;
        }
        if (!ok) {
            std::fprintf(stderr, "round %d did not complete\n", i);
            break;
        }
        turns.push_back(turnMs);
        floors.push_back(floorMs);
        ratios.push_back(turnMs / floorMs);
        ++figures.rounds;
    }
    if (!turns.empty()) {
        figures.turnMs = median(turns);
        figures.floorMs = median(floors);
        figures.ratio = median(ratios);
    }
    window->finalize();
    stage->removeChildren();
    book.reset();
    ::logger.reset();
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::Scheduler::instance().resetManual();
    const Figures f = measure();
    std::printf("network turn to drawn frame: %.3f x fetch + decode alone (median of %d rounds; %.1f ms against %.1f ms)\n",
                f.ratio, f.rounds, f.turnMs, f.floorMs);
    return f.rounds == kRounds && f.ratio <= 1.2 ? 0 : 1;
}
