// A shelf of 50 books from a loopback site: loading it through the bookshelf
// (the definition, then each book's definition, package and table of
// contents in turn, with the model built) against sending the same requests
// one after another and doing nothing with the replies. Books of 12 pages,
// as the sample site's longer book, unless the first argument gives another
// count. Prints the medians of several rounds and exits 1 when the shelf
// takes more than 1.2 times its requests alone.
#include "LoopbackSite.h"
#include "TimedInTurns.h"

#include "app/_Bookshelf.h"
#include "content/Book.h"
#include "runtime/net/NetLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using bench::median;

constexpr int kBooks = 50;
int kPages = 12;
constexpr int kRounds = 15;
constexpr double kLimit = 1.2;

std::string isbnOf(int i) { return "97899901" + std::to_string(10000 + i); }

std::map<std::string, std::string> site() {
    std::map<std::string, std::string> documents;
    std::string books;
    for (int i = 0; i < kBooks; ++i) {
        const std::string folder = "content/b" + std::to_string(i) + "/OEBPS/";
        books += "<book isbn=\"" + isbnOf(i) + "\" dir=\"b" + std::to_string(i) + "/\"/>";
        documents["book:" + isbnOf(i)] = bench::contentTemplate();
        documents[folder + "package.xml"] = bench::package(isbnOf(i), kPages);
        documents[folder + "toc.xml"] = bench::toc(kPages);
    }
    documents["config:bookshelf"] = "<bookshelf dir=\"content/\"><books>" + books + "</books><order/></bookshelf>";
    return documents;
}

// The shelf's requests in its order, each sent from the previous one's completion.
double requestsAlone(const bench::LoopbackSite& loopback) {
    std::vector<rt::Request> requests = {local->getConfigRequest("bookshelf")};
    for (int i = 0; i < kBooks; ++i) {
        const std::string folder = loopback.siteRoot() + "content/b" + std::to_string(i) + "/";
        requests.push_back(local->getBookRequest(folder, isbnOf(i)));
        requests.push_back(rt::Request(folder + "OEBPS/package.xml"));
        requests.push_back(rt::Request(folder + "OEBPS/toc.xml"));
    }
    auto loader = std::make_shared<rt::NetLoader>();
    size_t next = 0;
    bool failed = false;
    loader->addEventListener(rt::NetLoader::COMPLETE, rt::ListenerId{&next, "c"}, [&](rt::Event&) {
        if (++next < requests.size()) loader->load(requests[next]);
    });
    loader->addEventListener("ioError", rt::ListenerId{&next, "e"}, [&](rt::Event&) { failed = true; });
    QElapsedTimer timer;
    timer.start();
    loader->load(requests[0]);
    bench::runUntil([&] { return failed || next == requests.size(); });
    return failed ? -1 : timer.nsecsElapsed() / 1e6;
}

double shelfLoad() {
    auto shelf = std::make_shared<_Bookshelf>();
    bool inited = false;
    shelf->addEventListener(_Bookshelf::INIT, rt::ListenerId{&inited, "i"}, [&](rt::Event&) { inited = true; });
    QElapsedTimer timer;
    timer.start();
    shelf->load(local->getConfigRequest("bookshelf"));
    if (bench::runUntil([&] { return inited; }) < 0 || shelf->booksCount() != kBooks) return -1;
    const double ms = timer.nsecsElapsed() / 1e6;
    shelf->finalize();
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1) kPages = std::max(1, std::atoi(argv[1]));
    rt::Scheduler::instance().resetManual();
    bench::LoopbackSite loopback(site());
    requestsAlone(loopback);
    shelfLoad();
    // Each round pairs the two side by side, so that the load of the machine
    // weighs on both alike; the median of the rounds' ratios decides.
    std::vector<double> alone, shelf, ratios;
    for (int round = 0; round < kRounds; ++round) {
        alone.push_back(requestsAlone(loopback));
        shelf.push_back(shelfLoad());
        if (alone.back() < 0 || shelf.back() < 0) {
            std::printf("a load failed\n");
            return 1;
        }
        ratios.push_back(shelf.back() / alone.back());
    }
    const double ratio = median(ratios);
    std::printf("%d books of %d pages, %d requests: requests alone %.1f ms, shelf %.1f ms (medians of %d rounds), "
                "ratio %.2f\n",
                kBooks, kPages, 1 + 3 * kBooks, median(alone), median(shelf), kRounds, ratio);
    return ratio <= kLimit ? 0 : 1;
}
