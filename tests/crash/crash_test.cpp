// Kills a process that records wins and writes settings at random moments, again and again,
// and checks after every kill that both files still parse, that every key nobody wrote is
// as it was, and that every count holds exactly the wins recorded before the kill, plus at
// most the one in flight.
//
//   profile_crash_test [--kills N] [--max-delay-ms M] [--seed S] [--dir D]
//
// Each writer is killed after a random time between 0.5 ms and M ms (200 by default).
//
// The writer keeps a journal: a line before each action ("W3", "P17", "C") and "D" after it
// succeeded. The journal is appended with single write calls, which a kill cannot split.
#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <sys/wait.h>

#include "framework/profile/profile_file.h"
#include "framework/text/numbers.h"
#include "records/settings_store.h"

namespace {

using rotafor::settings::KeyValue;
using rotafor::settings::SettingsStore;
namespace keys = rotafor::settings::keys;
constexpr size_t kSlots = rotafor::draw::kSlotCount;

// Keys the writer never touches, with their values (UTF-8; GBK in the files).
const std::vector<KeyValue> kUntouched = {
    {keys::kMainTitle, "周年店庆"}, {keys::kPassword, "QXABCDEFGH"},   {keys::kStyle, "zp3"},
    {keys::kMainTitleFont, "宋体"}, {keys::kMainTitleColour, "65535"}, {keys::kSizeMode, "窗口"},
};

// The expected contents of the files: the win count of each slot and the single value that all
// prize numbers share. The defaulted == compares both.
struct State {
    std::array<long, kSlots> counts{};
    long generation = 0;  // every prize number holds this value

    bool operator==(const State&) const = default;
};

// Exit code 1 marks a failed check in the parent. The writer itself exits with other codes.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    std::exit(1);
}

// The line goes out in one write call, so a kill cannot leave half of it in the journal. A short
// write ends the writer with code 3, which the parent reports, since it only accepts a death by
// signal.
void appendLine(int journal, const std::string& line) {
    const std::string text = line + "\n";
    if (::write(journal, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        std::_Exit(3);
    }
}

// The writer: runs until it is killed.
[[noreturn]] void runWriter(const std::string& dir, const std::string& journalPath, unsigned seed) {
    // The generation resumes from the first prize number in the files, so the P values keep rising
    // across successive writers.
    const SettingsStore store(dir);
    const int journal = ::open(journalPath.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    std::mt19937 random(seed);
    long generation = rotafor::text::toInteger(store.read(keys::kPrizeNumbers[0]));
    for (;;) {
        // The roll sends 70 of 100 actions to a win in a random 1-based slot, 29 to rewriting
        // every prize number with the next generation, and 1 to clearing the results.
        const auto action = static_cast<unsigned>(random() % 100);
        if (action < 70) {
            const int slot = static_cast<int>(random() % kSlots) + 1;
            appendLine(journal, "W" + std::to_string(slot));
            // Any non-zero result from the store ends the writer with code 4 via _Exit, without
            // running destructors.
            if (store.addWin(slot)) {
                std::_Exit(4);
            }
        } else if (action < 99) {
            ++generation;
            const std::string value = std::to_string(generation);
            appendLine(journal, "P" + value);
            std::vector<KeyValue> items;
            for (const auto& key : keys::kPrizeNumbers) {
                items.push_back({key, value});
            }
            if (store.writeTogether(items)) {
                std::_Exit(4);
            }
        } else {
            appendLine(journal, "C");
            if (store.clearResults()) {
                std::_Exit(4);
            }
        }
        // "D" is written only after the store call returned without error, so it marks the action
        // just before it as finished.
        appendLine(journal, "D");
    }
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search restarts one character past each match, so overlapping matches are also counted.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// What the files hold now; fails when they do not parse as the writer leaves them.
State readState(const SettingsStore& store) {
    const std::string settings = readFile(store.settingsPath());
    const std::string results = readFile(store.resultsPath());
    // Each of the three sections must appear exactly once. A torn or doubled write would show as
    // zero or two occurrences.
    if (occurrences(settings, "[zbt]") != 1 || occurrences(settings, "[yanse]") != 1 ||
        occurrences(results, "[zjjg]") != 1) {
        fail("a section is missing or doubled");
    }
    for (const KeyValue& item : kUntouched) {
        if (store.read(item.key) != item.value) {
            fail("untouched key " + std::string(item.key.name) + " changed");
        }
    }
    State state;
    for (size_t i = 0; i < kSlots; ++i) {
        const std::string count = store.read(keys::kWinCounts[i]);
        // An empty count means the key vanished, which is different from a count of 0.
        if (count.empty()) {
            fail("count j" + std::to_string(i + 1) + " is missing");
        }
        state.counts[i] = rotafor::text::toInteger(count);
    }
    state.generation = rotafor::text::toInteger(store.read(keys::kPrizeNumbers[0]));
    // Every prize number must equal the first one, since the writer only ever stores them
    // together.
    for (const auto& key : keys::kPrizeNumbers) {
        if (rotafor::text::toInteger(store.read(key)) != state.generation) {
            fail("the prize numbers were written in part");
        }
    }
    return state;
}

// The journal action is applied to a copy of the state: W adds one win to the 1-based slot, P sets
// the generation, and C zeroes every count. Any other letter leaves the state unchanged.
State applied(State state, const std::string& action) {
    if (action[0] == 'W') {
        ++state.counts[static_cast<size_t>(std::stoi(action.substr(1)) - 1)];
    } else if (action[0] == 'P') {
        state.generation = std::stol(action.substr(1));
    } else if (action[0] == 'C') {
        state.counts.fill(0);
    }
    return state;
}

struct Replay {
    State done;                           // after every finished action
    std::optional<std::string> inFlight;  // the action the kill interrupted
    long finished = 0;
};

// Every line other than "D" becomes the action in flight, and "D" applies it. For example,
// "W3\nD\nP17\n" adds a win to slot 3, counts one finished action, and leaves "P17" in flight.
Replay replayJournal(const State& start, const std::string& journal) {
    Replay replay{start, std::nullopt, 0};
    std::istringstream lines(journal);
    for (std::string line; std::getline(lines, line);) {
        if (line == "D") {
            if (!replay.inFlight) {
                fail("journal: done without an action");
            }
            replay.done = applied(replay.done, *replay.inFlight);
            replay.inFlight.reset();
            ++replay.finished;
        } else {
            replay.inFlight = line;
        }
    }
    return replay;
}

// Any name containing ".tmp" is counted, so the journal file never counts.
int leftoverTemporaryFiles(const std::string& dir) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        n += entry.path().filename().string().find(".tmp") != std::string::npos ? 1 : 0;
    }
    return n;
}

void seedFiles(const SettingsStore& store) {
    std::vector<KeyValue> settings;
    std::vector<KeyValue> fonts;
    for (const KeyValue& item : kUntouched) {
        (item.key.section == rotafor::settings::kFontSection ? fonts : settings).push_back(item);
    }
    for (const auto& key : keys::kPrizeNumbers) {
        settings.push_back({key, "0"});
    }
    // All prize numbers start at 0, so the first writer begins at generation 0. Any error from the
    // store stops the test before the first kill.
    if (store.writeTogether(settings) || store.writeTogether(fonts) || store.clearResults()) {
        fail("cannot write the first files");
    }
}

}  // namespace

