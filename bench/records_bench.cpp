// The records of the draw as the season grows: a win against an empty log and one of 100,000
// lines, the start-up's reading of such a log, and catching up lines that waited in jieguo.a.
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>

#include <benchmark/benchmark.h>

#include "framework/text/gbk.h"
#include "records/draw_log.h"
#include "records/logged_draw_records.h"

namespace {

using rotafor::drawlog::Entry;
using rotafor::drawlog::Kind;

class StillClock final : public rotafor::drawlog::WallClock {
public:
    rotafor::drawlog::LocalTime now() override { return {2026, 5, 1, 14, 3, 9, 480}; }
};

// A data folder whose log holds `lines` wins (every tenth one undone) and whose jieguo.a
// holds the counts they make; with `waiting`, that many more wins wait in jieguo.a for a log
// that could not take them.
class Season {
public:
    Season(int lines, int waiting = 0) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "rotafor-records-bench-XXXXXX").string();
        directory = mkdtemp(pattern.data());
        std::ofstream(directory + "/config.a", std::ios::binary)
            << "[zbt]\r\n一=1000000\r\n二=1000000\r\n三=1000000\r\n四=1000000\r\n五=1000000\r\n"
               "六=1000000\r\n七=1000000\r\n八=1000000\r\n";
        std::string log = std::string(rotafor::drawlog::kByteOrderMark) +
                          std::string(rotafor::drawlog::kHeader) + "\r\n";
        long counts[8] = {};
        std::int64_t number = 0;
        for (int i = 0; i < lines; ++i) {
            Entry entry;
            entry.time = "2026-05-01 14:03:09+08:00";
            entry.prizeName = "电饭煲";
            entry.prizeValue = "399";
            if (i % 10 == 9) {
                entry.kind = Kind::Undo;
                entry.drawNumber = number;
                entry.slot = static_cast<int>(number % 8) + 1;
                --counts[entry.slot - 1];
            } else {
                entry.drawNumber = ++number;
                entry.slot = static_cast<int>(number % 8) + 1;
                ++counts[entry.slot - 1];
            }
            entry.stockLeft = 100;
            log += rotafor::drawlog::formatLine(entry);
        }
        std::ofstream(directory + "/" + std::string(rotafor::drawlog::kFileName), std::ios::binary)
            << log;
        std::string results = "[zjjg]\r\n";
        std::string kept = "[zjjl]\r\n";
        for (int i = 0; i < waiting; ++i) {
            Entry entry;
            entry.time = "2026-05-01 15:03:09+08:00";
            entry.drawNumber = ++number;
            entry.slot = static_cast<int>(number % 8) + 1;
            entry.prizeName = "电饭煲";
            ++counts[entry.slot - 1];
            std::string line = rotafor::drawlog::formatLine(entry);
            line.resize(line.size() - 2);
            kept += rotafor::drawlog::identity(entry) + "=" + line + "\r\n";
        }
        for (int slot = 0; slot < 8; ++slot) {
            results += "j" + std::to_string(slot + 1) + "=" + std::to_string(counts[slot]) + "\r\n";
        }
        kept += "xh=" + std::to_string(number) + "\r\n";
        std::ofstream(directory + "/jieguo.a", std::ios::binary)
            << rotafor::text::utf8ToGbk(results + kept);
    }
    ~Season() { std::filesystem::remove_all(directory); }

    std::string directory;
};

// From the stop to the win recorded: jieguo.a and the log both written and synced, on the
// records of a program that started on this log.
void RecordWin(benchmark::State& state) {
    Season season(static_cast<int>(state.range(0)));
    rotafor::settings::SettingsStore store(season.directory);
    StillClock clock;
    rotafor::settings::LoggedDrawRecords records(store, clock);
    records.reconcile();
    int slot = 0;
    for (auto _ : state) {
        if (const auto error = records.recordWin(slot % 8 + 1, false)) {
            state.SkipWithError(error.message().c_str());
        }
        ++slot;
    }
}
BENCHMARK(RecordWin)->Arg(0)->Arg(100000)->Iterations(300)->UseRealTime();

// The start-up's part of the records: the log read and matched to the counts.
void StartUp(benchmark::State& state) {
    Season season(static_cast<int>(state.range(0)));
    rotafor::settings::SettingsStore store(season.directory);
    StillClock clock;
    for (auto _ : state) {
        rotafor::settings::LoggedDrawRecords records(store, clock);
        benchmark::DoNotOptimize(records.reconcile());
    }
}
BENCHMARK(StartUp)->Arg(0)->Arg(100000)->Iterations(5)->UseRealTime();

// Lines that waited in jieguo.a written to the log at the next start, and dropped from it.
void CatchUp(benchmark::State& state) {
    const auto waiting = static_cast<size_t>(state.range(0));
    Season season(1000, static_cast<int>(waiting));
    rotafor::settings::SettingsStore store(season.directory);
    StillClock clock;
    for (auto _ : state) {
        rotafor::settings::LoggedDrawRecords records(store, clock);
        const auto report = records.reconcile();
        if (report.logError || report.linesWrittenLate != waiting) {
            const std::string why =
                "the waiting lines were not written: " + report.logError.message() + ", " +
                std::to_string(report.linesWrittenLate) + " written";
            state.SkipWithError(why.c_str());
        }
    }
}
BENCHMARK(CatchUp)->Arg(10000)->Arg(100000)->Iterations(1)->UseRealTime()->Unit(
    benchmark::kMillisecond);

}  // namespace
