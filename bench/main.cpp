// Runs every benchmark, then prints the ratios that compare them.
#include <cstdio>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

namespace {

// Prints the usual console output and also keeps each benchmark's times by full name, so ratios
// and goals can be printed after all runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Only iteration runs are kept; aggregate rows are left out.
            if (run.run_type == Run::RT_Iteration) {
                // CPU time is kept in the run's own unit. Real time is converted to nanoseconds,
                // which is why printGoal divides by 1e9.
                nanoseconds[run.benchmark_name()] = run.GetAdjustedCPUTime();
                real[run.benchmark_name()] = run.GetAdjustedRealTime() * multiplier(run);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio(const std::string& slow, const std::string& fast) const {
        const auto s = nanoseconds.find(slow);
        const auto f = nanoseconds.find(fast);
        // If either name is missing or the fast time is zero, nothing is printed.
        if (s != nanoseconds.end() && f != nanoseconds.end() && f->second > 0) {
            std::printf("cpu ratio %s / %s = %.3f\n", slow.c_str(), fast.c_str(),
                        s->second / f->second);
        }
    }

    // A figure against its goal: the real time of `slow` over that of `fast` at most `ratio`
    // times, or more than it by at most `seconds`.
    void printGoal(const std::string& slow, const std::string& fast, double ratio,
                   double seconds) const {
        const auto s = real.find(slow);
        // An empty fast name means the goal is an absolute time for slow alone.
        const auto f = fast.empty() ? real.end() : real.find(fast);
        if (s == real.end() || (!fast.empty() && f == real.end())) {
            return;
        }
        const double base = f == real.end() ? 0 : f->second;
        if (ratio > 0) {
            const double r = s->second / base;
            std::printf("goal %s / %s = %.3f (goal at most %.2f): %s\n", slow.c_str(), fast.c_str(),
                        r, ratio, r <= ratio ? "met" : "MISSED");
        } else {
            // For example, slow at 1.4e9 ns and fast at 0.2e9 ns gives 1.200 s, which misses a
            // 1.00 s goal.
            const double d = (s->second - base) / 1e9;
            std::printf("goal %s%s%s = %.3f s (goal under %.2f s): %s\n", slow.c_str(),
                        fast.empty() ? "" : " - ", fast.c_str(), d, seconds,
                        d < seconds ? "met" : "MISSED");
        }
    }

private:
    // Gives the factor from a run's time unit to nanoseconds.
    static double multiplier(const Run& run) {
        switch (run.time_unit) {
            case benchmark::kMillisecond:
                return 1e6;
            case benchmark::kMicrosecond:
                return 1e3;
            default:
                return 1;
        }
    }
    std::map<std::string, double> nanoseconds;
    std::map<std::string, double> real;  // nanoseconds
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the benchmark library's full names, including the argument, iterations
    // and real_time suffixes. A name that does not match prints nothing.
    reporter.printRatio("Draw/2000000000", "Draw/10");
    reporter.printRatio("RecordWin/100000/iterations:300/real_time",
                        "RecordWin/0/iterations:300/real_time");
    // A win recorded on a log of 100000 lines may take at most 1.2 times as long as one on an
    // empty log.
    reporter.printGoal("RecordWin/100000/iterations:300/real_time",
                       "RecordWin/0/iterations:300/real_time", 1.2, 0);
    reporter.printGoal("StartUp/100000/iterations:5/real_time", "StartUp/0/iterations:5/real_time",
                       0, 1.0);
    // Catching up 10000 waiting lines must take under 1 s, and 100000 lines under 60 s.
    reporter.printGoal("CatchUp/10000/iterations:1/real_time", "", 0, 1.0);
    reporter.printGoal("CatchUp/100000/iterations:1/real_time", "", 0, 60.0);
    benchmark::Shutdown();
    return 0;
}
