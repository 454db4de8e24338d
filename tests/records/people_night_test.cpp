#include "records/roster/people_night.h"

#include <csignal>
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

}  // namespace
}  // namespace rotafor::roster
