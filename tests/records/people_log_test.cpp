/*
 * Tests the people fields of draw-log lines. night() builds a fixture: an import, two winners, a
 * forfeit of the first winner, another winner, and an undo of the second winner. Each line is
 * chained to the check value of the line before it. The tests check three things: formatted lines
 * parse back both as people lines and as ordinary fifteen-field entries, the check value covers
 * the person, and lines with misfit people fields are refused.
 */
#include "records/roster/people_log.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace rotafor::roster {
namespace {

// A 64-character digest shared by every fixture line; the misfit cases swap it for "abc" to test a
// digest of the wrong form.
const std::string kDigest(64, 'a');
const draw::PrizeTable kTable = {1, 5, 10, 0, 0, 0, 0, 0};

drawlog::Entry base(std::int64_t number, std::int64_t stockLeft) {
    drawlog::Entry entry;
    entry.drawNumber = number;
    entry.time = "2026-12-31 20:15:00+08:00";
    entry.slot = 3;
    entry.mode = draw::DrawMode::Quantity;
    entry.stockLeft = stockLeft;
    entry.prizeName = "三等奖, 电饭煲";
    entry.prizeValue = "399";
    entry.table = kTable;
    return entry;
}

// formatLine ends each line with CRLF, but both parsers take a bare line, so the end is cut off
// here; the expectation fails if it is absent.
std::string withoutLineEnd(std::string line) {
    EXPECT_TRUE(line.ends_with("\r\n"));
    line.resize(line.size() - 2);
    return line;
}

// A night's lines of one prize, each chained to the one before.
std::vector<PeopleLine> night() {
    std::vector<PeopleLine> lines = {
        importLine(0, "2026-12-31 20:00:00+08:00", draw::DrawMode::Quantity, kTable, 600, kDigest),
        winnerLine(base(1, 9), {"张三", "1001", "研发部"}, 1, 4'000'000'000u, 1, kDigest),
        winnerLine(base(2, 8), {"𠮷田 \"小\", 二", "", "市场部"}, 1, 4'000'000'000u, 2, kDigest),
    };
    // Built from lines[1], so 张三's win is given up; lines[2], 𠮷田's, is the one undone below.
    lines.push_back(forfeitLine(lines[1], "2026-12-31 20:16:00+08:00", 9));
    lines.push_back(winnerLine(base(3, 8), {"李四", "1003", ""}, 1, 77, 1, kDigest));
    lines.push_back(undoLine(lines[2], "2026-12-31 20:20:00+08:00", "主持人按错了", 9));
    // Chaining runs only after every line exists, so check values follow vector order: each is
    // computed from the previous line's check, starting at kChainStart.
    std::string previous(drawlog::kChainStart);
    for (PeopleLine& line : lines) {
        chain(line, previous);
        previous = line.entry.check;
    }
    return lines;
}

TEST(PeopleLogTest, linesReadBackAndReadersOfFifteenFieldsReadThemToo) {
    std::string log;
    for (const PeopleLine& line : night()) {
        const std::string text = formatLine(line);
        log += text;
        SCOPED_TRACE(text);
        EXPECT_EQ(parsePeopleLine(withoutLineEnd(text)), line);
        // The log's reader keeps the people fields as they stand, beside the fifteen.
        auto read = drawlog::parseLine(withoutLineEnd(text));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->people, peopleFieldsText(line.people));
        // With the people text cleared, the rest must equal the fifteen fields of line.entry.
        read->people.clear();
        EXPECT_EQ(*read, line.entry);
    }
    const drawlog::ParsedLog parsed = drawlog::parseLog(log);
    EXPECT_TRUE(parsed.unreadableLines.empty());
    // The six lines are the import, three winners, the forfeit and the undo.
    ASSERT_EQ(parsed.entries.size(), 6u);
    // 张三 gave the prize up, 𠮷田's win was taken back: 李四, who took the seat, stays.
    EXPECT_EQ(drawlog::netWins(parsed.entries)[2], 1);
}

TEST(PeopleLogTest, theCheckValueCoversThePeople) {
    std::string previous(drawlog::kChainStart);
    for (const PeopleLine& line : night()) {
        const std::string text = withoutLineEnd(formatLine(line));
        const auto read = parsePeopleLine(text);
        ASSERT_TRUE(read);
        EXPECT_EQ(drawlog::checkValue(previous, checkedText(*read)), line.entry.check);
        if (line.people.kind != PeopleLineKind::Import) {
            // Someone puts another name in the line.
            std::string edited = text;
            // Swaps the name's first three bytes for 王; the line still parses, but its stored
            // check no longer matches.
            const std::size_t at = edited.find(line.people.person.name.substr(0, 3));
            ASSERT_NE(at, std::string::npos);
            edited.replace(at, 3, "王");
            const auto forged = parsePeopleLine(edited);
            ASSERT_TRUE(forged) << edited;
            EXPECT_NE(drawlog::checkValue(previous, checkedText(*forged)), forged->entry.check);
        }
        // Advances along the genuine chain, so each edited line is checked against its true
        // predecessor.
        previous = line.entry.check;
    }
}

TEST(PeopleLogTest, wheelLinesAndMisfitPeopleFieldsAreNotPeopleLines) {
    const auto lines = night();
    const std::string win = withoutLineEnd(formatLine(lines[1]));
    const std::string import = withoutLineEnd(formatLine(lines[0]));
    const std::string wheel = withoutLineEnd(drawlog::formatLine(base(7, 3)));
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.rfind(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Each case makes one edit to a valid line; replaced edits the last match, so the trailing
    // people fields are hit.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a line of the wheel", wheel},
        {"people fields cut short", win.substr(0, win.rfind(','))},
        {"a field too many", win + ","},
        {"an unknown mark", replaced(win, "名单,张三", "人员,张三")},
        {"弃奖 on a 中奖 line", replaced(win, "名单,张三", "弃奖,张三")},
        {"a winner without a name", replaced(win, "名单,张三", "名单,")},
        {"a round that is no number", replaced(win, ",1,," + kDigest, ",一,," + kDigest)},
        {"a winner without a round", replaced(win, ",1,," + kDigest, ",,," + kDigest)},
        {"a digest that is none", replaced(win, kDigest, "abc")},
        {"an import with a person", replaced(import, "导入,,,", "导入,张三,,")},
        {"an import without its count", replaced(import, ",600,", ",,")},
    };
    for (const auto& [what, text] : cases) {
        EXPECT_FALSE(parsePeopleLine(text)) << what << ": " << text;
    }
    // The unedited line parses, so each refusal above comes from its edit.
    EXPECT_TRUE(parsePeopleLine(win));
}

}  // namespace
}  // namespace rotafor::roster
