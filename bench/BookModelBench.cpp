// Building the model of a 2000-page package (metadata, manifest items with
// their papers, the spine bound to them, the cursor's first view) against
// parsing the package document alone. Items are found through indices by id
// and href, so binding the spine stays linear; the model should cost at most
// twice the parse.
#include "content/Book.h"
#include "framework/utils/XmlDocument.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kPages = 2000;

std::string package() {
    std::string items, refs;
    for (int i = 0; i < kPages; ++i) {
        const std::string id = "p" + std::to_string(i);
        items += "    <item id=\"" + id + "\" href=\"page" + std::to_string(i) +
                 ".jpg\" media-type=\"application/x-jpg\" blockSize=\"1\"/>\n";
        refs += "    <itemref idref=\"" + id + "\"/>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" unique-identifier=\"isbn\">\n"
           "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
           "    <dc:title>Two thousand pages</dc:title><dc:identifier id=\"isbn\">9789990100099</dc:identifier>\n"
           "    <dc:date>2023-01-01</dc:date><dc:date>2023-12-31</dc:date>\n"
           "    <dc:direction>leftToRight</dc:direction><dc:width>1200</dc:width><dc:height>1600</dc:height>\n"
           "  </metadata>\n  <manifest>\n    <item id=\"toc\" href=\"toc.xml\" media-type=\"application/x-dtbncx+xml\"/>\n" +
           items + "  </manifest>\n  <spine toc=\"toc\">\n" + refs +
           "  </spine>\n  <guide>\n    <reference type=\"cover\" title=\"Cover\" href=\"page0.jpg\"/>\n"
           "    <reference type=\"other.ncx\" title=\"Contents\" href=\"toc.xml\"/>\n  </guide>\n</package>\n";
}

const std::string& text() {
    static const std::string t = package();
    return t;
}

void BM_ParsePackage(benchmark::State& state) {
    for (auto _ : state) {
        auto parsed = XmlDocument::parse(text());
        benchmark::DoNotOptimize(parsed);
    }
    state.SetLabel(std::to_string(kPages) + " pages, " + std::to_string(text().size()) + " bytes");
}

void BM_BuildModel(benchmark::State& state) {
    const XmlDocument document = *XmlDocument::parse(text()).document;
    for (auto _ : state) {
        auto book = std::make_shared<Book>();
        if (!book->buildModel(document)) state.SkipWithError("the package did not build");
        benchmark::DoNotOptimize(book);
        state.PauseTiming();
        book->finalize();
        book.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ParsePackage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildModel)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
