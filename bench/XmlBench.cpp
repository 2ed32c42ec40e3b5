// The XML wrapper's parse against pugixml's own parse of the same document:
// 50,000 nested prefixed elements, about 1 MB, the shape that once froze the
// event thread in the wrapper's prefix check. The wrapper must stay within
// 2x; BM_WrapperOverPugixml reports the ratio, both parses timed in turn in
// every iteration so that a busy machine weighs on both alike.
#include "framework/utils/XmlDocument.h"

#include <pugixml.hpp>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr int kDepth = 50000;

const std::string& deepDocument() {
    static const std::string text = [] {
        std::string t = "<p:root xmlns:p=\"urn:p\">";
        for (int i = 0; i < kDepth; ++i) t += "<p:n i=\"" + std::to_string(i) + "\">";
        for (int i = 0; i < kDepth; ++i) t += "</p:n>";
        return t + "</p:root>";
    }();
    return text;
}

bool pugixmlParse(const std::string& text) {
    pugi::xml_document doc;
    return bool(doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8));
}

void BM_PugixmlParse(benchmark::State& state) {
    const std::string& text = deepDocument();
    for (auto _ : state) benchmark::DoNotOptimize(pugixmlParse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_WrapperParse(benchmark::State& state) {
    const std::string& text = deepDocument();
    for (auto _ : state) {
        XmlParseResult parsed = XmlDocument::parse(text);
        if (!parsed.ok()) state.SkipWithError(parsed.error.c_str());
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_WrapperOverPugixml(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::string& text = deepDocument();
    double wrapper = 0, pugixml = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(pugixmlParse(text));
        const auto t1 = Clock::now();
        XmlParseResult parsed = XmlDocument::parse(text);
        benchmark::DoNotOptimize(parsed);
        const auto t2 = Clock::now();
        pugixml += std::chrono::duration<double>(t1 - t0).count();
        wrapper += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["ratio"] = pugixml > 0 ? wrapper / pugixml : 0;
}

} // namespace

BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrapperParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrapperOverPugixml)->Unit(benchmark::kMillisecond)->UseManualTime();

BENCHMARK_MAIN();
