// Runs every benchmark, then prints the ratios that compare them.
#include <cstdio>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                nanoseconds[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio(const std::string& slow, const std::string& fast) const {
        const auto s = nanoseconds.find(slow);
        const auto f = nanoseconds.find(fast);
        if (s != nanoseconds.end() && f != nanoseconds.end() && f->second > 0) {
            std::printf("ratio %s / %s = %.3f\n", slow.c_str(), fast.c_str(),
                        s->second / f->second);
        }
    }

private:
    std::map<std::string, double> nanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("Draw/2000000000", "Draw/10");
    benchmark::Shutdown();
    return 0;
}
