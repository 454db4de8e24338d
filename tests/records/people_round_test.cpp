#include "records/roster/people_round.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/roster/roster_file.h"
#include "support/temp_dir.h"

namespace rotafor::roster {
namespace {

// What a round's log lines keep, and what was known before it.
struct LoggedRound {
    int slot = 0;
    bool repeatWins = false;
    std::uint32_t seed = 0;
    std::vector<Person> winnersBefore;    // wins not taken back, any prize
    std::vector<Person> forfeitedBefore;  // 弃奖 of this prize
    std::vector<Person> drawn;
};

std::vector<Person> company(std::size_t count) {
    std::vector<Person> people;
    for (std::size_t i = 0; i < count; ++i) {
        // Half with a 工号; two 王伟 without one, in different departments.
        people.push_back({"员工" + std::to_string(i), i % 2 == 0 ? "E" + std::to_string(i) : "",
                          "部门" + std::to_string(i % 7)});
    }
    people.push_back({"王伟", "", "研发部"});
    people.push_back({"王伟", "", "市场部"});
    return people;
}

// A night of rounds: 10 × 三等奖 of 10 people, 5 × 二等奖 of 4, one 一等奖 that earlier winners
// may win, two absent winners redrawn; every round replays from its log alone, on the roster
// as read back from 名单.csv and with the earlier winners in another order.
TEST(PeopleRoundTest, aNightOfRoundsReplaysFromItsRecords) {
    testing::TempDir dir;
    const std::vector<Person> roster = company(600);
    ASSERT_FALSE(writeRoster(dir.path(), roster));

    std::vector<Person> winners;
    std::map<int, std::vector<Person>> forfeited;
    std::vector<LoggedRound> log;
    std::mt19937 seeds(42);
    const auto round = [&](int slot, std::size_t size, bool repeat) {
        LoggedRound logged{slot,    repeat,          static_cast<std::uint32_t>(seeds()),
                           winners, forfeited[slot], {}};
        const auto result = draw::drawRound(standings(roster, winners, forfeited[slot]), repeat,
                                            size, size, logged.seed);
        for (const std::size_t position : result.winners) {
            logged.drawn.push_back(roster[position]);
        }
        winners.insert(winners.end(), logged.drawn.begin(), logged.drawn.end());
        log.push_back(logged);
        return result.winners;
    };
    for (int i = 0; i < 10; ++i) {
        round(3, 10, false);
    }
    for (int i = 0; i < 5; ++i) {
        std::vector<std::size_t> seated = round(2, 4, false);
        if (i == 1 || i == 3) {
            // The second winner is absent: the win is taken back, the person gives the prize up,
            // and the seat alone is redrawn with a seed of its own.
            const Person absent = roster[seated[1]];
            winners.erase(std::find(winners.begin(), winners.end(), absent));
            forfeited[2].push_back(absent);
            LoggedRound redraw{2,       false,        static_cast<std::uint32_t>(seeds()),
                               winners, forfeited[2], {}};
            std::vector<std::size_t> others = seated;
            others.erase(others.begin() + 1);
            const std::size_t seat = draw::redrawSeat(standings(roster, winners, forfeited[2]),
                                                      false, others, redraw.seed);
            ASSERT_NE(seat, static_cast<std::size_t>(-1));
            EXPECT_NE(roster[seat], absent);
            EXPECT_FALSE(std::count(seated.begin(), seated.end(), seat));
            redraw.drawn = {roster[seat]};
            winners.push_back(roster[seat]);
            log.push_back(redraw);
        }
    }
    round(1, 1, true);

    // Nobody wins twice without 可重复中奖, and the absent never win 二等奖.
    std::set<std::string> once;
    for (const LoggedRound& logged : log) {
        for (const Person& person : logged.drawn) {
            if (!logged.repeatWins) {
                EXPECT_TRUE(once.insert(identity(person)).second) << person.name;
            }
        }
    }
    EXPECT_EQ(once.size(), 10u * 10 + 5 * 4 + 2);
    EXPECT_EQ(forfeited[2].size(), 2u);
    for (const LoggedRound& logged : log) {
        for (const Person& person : logged.drawn) {
            EXPECT_EQ(
                std::count(logged.forfeitedBefore.begin(), logged.forfeitedBefore.end(), person), 0)
                << person.name;
        }
    }

    const Import kept = readRoster(dir.path());
    ASSERT_TRUE(kept.ok());
    std::mt19937 shuffle(7);
    for (const LoggedRound& logged : log) {
        std::vector<Person> before = logged.winnersBefore;
        std::shuffle(before.begin(), before.end(), shuffle);
        EXPECT_EQ(replayRound(kept.people, before, logged.forfeitedBefore, logged.repeatWins,
                              logged.drawn.size(), logged.seed),
                  logged.drawn);
    }
}

TEST(PeopleRoundTest, peopleAreKnownByTheirIdOrElseNameAndDepartment) {
    const std::vector<Person> roster = {{"张三", "1001", "研发部"},
                                        {"王伟", "", "研发部"},
                                        {"王伟", "", "市场部"},
                                        {"李四", "1002", ""}};
    // A new import renamed 张三's department and spelled 1002's name differently.
    const auto standing = standings(roster, {{"张三", "1001", "总部"}, {"王伟", "", "市场部"}},
                                    {{"李 四", "1002", ""}});
    EXPECT_TRUE(standing[0].won);
    EXPECT_FALSE(standing[1].won);
    EXPECT_TRUE(standing[2].won);
    EXPECT_FALSE(standing[3].won);
    EXPECT_TRUE(standing[3].forfeited);
}

}  // namespace
}  // namespace rotafor::roster
