#include "records/roster/people_night.h"

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "framework/io/write_steps.h"
#include "framework/text/gbk.h"
#include "records/log_verifier.h"
#include "records/new_event.h"
#include "records/roster/people_round.h"
#include "records/roster/roster_file.h"
#include "support/draw_log_fixtures.h"
#include "support/temp_dir.h"

namespace rotafor::roster {
namespace {

using testing::FixedWallClock;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// A new seed at every call, as the millisecond clock gives between two presses.
class SteppingSeeds final : public draw::MillisecondClock {
public:
    std::uint32_t now() override { return next_ += 7919; }

private:
    std::uint32_t next_ = 1'000'000;
};

// A company of about 600 people as a spreadsheet gives it, with people doubled: rows repeating
// a 工号, and a name without 工号 twice in one department.
std::vector<Person> company() {
    std::vector<Person> people;
    for (int i = 0; i < 590; ++i) {
        people.push_back({"员工" + std::to_string(i), "E" + std::to_string(1000 + i),
                          "部门" + std::to_string(i % 9)});
    }
    for (int i = 0; i < 5; ++i) {
        people.push_back({"员工" + std::to_string(i * 50), "E" + std::to_string(1000 + i * 50),
                          "部门" + std::to_string(i * 50 % 9)});
    }
    for (int i = 0; i < 3; ++i) {
        people.push_back({"临时工" + std::to_string(i), "", "后勤"});
        people.push_back({"临时工" + std::to_string(i), "", "后勤"});
    }
    return people;
}

// Fails (or kills the process at) write steps that `which` picks; counts the steps.
class StepHook {
public:
    explicit StepHook(std::function<int(int step, const std::string& path)> which)
        : which_(std::move(which)) {
        io::setWriteStepHook(
            [this](io::WriteStep, const std::string& path) { return which_(++steps_, path); });
    }
    ~StepHook() { io::setWriteStepHook({}); }
    StepHook(const StepHook&) = delete;
    StepHook& operator=(const StepHook&) = delete;
    int steps() const { return steps_; }

private:
    std::function<int(int, const std::string&)> which_;
    int steps_ = 0;
};

class PeopleNightTest : public ::testing::Test {
protected:
    TempDir dir;
    settings::SettingsStore store{dir.path()};
    FixedWallClock clock;
    settings::LoggedDrawRecords records{store, clock};
    SteppingSeeds seeds;
    PeopleNight night{records, seeds};
    std::vector<Person> people = company();

    void SetUp() override {
        // 一等奖 1 person a round; 二等奖 3 a round; 三等奖 8 a round.
        writeFile(store.settingsPath(),
                  text::utf8ToGbk("[zbt]\r\n一=1\r\n二=15\r\n三=80\r\n每轮人数1=1\r\n"
                                  "每轮人数2=3\r\n每轮人数3=8\r\n"));
        ASSERT_FALSE(writeRoster(dir.path(), people));
        ASSERT_FALSE(night.logRosterImport(people.size(), rosterDigest(people)));
        ASSERT_FALSE(night.load());
    }

    std::string log() const { return readFile(records.logPath()); }
    double count(int slot) const { return store.winCounts()[static_cast<size_t>(slot - 1)]; }

    RoundOutcome round(int slot) {
        RoundOutcome outcome;
        EXPECT_FALSE(night.drawRound(slot, outcome));
        return outcome;
    }

    drawlog::Verification verify() const {
        const ReplayRoster roster{readRoster(dir.path()).people, rosterDigest(people)};
        return drawlog::verifyLog(log(), store.winCounts(), &roster);
    }