int main(int argc, char** argv) {
    int kills = 300;
    unsigned maxDelayMs = 200;
    unsigned seed = static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff);
    std::string dir;
    // Options are read in pairs. Unknown names are skipped, and a lone last argument is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--kills") {
            kills = std::atoi(argv[i + 1]);
        } else if (option == "--max-delay-ms") {
            // The delay is at least 1 ms, so the modulo below never divides by zero.
            maxDelayMs = static_cast<unsigned>(std::max(1, std::atoi(argv[i + 1])));
        } else if (option == "--seed") {
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        } else if (option == "--dir") {
            dir = argv[i + 1];
        }
    }
    const bool ownDir = dir.empty();
    if (ownDir) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "rotafor-crash-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            fail("no temporary directory");
        }
        dir = pattern;
    }
    std::printf("seed %u, folder %s\n", seed, dir.c_str());
    std::mt19937 random(seed);
    const SettingsStore store(dir);
    seedFiles(store);
    const std::string journalPath = dir + "/journal";

    State expected = readState(store);
    long writes = 0;
    long interrupted = 0;
    int leftovers = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int kill = 0; kill < kills; ++kill) {
        // The journal is removed before each writer starts, so the replay starts from the state
        // confirmed after the previous kill.
        std::filesystem::remove(journalPath);
        const unsigned writerSeed = static_cast<unsigned>(random());
        const pid_t writer = ::fork();
        if (writer < 0) {
            fail("fork");
        }
        if (writer == 0) {
            runWriter(dir, journalPath, writerSeed);
        }
        // The kill comes between 500 µs and just under 500 µs plus M ms after the fork.
        std::this_thread::sleep_for(
            std::chrono::microseconds(500 + random() % (maxDelayMs * 1000)));
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        // A writer that exits on its own, with code 3 or 4 or any other, fails the test.
        if (!WIFSIGNALED(status)) {
            fail("the writer ended by itself, status " + std::to_string(status));
        }

        // Leftover temporary files are counted before the store removes them, and afterwards none
        // may remain.
        leftovers += leftoverTemporaryFiles(dir);
        store.removeLeftoverTemporaryFiles();
        if (leftoverTemporaryFiles(dir) != 0) {
            fail("a temporary file of the killed writer was not removed");
        }

        const Replay replay = replayJournal(expected, readFile(journalPath));
        const State actual = readState(store);
        writes += replay.finished;
        if (actual == replay.done) {
            expected = actual;
        } else if (replay.inFlight && actual == applied(replay.done, *replay.inFlight)) {
            expected = actual;
            ++writes;
            ++interrupted;
        } else {
            fail("after kill " + std::to_string(kill + 1) +
                 ": the files hold neither the finished actions nor those plus the one in "
                 "flight (a win lost or doubled)");
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    long wins = 0;
    for (const long count : expected.counts) {
        wins += count;
    }
    std::printf(
        "%d kills, %ld completed writes (%ld that a kill caught after the file was replaced), "
        "%d temporary files left by kills and removed, %ld wins standing, %.1f s\n",
        kills, writes, interrupted, leftovers, wins, seconds);
    if (ownDir) {
        std::filesystem::remove_all(dir);
    }
    return 0;
}
