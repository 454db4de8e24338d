// Kills a process that records wins, undoes them and clears the results, at every boundary
// between its writes and at random moments, and checks after each kill and the next start
// (the reconciliation) that the log agrees with the counts: for every prize, wins less undos
// since the last clearing in `中奖记录.csv` equal its count in `jieguo.a`; that no action
// stands twice in the log; and that no action was applied twice or lost (the counts hold the
// finished actions, and the one in flight at most once).
//
//   draw_log_crash_test [--kills N] [--max-delay-ms M] [--seed S]
//
// Aimed part: for a win, an undo, a clearing and a win that also writes lines the log had
// missed, the action is run once to count its write steps (see io::WriteStep), then again in
// a child killed with SIGKILL before step k, for every k, and once more for every Write step
// with half of its bytes written before the kill. Random part: N kills of a child that runs
// actions without pause, each after a random 0.2..M ms.
#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

#include "framework/io/write_steps.h"
#include "framework/text/gbk.h"
#include "framework/text/numbers.h"
#include "records/logged_draw_records.h"
#include "records/new_event.h"

namespace {

using rotafor::drawlog::Entry;
using rotafor::drawlog::Kind;
using rotafor::settings::LoggedDrawRecords;
using rotafor::settings::SettingsStore;
constexpr size_t kSlots = rotafor::draw::kSlotCount;
using Counts = std::array<long, kSlots>;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    std::exit(1);
}

class FixedWallClock final : public rotafor::drawlog::WallClock {
public:
    rotafor::drawlog::LocalTime now() override { return {2026, 5, 1, 14, 3, 9}; }
};

std::string readAll(const std::string& path) {
    std::string content;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            content.append(buffer, n);
        }
        std::fclose(f);
    }
    return content;
}

Counts countsOf(const SettingsStore& store) {
    Counts counts{};
    const auto stored = store.winCounts();
    for (size_t i = 0; i < kSlots; ++i) {
        counts[i] = static_cast<long>(stored[i]);
    }
    return counts;
}

std::string describe(const Counts& counts) {
    std::string text;
    for (long c : counts) {
        text += std::to_string(c) + " ";
    }
    return text;
}

// The next start, then the check. Returns the counts.
Counts recoverAndCheck(const std::string& dir, const std::string& context) {
    SettingsStore store(dir);
    store.removeLeftoverTemporaryFiles();
    FixedWallClock clock;
    LoggedDrawRecords records(store, clock);
    const auto report = records.reconcile();
    if (report.logError) {
        fail(context + ": the log could not be written at start-up: " + report.logError.message());
    }
    if (!report.slotsNotReconciled.empty()) {
        fail(context + ": counts the log could not be matched to");
    }
    rotafor::drawlog::ParsedLog log;
    if (rotafor::drawlog::readLog(records.logPath(), log)) {
        fail(context + ": the log cannot be read");
    }
    const Counts counts = countsOf(store);
    const auto net = rotafor::drawlog::netWins(log.entries);
    for (size_t i = 0; i < kSlots; ++i) {
        if (net[i] != counts[i]) {
            fail(context + ": prize " + std::to_string(i + 1) + " has " +
                 std::to_string(counts[i]) + " in jieguo.a and " + std::to_string(net[i]) +
                 " in the log");
        }
    }
    std::map<std::string, int> seen;
    for (const Entry& entry : log.entries) {
        if (entry.kind != Kind::Clear && ++seen[rotafor::drawlog::identity(entry)] > 1) {
            fail(context + ": " + rotafor::drawlog::identity(entry) + " is twice in the log");
        }
    }
    return counts;
}

void seed(const std::string& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string config = rotafor::text::utf8ToGbk(
        "[zbt]\r\n一=100000\r\n二=100000\r\n三=100000\r\n四=100000\r\n五=100000\r\n"
        "六=100000\r\n七=100000\r\n八=100000\r\n");
    FILE* f = std::fopen((dir + "/config.a").c_str(), "wb");
    std::fwrite(config.data(), 1, config.size(), f);
    std::fclose(f);
}

using Action = std::function<void(LoggedDrawRecords&)>;