    // The people holding a win, as the log says: nobody twice (no prize here may go to an
    // earlier winner), and per prize as many as its count in jieguo.a.
    void expectNobodyWinsTwice() const {
        drawlog::ParsedLog parsed;
        ASSERT_FALSE(drawlog::readLog(records.logPath(), parsed));
        PeopleLedger ledger;
        for (const drawlog::Entry& entry : parsed.entries) {
            ledger.add(entry);
        }
        std::set<std::string> seen;
        std::array<double, draw::kSlotCount> held{};
        for (std::int64_t r = 1; r <= ledger.lastRound(); ++r) {
            for (const PeopleLine& line : ledger.seats(r)) {
                EXPECT_TRUE(seen.insert(identity(line.people.person)).second)
                    << line.people.person.name << " wins twice";
                held[static_cast<size_t>(line.entry.slot - 1)] += 1;
            }
        }
        EXPECT_EQ(held, store.winCounts());
        const auto net = drawlog::netWins(parsed.entries);
        for (size_t i = 0; i < net.size(); ++i) {
            EXPECT_EQ(static_cast<double>(net[i]), store.winCounts()[i]) << "prize " << i + 1;
        }
    }
};

// The night the operator runs: 10 rounds of 三等奖, 5 of 二等奖, 1 of 一等奖, two absent
// winners redrawn, one round undone; then the log is checked as a witness would.
TEST_F(PeopleNightTest, aNightOfRoundsNeverGivesAPersonTwoWinsAndReplays) {
    std::vector<RoundOutcome> rounds;
    for (int i = 0; i < 10; ++i) {
        rounds.push_back(round(3));
        ASSERT_EQ(rounds.back().winners.size(), 8u);
        EXPECT_EQ(rounds.back().round, i + 1);
    }
    EXPECT_EQ(count(3), 80);
    EXPECT_EQ(night.stage().currentSlot, 1);

    // Round 4's third seat and round 10's first seat are not in the hall.
    RedrawOutcome redraw;
    ASSERT_FALSE(night.redrawAbsent(4, 3, redraw));
    EXPECT_EQ(redraw.absent, rounds[3].winners[2]);
    ASSERT_TRUE(redraw.redrawn);
    EXPECT_EQ(redraw.redrawn->seat, 3);
    EXPECT_EQ(night.roundWinners(4)[2], *redraw.redrawn);
    const Person absentOne = redraw.absent.person;
    ASSERT_FALSE(night.redrawAbsent(10, 1, redraw));
    ASSERT_TRUE(redraw.redrawn);
    EXPECT_EQ(count(3), 80);

    for (int i = 0; i < 5; ++i) {
        rounds.push_back(round(2));
        ASSERT_EQ(rounds.back().winners.size(), 3u);
    }
    // The last round of 二等奖 is taken back and drawn again.
    UndoneRound undone;
    ASSERT_FALSE(night.undoLastRound("主持人按错了", undone));
    EXPECT_EQ(undone.round, 15);
    EXPECT_EQ(undone.winners, rounds.back().winners);
    EXPECT_EQ(count(2), 12);
    rounds.push_back(round(2));
    EXPECT_EQ(rounds.back().round, 16);  // round numbers are never given twice
    rounds.push_back(round(1));
    ASSERT_EQ(rounds.back().winners.size(), 1u);

    EXPECT_EQ(count(1), 1);
    EXPECT_EQ(count(2), 15);
    EXPECT_EQ(count(3), 80);
    EXPECT_EQ(night.stage().currentSlot, 0);  // every prize given
    // 三等奖's absent winner was never drawn again for it.
    for (const Seat& seat : night.roundWinners(10)) {
        EXPECT_NE(identity(seat.person), identity(absentOne));
    }
    expectNobodyWinsTwice();

    const auto verification = verify();
    EXPECT_TRUE(verification.holds()) << drawlog::verificationText(verification);
    EXPECT_EQ(verification.peopleReplayed, 80u + 2 + 15 + 3 + 1);
    EXPECT_TRUE(verification.rosterNotHere.empty());
}

// The lines with the line numbers the verifier gives (the header is line 1).
std::vector<std::string> logLines(const std::string& log) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < log.size()) {
        const std::size_t end = log.find("\r\n", start);
        lines.push_back(log.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// A forger who puts another person on a seat and computes the chain again gets past the check
// values, not past the seed; a log from a roster that is not here is told as such, not broken.
TEST_F(PeopleNightTest, aSeatNotDrawnByItsSeedIsNamedAndAnotherRosterIsNotReplayableHere) {
    round(3);
    round(3);
    RedrawOutcome redraw;
    ASSERT_FALSE(night.redrawAbsent(1, 2, redraw));
    std::vector<std::string> lines = logLines(log());
    // Line 1 the header, line 2 the import, lines 3..10 round 1, 11..18 round 2, 19 the
    // forfeit, 20 the redrawn seat.
    ASSERT_EQ(lines.size(), 20u);
    const ReplayRoster roster{people, rosterDigest(people)};
    const auto forged = [&](std::size_t lineNumber) {
        std::vector<std::string> copy = lines;
        auto line = parsePeopleLine(copy[lineNumber - 1]);
        EXPECT_TRUE(line);
        line->people.person = people[599];  // 临时工2, who won nothing
        std::string previous(drawlog::kChainStart);
        std::string content = copy[0] + "\r\n";  // the byte order mark and the header
        for (std::size_t i = 1; i < copy.size(); ++i) {
            auto entry = drawlog::parseLine(copy[i]);
            if (i == lineNumber - 1) {
                entry = toEntry(*line);
            }
            drawlog::chain(*entry, previous);
            previous = entry->check;
            content += drawlog::formatLine(*entry);
        }
        return content;
    };
    for (const std::size_t n : {std::size_t{5}, std::size_t{20}}) {
        SCOPED_TRACE(n);
        const auto v = drawlog::verifyLog(forged(n), std::nullopt, &roster);
        ASSERT_EQ(v.problems.size(), 1u) << drawlog::verificationText(v);
        EXPECT_EQ(v.problems[0].line, n);
        EXPECT_EQ(v.problems[0].found, "临时工2");
    }
    // Untouched, the same log holds; without its roster it holds too, every winner named as
    // not replayable here.
    EXPECT_TRUE(drawlog::verifyLog(log(), store.winCounts(), &roster).holds());
    const ReplayRoster other{{{"别人", "", ""}}, rosterDigest({{"别人", "", ""}})};
    for (const ReplayRoster* elsewhere : {&other, static_cast<const ReplayRoster*>(nullptr)}) {
        const auto v = drawlog::verifyLog(log(), store.winCounts(), elsewhere);
        EXPECT_TRUE(v.holds()) << drawlog::verificationText(v);
        EXPECT_EQ(v.rosterNotHere.size(), 17u);
        EXPECT_NE(drawlog::verificationText(v).find("第 20 行：抽自此处没有的名单，无法在此复核"),
                  std::string::npos);
    }
}

// A small roster: the round draws those there are and says so, the next is refused with a
// reason and writes nothing; an absent winner with nobody left to take the seat still gives
// the prize up; a prize given out is refused.
TEST_F(PeopleNightTest, roundsThatCannotBeFilled) {
    const std::vector<Person> few = {{"甲", "1", ""}, {"乙", "2", ""}, {"丙", "3", ""}};
    ASSERT_FALSE(writeRoster(dir.path(), few));
    ASSERT_FALSE(night.logRosterImport(few.size(), rosterDigest(few)));
    RoundOutcome outcome;
    ASSERT_FALSE(night.drawRound(3, outcome));
    EXPECT_EQ(outcome.winners.size(), 3u);
    EXPECT_EQ(outcome.wanted, 8u);
    EXPECT_EQ(outcome.unfilledText, "本轮应抽 8 人，只有 3 人可抽");
    EXPECT_EQ(night.stage().eligible, 0u);
    const std::string before = log();
    RoundOutcome refused;
    EXPECT_EQ(night.drawRound(3, refused), PeopleRefusal::NobodyEligible);
    EXPECT_EQ(night.drawRound(3, refused).message(), "没有可抽的人");
    EXPECT_TRUE(refused.winners.empty());
    EXPECT_EQ(log(), before);
    EXPECT_EQ(count(3), 3);

    RedrawOutcome redraw;
    ASSERT_FALSE(night.redrawAbsent(1, 2, redraw));
    EXPECT_EQ(redraw.absent.person, outcome.winners[1].person);
    EXPECT_FALSE(redraw.redrawn);
    EXPECT_EQ(redraw.nobodyLeftText, "无人可补抽");
    EXPECT_EQ(count(3), 2);
    EXPECT_EQ(night.roundWinners(1).size(), 2u);
    RedrawOutcome again;
    EXPECT_EQ(night.redrawAbsent(1, 2, again), PeopleRefusal::NoSuchSeat);
    // The one who gave 三等奖 up may still win another prize.
    EXPECT_EQ(night.eligibleCount(3), 0u);
    EXPECT_EQ(night.eligibleCount(2), 1u);
    ASSERT_FALSE(night.drawRound(1, outcome));
    EXPECT_EQ(outcome.winners.at(0).person, redraw.absent.person);
    EXPECT_EQ(night.drawRound(1, outcome), PeopleRefusal::NoStockLeft);
    EXPECT_EQ(night.drawRound(9, outcome), PeopleRefusal::NoSuchPrize);

    UndoneRound undone;
    ASSERT_FALSE(night.undoLastRound("按错了", undone, 1));  // no longer the last round
    EXPECT_TRUE(undone.winners.empty());
    ASSERT_FALSE(night.undoLastRound("按错了", undone, 2));
    ASSERT_FALSE(night.undoLastRound("按错了", undone));
    EXPECT_EQ(undone.winners.size(), 2u);
    EXPECT_EQ(night.undoLastRound("按错了", undone), PeopleRefusal::NothingToUndo);
    expectNobodyWinsTwice();
    EXPECT_TRUE(verify().holds()) << drawlog::verificationText(verify());

    std::filesystem::remove(rosterPath(dir.path()));
    EXPECT_EQ(night.drawRound(3, outcome), PeopleRefusal::NoRoster);
}

// The standing comes back from the files after a restart: counts, the last round's winners,
// who is left, and round numbers go on.
TEST_F(PeopleNightTest, theStandingSurvivesARestart) {
    round(3);
    const RoundOutcome last = round(2);
    RedrawOutcome redraw;
    ASSERT_FALSE(night.redrawAbsent(2, 1, redraw));
    const PeopleStage before = night.stage();
    EXPECT_EQ(before.lastRound, 2);
    EXPECT_EQ(before.lastRoundSlot, 2);
    EXPECT_EQ(before.lastWinners.size(), 3u);
    EXPECT_EQ(before.stockLeft[2], 72);
    std::set<std::string> holding;
    for (const std::int64_t r : {1, 2}) {
        for (const Seat& seat : night.roundWinners(r)) {
            holding.insert(identity(seat.person));
        }
    }
    EXPECT_EQ(holding.size(), 11u);
    EXPECT_EQ(before.eligible, std::count_if(people.begin(), people.end(), [&](const Person& p) {
                  return !holding.contains(identity(p));
              }));

    settings::LoggedDrawRecords again{store, clock};
    SteppingSeeds otherSeeds;
    PeopleNight next{again, otherSeeds};
    ASSERT_FALSE(next.load());
    const PeopleStage after = next.stage();
    EXPECT_EQ(after.lastWinners, before.lastWinners);
    EXPECT_EQ(after.stockLeft, before.stockLeft);
    EXPECT_EQ(after.eligible, before.eligible);
    EXPECT_EQ(after.rosterSize, people.size());
    ASSERT_EQ(next.lines().size(), night.lines().size());
    for (std::size_t i = 0; i < next.lines().size(); ++i) {
        PeopleLine read = next.lines()[i];
        EXPECT_FALSE(read.entry.check.empty());
        read.entry.check = night.lines()[i].entry.check;  // not kept for lines written here
        EXPECT_EQ(read, night.lines()[i]);
    }
    RoundOutcome outcome;
    ASSERT_FALSE(next.drawRound(3, outcome));
    EXPECT_EQ(outcome.round, 3);
    (void)last;
}

// The people lines of the log, by kind.
struct LoggedPeople {
    std::size_t wins = 0;
    std::size_t undos = 0;
    std::size_t forfeits = 0;
    std::size_t late = 0;
};
LoggedPeople loggedPeople(const std::string& path) {
    drawlog::ParsedLog parsed;
    EXPECT_FALSE(drawlog::readLog(path, parsed));
    LoggedPeople counted;
    for (const drawlog::Entry& entry : parsed.entries) {
        const auto line = parsePeopleLine(entry);
        if (!line || line->people.kind == PeopleLineKind::Import) {
            continue;
        }
        counted.late += entry.late ? 1 : 0;
        if (line->people.kind == PeopleLineKind::Forfeit) {
            ++counted.forfeits;
        } else if (entry.kind == drawlog::Kind::Win) {
            ++counted.wins;
        } else {
            ++counted.undos;
        }
    }
    return counted;
}

// The process is killed before each write step of a round, of a redraw and of an undo in
// turn; after the next start (its reconciliation) the action counts entirely or not at all,
// in jieguo.a and in the log alike, and the log still replays.
TEST_F(PeopleNightTest, aKillMidRoundLeavesTheRoundAllOrNothing) {
    round(3);
    using Action = std::function<std::error_code(PeopleNight&)>;
    struct Case {
        const char* name;
        Action action;
        std::array<double, draw::kSlotCount> change;  // on the counts when it is done
        LoggedPeople lines;                           // what it logs
    };
    const Case cases[] = {
        {"round",
         [](PeopleNight& n) {
             RoundOutcome o;
             return n.drawRound(2, o);
         },
         {0, 3, 0, 0, 0, 0, 0, 0},
         {3, 0, 0, 0}},
        {"redraw",
         [](PeopleNight& n) {
             RedrawOutcome o;
             return n.redrawAbsent(1, 5, o);
         },
         {},
         {1, 0, 1, 0}},
        {"undo",
         [](PeopleNight& n) {
             UndoneRound o;
             return n.undoLastRound("按错了", o);
         },
         {0, 0, -8, 0, 0, 0, 0, 0},
         {0, 8, 0, 0}},
    };
    const auto before = store.winCounts();
    const LoggedPeople logged = loggedPeople(records.logPath());
    int kills = 0;
    for (const Case& c : cases) {
        for (int step = 1;; ++step) {
            SCOPED_TRACE(std::string(c.name) + " killed before step " + std::to_string(step));
            TempDir copy;
            std::filesystem::copy(dir.path(), copy.path(),
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
            settings::SettingsStore s{copy.path()};
            const pid_t child = ::fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                settings::LoggedDrawRecords r{s, clock};
                PeopleNight n{r, seeds};
                int steps = 0;
                io::setWriteStepHook([&](io::WriteStep, const std::string&) {
                    if (++steps == step) {
                        ::kill(::getpid(), SIGKILL);
                    }
                    return 0;
                });
                ::_exit(n.load() || c.action(n) ? 2 : 0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            const bool killed = WIFSIGNALED(status);
            ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
            settings::LoggedDrawRecords next{s, clock};
            EXPECT_FALSE(next.reconcile().logError);
            const auto after = s.winCounts();
            const LoggedPeople now = loggedPeople(next.logPath());
            const bool done = after != before;
            for (std::size_t i = 0; i < after.size(); ++i) {
                EXPECT_EQ(after[i], before[i] + (done ? c.change[i] : 0)) << "prize " << i + 1;
            }
            if (c.change == std::array<double, draw::kSlotCount>{}) {
                // A redraw changes no count: its lines tell whether it was done.
                EXPECT_TRUE(now.wins == logged.wins || now.wins == logged.wins + 1);
                EXPECT_EQ(now.forfeits - logged.forfeits, now.wins - logged.wins);
            } else {
                EXPECT_EQ(now.wins, logged.wins + (done ? c.lines.wins : 0));
                EXPECT_EQ(now.undos, logged.undos + (done ? c.lines.undos : 0));
            }
            const ReplayRoster roster{people, rosterDigest(people)};
            const auto v = drawlog::verifyLog(readFile(next.logPath()), after, &roster);
            EXPECT_TRUE(v.holds()) << drawlog::verificationText(v);
            if (!killed) {
                EXPECT_EQ(after[1] + after[2], before[1] + before[2] + c.change[1] + c.change[2]);
                break;  // every step has been killed once
            }
            ++kills;
        }
    }
    EXPECT_GT(kills, 12);
}

// A log that refuses lines (it stays readable): the round counts, its lines wait in jieguo.a
// with their people, the standing holds them, and the next start writes them marked 补记
// with every people field; a new event brings them into the archive first.
TEST_F(PeopleNightTest, linesTheLogRefusesWaitWithTheirPeopleAndAreWrittenLate) {
    const std::string logPath = records.logPath();
    const auto refuseTheLog = [&] {
        return std::make_unique<StepHook>(
            [logPath](int, const std::string& path) { return path == logPath ? EROFS : 0; });
    };
    RoundOutcome first;
    {
        const auto hook = refuseTheLog();
        ASSERT_FALSE(night.drawRound(3, first));
        RedrawOutcome redraw;
        ASSERT_FALSE(night.redrawAbsent(1, 4, redraw));
    }
    EXPECT_EQ(count(3), 8);
    EXPECT_EQ(loggedPeople(logPath).wins, 0u);
    const std::string results = readFile(store.resultsPath());
    EXPECT_NE(results.find(text::utf8ToGbk(first.winners[0].person.name)), std::string::npos)
        << "the people fields wait in jieguo.a";

    // Another start while the log still refuses: the standing comes from the kept lines.
    {
        const auto hook = refuseTheLog();
        settings::LoggedDrawRecords again{store, clock};
        PeopleNight next{again, seeds};
        ASSERT_FALSE(next.load());
        EXPECT_EQ(next.stage().lastWinners, night.stage().lastWinners);
        EXPECT_EQ(next.stage().lastWinners.size(), 8u);
        EXPECT_NE(next.stage().lastWinners[3], first.winners[3]);
    }

    settings::LoggedDrawRecords later{store, clock};
    EXPECT_EQ(later.reconcile().linesWrittenLate, 10u);
    const LoggedPeople logged = loggedPeople(logPath);
    EXPECT_EQ(logged.wins, 9u);
    EXPECT_EQ(logged.forfeits, 1u);
    EXPECT_EQ(logged.late, 10u);
    expectNobodyWinsTwice();
    const auto v = verify();
    EXPECT_TRUE(v.holds()) << drawlog::verificationText(v);
    EXPECT_EQ(v.peopleReplayed, 9u);

    // A new event while the log refuses: the old log is brought up to date first, people and
    // all; the new event starts its rounds afresh.
    round(2);
    RoundOutcome waiting;
    {
        const auto hook = refuseTheLog();
        ASSERT_FALSE(night.drawRound(2, waiting));
    }
    drawlog::NewEvent event;
    ASSERT_FALSE(drawlog::startNewEvent(records, {2026, 5, 1, 23, 0, 0, 480}, event));
    const LoggedPeople archived = loggedPeople(event.archivePath);
    EXPECT_EQ(archived.wins, 9u + 3 + 3);
    EXPECT_EQ(archived.late, 10u + 3);
    const ReplayRoster roster{people, rosterDigest(people)};
    const auto old = drawlog::verifyLog(readFile(event.archivePath), std::nullopt, &roster);
    EXPECT_TRUE(old.holds()) << drawlog::verificationText(old);
    EXPECT_EQ(old.peopleReplayed, 15u);
    ASSERT_FALSE(night.load());
    EXPECT_EQ(night.stage().lastRound, 0);
    EXPECT_EQ(night.stage().currentSlot, 1);
    RoundOutcome fresh;
    ASSERT_FALSE(night.drawRound(3, fresh));
    EXPECT_EQ(fresh.round, 1);
}

}  // namespace
}  // namespace rotafor::roster
