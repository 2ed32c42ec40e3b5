#pragma once

// Shared by the ratio benchmarks: two pieces of work timed in turns, so that
// the load of a shared machine falls on both alike. Qt's raster engine
// spreads large image work over threads, so the time is the whole process's
// CPU time. The figures of many turns are taken by their median.

#include <algorithm>
#include <ctime>
#include <vector>

namespace bench {

inline double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs doA and doB, which one first alternating with `turn`, and adds the
// seconds each took to a and b.
template <class DoA, class DoB>
void timeInTurns(int turn, double& a, double& b, const DoA& doA, const DoB& doB) {
    const double t0 = cpuSeconds();
    if (turn % 2) doA(); else doB();
    const double t1 = cpuSeconds();
    if (turn % 2) doB(); else doA();
    const double t2 = cpuSeconds();
    (turn % 2 ? a : b) += t1 - t0;
    (turn % 2 ? b : a) += t2 - t1;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace bench
