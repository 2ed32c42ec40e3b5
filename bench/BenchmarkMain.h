#pragma once

// Shared by the benchmark programs: main's set-up and the last frame kept
// for a look.

#include <QImage>
#include <QtGlobal>

#include <benchmark/benchmark.h>

namespace bench {

// The application (offscreen unless QT_QPA_PLATFORM says otherwise) and the
// benchmark library's flags, then `body`, whose result is the exit status;
// 1 for a flag nobody knows.
template <class Application, class Body>
int benchmarkMain(int argc, char** argv, const Body& body) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const int status = body();
    benchmark::Shutdown();
    return status;
}

// The programs whose benchmarks check nothing afterwards.
template <class Application>
int benchmarkMain(int argc, char** argv) {
    return benchmarkMain<Application>(argc, argv, [] {
        benchmark::RunSpecifiedBenchmarks();
        return 0;
    });
}

// Saves the frame where READER_BENCH_SHOT names a file.
inline void saveShot(const QImage& frame) {
    if (!qEnvironmentVariableIsEmpty("READER_BENCH_SHOT")) frame.save(qEnvironmentVariable("READER_BENCH_SHOT"));
}

} // namespace bench