// Runs `action` in a child that is killed before write step `killAt` (never when 0); with
// `halfWrite` that step is a Write that puts half of its bytes down first. Returns the steps
// the action took when it was not killed, or nothing.
std::optional<std::vector<rotafor::io::WriteStep>> runChild(const std::string& dir,
                                                            const Action& action, int killAt,
                                                            bool halfWrite) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        fail("pipe");
    }
    const pid_t child = ::fork();
    if (child < 0) {
        fail("fork");
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        int steps = 0;
        std::vector<char> kinds;
        rotafor::io::setWriteStepHook([&](rotafor::io::WriteStep step, const std::string&) {
            ++steps;
            kinds.push_back(static_cast<char>(step));
            if (halfWrite && steps == killAt && step == rotafor::io::WriteStep::Write) {
                return ENOSPC;  // half of the bytes, then killed at the next step
            }
            if (steps == killAt + (halfWrite ? 1 : 0) && killAt > 0) {
                ::raise(SIGKILL);
            }
            return 0;
        });
        SettingsStore store(dir);
        FixedWallClock clock;
        LoggedDrawRecords records(store, clock);
        action(records);
        if (halfWrite && steps >= killAt) {
            ::raise(SIGKILL);  // the half write was the last step
        }
        (void)!::write(pipeFds[1], kinds.data(), kinds.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string bytes;
    char buffer[256];
    ssize_t n = 0;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    std::vector<rotafor::io::WriteStep> steps;
    for (const char c : bytes) {
        steps.push_back(static_cast<rotafor::io::WriteStep>(c));
    }
    return steps;
}

struct AimedFigures {
    int kills = 0;
    int halfWrites = 0;
};

// The counts after the action are those before it, or those it makes: nothing else.
std::vector<Entry> logEntries(const std::string& dir) {
    std::vector<Entry> entries;
    rotafor::drawlog::read(dir + "/" + std::string(rotafor::drawlog::kFileName), entries);
    return entries;
}

// After the next start the log holds what it held before and, when the counts show the
// action applied, the action's own line: not a line made up to match the counts.
void expectOnlyTheActionsLine(const std::vector<Entry>& before, const std::vector<Entry>& after,
                              bool applied, Kind kind, const std::string& context) {
    if (after.size() != before.size() + (applied ? 1 : 0) ||
        !std::equal(before.begin(), before.end(), after.begin())) {
        fail(context + ": the log holds other lines than before and the action's");
    }
    if (applied && (after.back().kind != kind ||
                    (kind != Kind::Clear && !after.back().stockLeft.has_value()))) {
        fail(context + ": the last line is not the action's");
    }
}

// Runs `action` once to list its write steps, then kills it before each of them (and after
// half of each Write), calling `check` with the context after each kill.
void killAtEveryStep(const std::string& dir, const std::string& name,
                     const std::function<void()>& prepare, const Action& action,
                     const std::function<void(const std::string&)>& check, AimedFigures& figures) {
    const auto steps = runChild(dir, action, 0, false);
    if (!steps || steps->empty()) {
        fail(name + ": the action took no write step");
    }
    const int stepCount = static_cast<int>(steps->size());
    for (int k = 1; k <= stepCount; ++k) {
        for (const bool half : {false, true}) {
            if (half && (*steps)[static_cast<size_t>(k - 1)] != rotafor::io::WriteStep::Write) {
                continue;
            }
            prepare();
            if (runChild(dir, action, k, half)) {
                fail(name + ": not killed at step " + std::to_string(k));
            }
            check(name + ", killed before step " + std::to_string(k) +
                  (half ? " after half a write" : ""));
            half ? ++figures.halfWrites : ++figures.kills;
        }
    }
}

void aimAt(const std::string& dir, const char* name, const std::function<void()>& prepare,
           const Action& action, Kind kind,
           const std::function<bool(const Counts&, const Counts&)>& applied,
           AimedFigures& figures) {
    prepare();
    const Counts before = recoverAndCheck(dir, std::string(name) + " (before)");
    const std::vector<Entry> logBefore = logEntries(dir);
    killAtEveryStep(
        dir, name, prepare, action,
        [&](const std::string& context) {
            const Counts after = recoverAndCheck(dir, context);
            if (after != before && !applied(before, after)) {
                fail(context + ": counts " + describe(before) + "became " + describe(after));
            }
            expectOnlyTheActionsLine(logBefore, logEntries(dir), after != before, kind, context);
        },
        figures);
}

// The files of the data folder but the settings: name and bytes.
std::map<std::string, std::string> folderFiles(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& item : std::filesystem::directory_iterator(dir)) {
        const std::string name = item.path().filename().string();
        if (name != "config.a") {
            files[name] = readAll(item.path().string());
        }
    }
    return files;
}

