/*
 * Readings for the benches, returned as doubles: thread CPU time, process CPU time and a steady
 * wall clock in milliseconds, time since a launch stamp taken from the environment, peak resident
 * memory in MiB, and a percentile over samples. The functions share no state.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <sys/resource.h>

namespace rotafor::bench {

inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline double wallMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Milliseconds since BENCH_T0_NS (wall clock in nanoseconds, set by the launching script just
// before it starts the process), so that loading the libraries counts.
inline double sinceLaunchMs() {
    const char* start = std::getenv("BENCH_T0_NS");
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double nowNs = double(now.tv_sec) * 1e9 + double(now.tv_nsec);
    // With no BENCH_T0_NS the result is 0. The real-time clock is used because the stamp comes
    // from another process.
    return start == nullptr ? 0.0 : (nowNs - std::strtod(start, nullptr)) / 1e6;
}

inline double peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kibibytes on Linux, so 204800 gives 200 MiB.
    return double(usage.ru_maxrss) / 1024.0;
}

inline double percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    // Rounded index into the sorted copy: 240 values at share 0.99 give 237.11, so index 237;
    // share 1.0 gives the largest value.
    const auto index = static_cast<size_t>(share * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

}  // namespace rotafor::bench
