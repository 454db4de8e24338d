#pragma once

#include <string>

#include "records/draw_log.h"
#include "records/roster/people_log.h"

namespace rotafor::testing {

// A draw log written line by line as the program writes it: each line chained to the one
// before it.
class ChainedLog {
public:
    void add(roster::PeopleLine line);
    void add(drawlog::Entry entry);
    // The file's bytes: the mark, the header and the lines.
    std::string text() const;

private:
    std::string lines_;
    std::string previous_ = std::string(drawlog::kChainStart);
};

// A night of a draw of people on one log: an import of six; round 1 of prize 3 (电饭煲) draws
// 张三 (#1), 𠮷田 (#2, 工号 007) and 李四😀 (#3, no 工号); 张三 is absent (弃奖) and his seat
// goes to 王五 (#4); round 2 of prize 1 (笔记本电脑) draws 赵六 (#5) and 钱七 (#6) and is
// undone; the results are cleared; round 3 of prize 2 (蓝牙音箱) draws 孙八 (#7, 部门
// "市场部, 华东"). Those who stand: 𠮷田, 李四😀, 王五, 孙八.
std::string peopleNightLog();

}  // namespace rotafor::testing