// 新活动 killed before any of its write steps: after the next start the folder holds the old
// event whole (its log, its counts, no archive) or the new one whole (the old log archived as
// it was, a log without lines, every count 0, nothing kept for the old log), and nothing else.
void aimAtNewEvent(const std::string& dir, const std::function<void()>& prepare,
                   AimedFigures& figures) {
    const Action newEvent = [](LoggedDrawRecords& r) {
        rotafor::drawlog::NewEvent done;
        r.reconcile();
        if (rotafor::drawlog::startNewEvent(r, {2026, 12, 13, 20, 15, 3, 480}, done)) {
            fail("new event: it failed without a kill");
        }
    };
    const std::string archive = "中奖记录-20261213-201503.csv";
    const std::string logName(rotafor::drawlog::kFileName);
    prepare();
    const Counts before = recoverAndCheck(dir, "new event (before)");
    const auto oldFolder = folderFiles(dir);
    const std::string oldLog = oldFolder.at(logName);
    killAtEveryStep(
        dir, "new event", prepare, newEvent,
        [&](const std::string& context) {
            const Counts after = recoverAndCheck(dir, context);
            const auto folder = folderFiles(dir);
            if (after == before && folder == oldFolder) {
                return;  // the old event, whole
            }
            if (after == before) {
                fail(context +
                     ": the old counts, but the folder is not the old event's (the log "
                     "put aside, or a file left)");
            }
            if (after != Counts{}) {
                fail(context + ": counts " + describe(before) + "became " + describe(after));
            }
            if (folder.size() != 3 || folder.count(archive) == 0 || folder.count(logName) == 0 ||
                folder.count("jieguo.a") == 0) {
                std::string names;
                for (const auto& [name, bytes] : folder) {
                    names += name + " ";
                }
                fail(context + ": neither the old event nor the new one: " + names);
            }
            if (folder.at(archive) != oldLog) {
                fail(context + ": the archive is not the old log as it was");
            }
            // The new log holds its 接续 line, which names the archive, and nothing else.
            const auto fresh = logEntries(dir);
            if (fresh.size() != 1 || fresh[0].kind != rotafor::drawlog::Kind::Link ||
                fresh[0].reason != archive) {
                fail(context + ": the new log does not start with its 接续 line alone: " +
                     folder.at(logName));
            }
            if (!rotafor::settings::StoredItems(folder.at("jieguo.a")).section("zjjl").empty()) {
                fail(context + ": the new event keeps something of the old log in jieguo.a");
            }
        },
        figures);
}

AimedFigures aimedKills(const std::string& dir) {
    AimedFigures figures;
    auto record = [](int slot) {
        return [slot](LoggedDrawRecords& r) {
            r.recordWin(slot, false);
        };
    };
    auto base = [&dir] {
        seed(dir);
        SettingsStore store(dir);
        FixedWallClock clock;
        LoggedDrawRecords records(store, clock);
        records.recordWin(2, false);
        records.recordWin(5, false);
    };
    auto plusOne = [](size_t i) {
        return [i](const Counts& b, const Counts& a) {
            Counts expected = b;
            ++expected[i];
            return a == expected;
        };
    };
    aimAt(dir, "win", base, record(3), Kind::Win, plusOne(2), figures);
    aimAt(
        dir, "undo", base,
        [](LoggedDrawRecords& r) {
            std::optional<Entry> undone;
            r.undoLastWin(undone);
        },
        Kind::Undo,
        [](const Counts& b, const Counts& a) {
            Counts expected = b;
            --expected[4];
            return a == expected;
        },
        figures);
    aimAt(
        dir, "clearing", base, [](LoggedDrawRecords& r) { r.clearResults(); }, Kind::Clear,
        [](const Counts&, const Counts& a) { return a == Counts{}; }, figures);
    // The log was a folder for two wins: the next win writes their lines first.
    auto missed = [&dir, base] {
        base();
        SettingsStore store(dir);
        FixedWallClock clock;
        LoggedDrawRecords records(store, clock);
        const std::string log = records.logPath();
        std::filesystem::rename(log, dir + "/saved");
        ::mkdir(log.c_str(), 0755);
        records.recordWin(7, false);
        records.recordWin(7, false);
        ::rmdir(log.c_str());
        std::filesystem::rename(dir + "/saved", log);
    };
    // Recovery alone writes the missed lines, so "before" holds them; the action adds one.
    aimAt(dir, "win after missed lines", missed, record(1), Kind::Win, plusOne(0), figures);
    aimAtNewEvent(dir, base, figures);
    return figures;
}

// Journal of the random writer: "w", "u", "c" before an action, "d" after a win or clearing,
// "d1"/"d0" after an undo (took a win back or found none); one write call per record. After
// a kill the test closes the action in flight: "d"/"d1" when the files show it applied, "x"
// when they show it was not.
struct Expected {
    long sum = 0;       // the counts' total after the finished actions
    char inFlight = 0;  // action begun and not finished
    long finished = 0;
};

