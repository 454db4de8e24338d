// The winners a draw log of people says stand: what the exports list and the receipt list
// hands out.
#include "records/roster/people_history.h"

#include <gtest/gtest.h>

#include "records/csv_fields.h"
#include "support/people_log_fixture.h"

using namespace rotafor;

namespace {

std::vector<std::string> names(const std::vector<roster::StandingWinner>& winners) {
    std::vector<std::string> out;
    for (const auto& winner : winners) {
        out.push_back(winner.person.name);
    }
    return out;
}

}  // namespace

TEST(PeopleHistory, absentAndUndoneWinnersDoNotStandAndAClearingKeepsThoseGiven) {
    const roster::PeopleHistory history = roster::peopleHistory(rotafor::testing::peopleNightLog());
    // Every people line: the import, seven winners, the 弃奖, the two undos.
    EXPECT_EQ(history.lines.size(), 11u);
    ASSERT_EQ(names(history.standing), (std::vector<std::string>{"𠮷田", "李四😀", "王五", "孙八"}));
    const roster::StandingWinner& ji = history.standing[0];
    EXPECT_EQ(ji.slot, 3);
    EXPECT_EQ(ji.prizeName, "电饭煲");
    EXPECT_EQ(ji.person, (roster::Person{"𠮷田", "007", "研发部"}));
    EXPECT_EQ(ji.round, 1);
    EXPECT_EQ(ji.drawNumber, 2);
    EXPECT_EQ(ji.time, "2026-05-01 19:01:00+08:00");
    // The redrawn seat keeps its round.
    EXPECT_EQ(history.standing[2].round, 1);
    EXPECT_EQ(history.standing[3].person.department, "市场部, 华东");

    EXPECT_EQ(names(roster::receiptOrder(history.standing)),
              (std::vector<std::string>{"孙八", "𠮷田", "李四😀", "王五"}));
}

TEST(PeopleHistory, anUndoFromTheLogWindowTakesBackAPersonsWin) {
    // 撤销最后一次 in 中奖记录 writes a wheel undo line: it names the win by its number.
    std::string log = rotafor::testing::peopleNightLog();
    log += "7,2026-05-01 19:07:00+08:00,2,数量,3,否,撤销,,蓝牙音箱,100,重复\r\n";
    EXPECT_EQ(names(roster::peopleHistory(log).standing),
              (std::vector<std::string>{"𠮷田", "李四😀", "王五"}));
}

TEST(PeopleHistory, aWheelLogHasNoPeople) {
    const std::string log = std::string(drawlog::kByteOrderMark) + std::string(drawlog::kHeader) +
                            "\r\n1,2026-05-01 14:03:09+08:00,3,数量,4,否,中奖,,电饭煲,399,\r\n";
    const roster::PeopleHistory history = roster::peopleHistory(log);
    EXPECT_TRUE(history.empty());
    EXPECT_TRUE(history.standing.empty());
}

TEST(PeopleHistory, theLinesAreFoundByTheirIdentity) {
    const roster::PeopleHistory history = roster::peopleHistory(rotafor::testing::peopleNightLog());
    const auto byLine = roster::peopleByIdentity(history);
    drawlog::Entry forfeit;
    forfeit.kind = drawlog::Kind::Undo;
    forfeit.drawNumber = 1;
    const auto it = byLine.find(drawlog::identity(forfeit));
    ASSERT_NE(it, byLine.end());
    EXPECT_EQ(it->second.kind, roster::PeopleLineKind::Forfeit);
    EXPECT_EQ(it->second.person.name, "张三");
    EXPECT_EQ(roster::peopleMark(it->second.kind), "弃奖");
}
