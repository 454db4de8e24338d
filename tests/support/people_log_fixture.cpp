/*
 * Builds the bytes of a chained draw log for tests to read back. ChainedLog passes each added line
 * to chain() with the check value of the line before it, then appends the formatted line, so lines
 * must be added in file order. peopleNightLog uses it to write one evening of people draws: an
 * import, winners, a forfeit, an undone round, a clear and a last round, all with fixed times and
 * one digest.
 */
#include "support/people_log_fixture.h"

#include <utility>
#include <vector>

namespace rotafor::testing {

void ChainedLog::add(roster::PeopleLine line) {
    // The line's own check becomes the next previous value, so reordering the add calls changes
    // every later check.
    roster::chain(line, previous_);
    previous_ = line.entry.check;
    lines_ += roster::formatLine(line);
}

void ChainedLog::add(drawlog::Entry entry) {
    drawlog::chain(entry, previous_);
    previous_ = entry.check;
    lines_ += drawlog::formatLine(entry);
}

// The mark and the header are added only here, so lines_ holds just the body.
std::string ChainedLog::text() const {
    return std::string(drawlog::kByteOrderMark) + std::string(drawlog::kHeader) + "\r\n" + lines_;
}

namespace {

// Every line of the night uses this same 64-character digest.
const std::string kDigest(64, 'a');
constexpr draw::PrizeTable kTable{2, 3, 5, 0, 0, 0, 0, 0};

// Minutes below 10 get a leading zero, so at(4) yields "19:04:00" inside the fixed timestamp.
std::string at(int minute) {
    return "2026-05-01 19:" + std::string(minute < 10 ? "0" : "") + std::to_string(minute) +
           ":00+08:00";
}

// Fills the fields that the winner lines share. Value and table are the same for every draw.
drawlog::Entry base(std::int64_t number, int minute, int slot, std::string prize,
                    std::int64_t left) {
    drawlog::Entry entry;
    entry.drawNumber = number;
    entry.time = at(minute);
    entry.slot = slot;
    entry.stockLeft = left;
    entry.prizeName = std::move(prize);
    entry.prizeValue = "100";
    entry.table = kTable;
    return entry;
}

}  // namespace

std::string peopleNightLog() {
    ChainedLog log;
    log.add(roster::importLine(0, at(0), draw::DrawMode::Quantity, kTable, 6, kDigest));
    const roster::Person zhang{"张三", "001", "销售部"};
    const roster::Person ji{"𠮷田", "007", "研发部"};
    const roster::Person li{"李四😀", "", "行政部"};
    const roster::Person wang{"王五", "003", "财务部"};
    const roster::Person zhao{"赵六", "004", "销售部"};
    const roster::Person qian{"钱七", "005", "研发部"};
    const roster::Person sun{"孙八", "006", "市场部, 华东"};

    // The first winner is kept in a variable because the forfeit line below refers back to it.
    const auto first = roster::winnerLine(base(1, 1, 3, "电饭煲", 4), zhang, 1, 11, 1, kDigest);
    log.add(first);
    log.add(roster::winnerLine(base(2, 1, 3, "电饭煲", 3), ji, 1, 11, 2, kDigest));
    log.add(roster::winnerLine(base(3, 1, 3, "电饭煲", 2), li, 1, 11, 3, kDigest));
    log.add(roster::forfeitLine(first, at(2), 3));
    log.add(roster::winnerLine(base(4, 2, 3, "电饭煲", 2), wang, 1, 12, 1, kDigest));

    // Both round-2 lines are kept so the undo lines can refer to them after they have been added.
    const auto fifth = roster::winnerLine(base(5, 3, 1, "笔记本电脑", 1), zhao, 2, 13, 1, kDigest);
    const auto sixth = roster::winnerLine(base(6, 3, 1, "笔记本电脑", 0), qian, 2, 13, 2, kDigest);
    log.add(fifth);
    log.add(sixth);
    log.add(roster::undoLine(fifth, at(4), "主持人按错了", 1));
    log.add(roster::undoLine(sixth, at(4), "主持人按错了", 2));

    // The clear line is built directly as an Entry and goes through the drawlog overload of add.
    drawlog::Entry clearing;
    clearing.kind = drawlog::Kind::Clear;
    clearing.drawNumber = 6;
    clearing.time = at(5);
    clearing.reason = "重新开始";
    log.add(clearing);

    log.add(roster::winnerLine(base(7, 6, 2, "蓝牙音箱", 2), sun, 3, 14, 1, kDigest));
    return log.text();
}

}  // namespace rotafor::testing