Expected replayJournal(const std::string& path) {
    Expected e;
    const std::string journal = readAll(path);
    size_t pos = 0;
    while (pos < journal.size()) {
        const size_t end = journal.find('\n', pos);
        if (end == std::string::npos) {
            break;
        }
        const std::string line = journal.substr(pos, end - pos);
        pos = end + 1;
        if (line == "w" || line == "u" || line == "c") {
            e.inFlight = line[0];
            continue;
        }
        if (line == "d" && e.inFlight == 'w') {
            ++e.sum;
        } else if (line == "d" && e.inFlight == 'c') {
            e.sum = 0;
        } else if (line == "d1") {
            --e.sum;
        }
        e.finished += line != "x";
        e.inFlight = 0;
    }
    return e;
}

void appendToJournal(const std::string& path, const char* record) {
    FILE* f = std::fopen(path.c_str(), "ab");
    std::fputs(record, f);
    std::fclose(f);
}

[[noreturn]] void randomWriter(const std::string& dir, const std::string& journalPath,
                               unsigned seedValue) {
    const int journal = ::open(journalPath.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    auto note = [journal](const char* text) {
        (void)!::write(journal, text, std::strlen(text));
    };
    SettingsStore store(dir);
    FixedWallClock clock;
    LoggedDrawRecords records(store, clock);
    std::mt19937 random(seedValue);
    for (;;) {
        const auto roll = random() % 100;
        if (roll < 80) {
            note("w\n");
            if (!records.recordWin(static_cast<int>(random() % kSlots) + 1, false)) {
                note("d\n");
            }
        } else if (roll < 97) {
            note("u\n");
            std::optional<Entry> undone;
            if (!records.undoLastWin(undone)) {
                note(undone ? "d1\n" : "d0\n");
            }
        } else {
            note("c\n");
            if (!records.clearResults()) {
                note("d\n");
            }
        }
    }
}

struct RandomFigures {
    int kills = 0;
    long actionsSeen = 0;
    int caughtInFlight = 0;
};

RandomFigures randomKills(const std::string& dir, int kills, unsigned maxDelayUs,
                          std::mt19937& random) {
    seed(dir);
    const std::string journal = dir + "/journal";
    RandomFigures figures;
    for (int i = 0; i < kills; ++i) {
        const unsigned childSeed = static_cast<unsigned>(random());
        const pid_t child = ::fork();
        if (child < 0) {
            fail("fork");
        }
        if (child == 0) {
            randomWriter(dir, journal, childSeed);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % maxDelayUs));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const std::string context = "random kill " + std::to_string(i + 1);
        const Counts counts = recoverAndCheck(dir, context);
        long sum = 0;
        for (long c : counts) {
            sum += c;
        }
        const Expected expected = replayJournal(journal);
        const long withInFlight = expected.inFlight == 'w'   ? expected.sum + 1
                                  : expected.inFlight == 'u' ? expected.sum - 1
                                  : expected.inFlight == 'c' ? 0
                                                             : expected.sum;
        if (sum == expected.sum) {
            if (expected.inFlight != 0) {
                appendToJournal(journal, "x\n");
            }
        } else if (expected.inFlight != 0 && sum == withInFlight) {
            appendToJournal(journal, expected.inFlight == 'u' ? "d1\n" : "d\n");
            ++figures.caughtInFlight;
        } else {
            fail(context + ": the counts add up to " + std::to_string(sum) +
                 ", the finished actions to " + std::to_string(expected.sum));
        }
        figures.actionsSeen = replayJournal(journal).finished;
        ++figures.kills;
    }
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    int kills = 2000;
    unsigned maxDelayMs = 40;
    unsigned seedValue = static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff);
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--kills") {
            kills = std::atoi(argv[i + 1]);
        } else if (option == "--max-delay-ms") {
            maxDelayMs = static_cast<unsigned>(std::max(1, std::atoi(argv[i + 1])));
        } else if (option == "--seed") {
            seedValue = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        } else {
            fail("unknown option " + option);
        }
    }
    char folderTemplate[] = "/tmp/rotafor-log-crash-XXXXXX";
    if (::mkdtemp(folderTemplate) == nullptr) {
        fail("mkdtemp");
    }
    const std::string dir = std::string(folderTemplate) + "/data";
    std::printf("seed %u\n", seedValue);
    const auto start = std::chrono::steady_clock::now();
    const AimedFigures aimed = aimedKills(dir);
    std::printf("aimed: %d kills before a write step, %d after half a write, 0 mismatches\n",
                aimed.kills, aimed.halfWrites);
    std::mt19937 random(seedValue);
    const RandomFigures figures = randomKills(dir, kills, maxDelayMs * 1000, random);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "random: %d kills, %ld finished actions, %d caught after the count was "
        "written, 0 mismatches; %.1f s\n",
        figures.kills, figures.actionsSeen, figures.caughtInFlight, seconds);
    std::filesystem::remove_all(folderTemplate);
    return 0;
}
