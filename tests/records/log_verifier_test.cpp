/*
 * Tests the log verifier against a log made by a real rehearsal. The fixture writes a settings
 * file and drives PrizeDraw and LoggedDrawRecords through wins, a designated win, an undo and a
 * clearing. It then reads the log back and splits it into lines after the byte order mark. The
 * tests change those lines with the helpers below (split and join, field access, rebuilding the
 * chain). They check that verifyLog names the first line that fails, lists old-format lines
 * instead of failing them, survives malformed input, and that designatedUse follows the switch
 * lines.
 */
#include "records/log_verifier.h"

#include <functional>

#include <gtest/gtest.h>

#include "draw/prize_draw.h"
#include "framework/text/gbk.h"
#include "records/logged_draw_records.h"
#include "support/draw_log_fixtures.h"
#include "support/temp_dir.h"
#include "tests/draw/fixed_clock.h"

namespace rotafor {
namespace {

using drawlog::Kind;
using Lines = std::vector<std::string>;

// Splits on CRLF only. A trailing CRLF yields no empty last element, and a last piece without CRLF
// is kept: "a\r\nb" gives {"a","b"}, and "a\r\n" gives {"a"}. When find returns npos, substr takes
// the rest of the text.
Lines split(const std::string& content) {
    Lines lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find("\r\n", start);
        lines.push_back(content.substr(start, end - start));
        start = end == std::string::npos ? content.size() : end + 2;
    }
    return lines;
}

// Every line gets CRLF, the last one too, so join(split(x)) gives back x only when x ended with
// CRLF.
std::string join(const Lines& lines) {
    std::string content;
    for (const std::string& line : lines) {
        content += line + "\r\n";
    }
    return content;
}

// Gives every line after the header the check value that follows from the line before,
// as someone would who edits a log and knows how the chain is made.
Lines rechained(Lines lines) {
    // The header (index 0) is skipped. Each later line's last field is replaced by checkValue over
    // everything before its last comma, taken from the previous line's value, so the check values
    // are all consistent again after an edit.
    std::string previous(drawlog::kChainStart);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string& line = lines[i];
        const std::size_t comma = line.rfind(',');
        previous = drawlog::checkValue(previous, line.substr(0, comma));
        line = line.substr(0, comma + 1) + previous;
    }
    return lines;
}

// The line with its field `k` (0-based) set to `value`; the lines here hold no quotes.
std::string withField(const std::string& line, std::size_t k, const std::string& value) {
    // The line must have at least k + 1 fields. For example, withField("a,b,c", 1, "X") gives
    // "a,X,c", and for the last field nothing follows the new value.
    std::size_t start = 0;
    for (std::size_t i = 0; i < k; ++i) {
        start = line.find(',', start) + 1;
    }
    const std::size_t end = line.find(',', start);
    return line.substr(0, start) + value + (end == std::string::npos ? "" : line.substr(end));
}

// Uses the same comma scan as withField; for the last field, npos minus start makes substr take
// the rest of the line.
std::string field(const std::string& line, std::size_t k) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < k; ++i) {
        start = line.find(',', start) + 1;
    }
    return line.substr(start, line.find(',', start) - start);
}

// A missing `from` is recorded as a test failure and the text is returned unchanged, so a case
// whose text no longer matches fails instead of testing an untouched log.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from << " in " << text;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// A rehearsed event: a settings change, six drawn wins, a designated one, an undo, a
// clearing with its reason, three more wins. Line 1 is the header.
class LogVerifier : public ::testing::Test {
protected:
    // The settings are written in GBK under [zbt], as the stored format keeps them, before any
    // draw reads them.
    void SetUp() override {
        testing::writeFile(store.settingsPath(),
                           text::utf8ToGbk("[zbt]\r\n一=1\r\n二=2\r\n三=3\r\n四=0\r\n五=0\r\n"
                                           "六=0\r\n七=0\r\n八=40\r\n"));
        ASSERT_FALSE(records.logSettings(drawlog::kPrizeSettingsReason));  // line 2
        draw::PrizeDraw prizeDraw(records, ticks);
        // Each draw sets the tick value to the current seed, then advances it as seed * 7919 + 13
        // modulo 2^32. The first draw sees 977 and the second 977 * 7919 + 13 = 7736876.
        std::uint32_t seed = 977;
        auto drawOne = [&] {
            ticks.value = seed;
            seed = seed * 7919u + 13u;
            // An ASSERT inside the lambda returns only from the lambda; the fatal failure is still
            // recorded and stops the test after SetUp.
            ASSERT_GT(prizeDraw.buildCandidates(), 0);
            ASSERT_FALSE(prizeDraw.recordWin(prizeDraw.select()));
        };
        for (int i = 0; i < 6; ++i) {
            drawOne();  // lines 3..8
        }
        // Arming the marker before the seventh draw makes that win the designated one.
        prizeDraw.armMarker();
        drawOne();  // line 9, designated
        std::optional<drawlog::Entry> undone;
        ASSERT_FALSE(records.undoLastWin(undone, "按错了"));  // line 10
        ASSERT_FALSE(records.clearResults("彩排结束"));       // line 11
        for (int i = 0; i < 3; ++i) {
            drawOne();  // lines 12..14
        }
        content = testing::readFile(records.logPath());
        // The log must begin with the three-byte UTF-8 byte order mark, which is stripped before
        // splitting.
        ASSERT_EQ(content.substr(0, 3), testing::kBom);
        lines = split(content.substr(3));
        // 14 lines are the header, one settings line, ten wins, one undo and one clearing.
        ASSERT_EQ(lines.size(), 14u);
    }

    // The counts in the results file, which verifyLog compares with the wins the log adds up to.
    std::array<double, draw::kSlotCount> counts() const { return store.winCounts(); }

    testing::TempDir dir;
    settings::SettingsStore store{dir.path()};
    testing::FixedWallClock clock;
    testing::FixedClock ticks;
    settings::LoggedDrawRecords records{store, clock};
    std::string content;
    Lines lines;  // without the byte order mark; lines[0] is the header, lines[k] line k + 1
};

// Draws are 6 + 1 + 3 = 10, the undone win included, and lines are 13 because the header is not
// counted.
TEST_F(LogVerifier, aRehearsedEventHolds) {
    const auto v = drawlog::verifyLog(content, counts());
    EXPECT_TRUE(v.holds()) << drawlog::verificationText(v);
    EXPECT_EQ(v.draws, 10u);
    EXPECT_EQ(v.lines, 13u);
    EXPECT_TRUE(v.oldLines.empty());
    EXPECT_EQ(v.head, drawlog::chainHead(content).check);
    EXPECT_EQ(drawlog::chainHead(content).lines, 13u);
    EXPECT_NE(drawlog::verificationText(v).find("共 10 次抽奖，全部复核无误"), std::string::npos);
    // A GBK copy (as a spreadsheet keeps it) holds too: the checks are over the UTF-8 text.
    EXPECT_TRUE(drawlog::verifyLog(text::utf8ToGbk(join(lines)), counts()).holds());
}

// Each tamper works on its own copy of the lines. firstLine is the 1-based file line of the first
// problem, so lines[k] is file line k + 1.
TEST_F(LogVerifier, eachTamperingIsCaughtAtItsLine) {
    struct Case {
        const char* name;
        std::function<std::string(Lines)> tamper;
        std::size_t firstLine;  // 0: the counts of the results file
    };
    const Case cases[] = {
        {"a stock edited",
         [](Lines l) {
             l[4] = replaced(l[4], ",数量,", ",数量,9");
             return join(l);
         },
         5},
        {"a win made designated",
         [](Lines l) {
             l[5] = replaced(l[5], ",否,中奖", ",是,中奖");
             return join(l);
         },
         6},
        {"a seed edited",
         [](Lines l) {
             // Field 11 is the seed. Its last digit is swapped between 1 and 2, so the value
             // always changes.
             std::string seed = field(l[6], 11);
             seed.back() = seed.back() == '1' ? '2' : '1';
             l[6] = withField(l[6], 11, seed);
             return join(l);
         },
         7},
        {"two lines swapped",
         [](Lines l) {
             std::swap(l[3], l[4]);
             return join(l);
         },
         4},
        {"a line removed in the middle",
         [](Lines l) {
             l.erase(l.begin() + 5);
             return join(l);
         },
         6},
        {"the last line removed",
         [](Lines l) {
             l.pop_back();
             return join(l);
         },
         0},
        {"a line appended by hand with a check value of the right form",
         [](Lines l) {
             l.push_back(l.back().substr(0, l.back().rfind(',')) + ",0123456789abcdef");
             l.back()[0] = '9';
             return join(l);
         },
         15},
        {"saved back by a spreadsheet, every field quoted",
         [](Lines l) {
             // Every comma becomes "," and each line except the header is wrapped in quotes; the
             // result is saved as GBK.
             for (std::size_t i = 1; i < l.size(); ++i) {
                 std::string quoted = "\"";
                 for (const char c : l[i]) {
                     quoted += c == ',' ? std::string("\",\"") : std::string(1, c);
                 }
                 l[i] = quoted + "\"";
             }
             return text::utf8ToGbk(join(l));
         },
         2},
        {"saved back by a spreadsheet, the seed as a number with an exponent",
         [](Lines l) {
             l[3] = withField(l[3], 11, "9.77E+02");
             return join(l);
         },
         4},
        {"cut in the middle of a line",
         [](Lines l) { return join(l).substr(0, join(l).find(l[8]) + 20); }, 9},
        {"edited in a GBK copy",
         [](Lines l) {
             // The edit is made in a GBK copy, and the verifier finds it on that line.
             l[7] = replaced(l[7], "第", "第一");
             return text::utf8ToGbk(join(l));
         },
         8},
        // Whoever also makes the chain over again is caught by the replay.
        {"a prize changed, the chain made again",
         [](Lines l) {
             // The prize field is swapped between 8 and 3 and the chain is rebuilt, so every check
             // value holds.
             l[3] = withField(l[3], 2, field(l[3], 2) == "8" ? "3" : "8");
             return join(rechained(l));
         },
         4},
        {"a seed edited, the chain made again",
         [](Lines l) {
             std::string seed = field(l[6], 11);
             seed.back() = seed.back() == '1' ? '2' : '1';
             l[6] = withField(l[6], 11, seed);
             return join(rechained(l));
         },
         7},
        {"a table changed, the chain made again",
         [](Lines l) {
             // Field 12 is the table; its first entry is raised by one and written back in its own
             // text form.
             auto table = *drawlog::parseTable(field(l[4], 12));
             table[0] += 1;
             l[4] = withField(l[4], 12, drawlog::tableText(table));
             return join(rechained(l));
         },
         5},
        {"a win removed, the chain made again",
         [](Lines l) {
             l.erase(l.begin() + 3);
             return join(rechained(l));
         },
         4},
    };
    // Each case must fail, name the expected first line and print the failure phrase.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tampered = c.tamper(lines);
        const auto v = drawlog::verifyLog(tampered, counts());
        ASSERT_FALSE(v.holds());
        EXPECT_EQ(v.problems.front().line, c.firstLine) << drawlog::verificationText(v);
        const std::string text = drawlog::verificationText(v);
        EXPECT_NE(text.find("处未通过复核"), std::string::npos) << text;
    }
}

TEST_F(LogVerifier, olderLinesAreListedNotFailed) {
    // Two old-format lines without check values, then one line chained afresh from kChainStart.
    // Its seed field (field 11) is empty.
    const std::string old = testing::kBom + testing::kHeaderLine + "1,t,2,数量,1,否,中奖,\r\n" +
                            "2,t,8,数量,39,否,中奖,,,,\r\n";
    // The chain of the lines written since starts afresh after the older ones.
    const std::string chained =
        old + testing::chainedLines({"3,t,8,数量,38,否,中奖,,,,"},
                                    std::string(drawlog::kChainStart), ",,1/0/3/0/0/0/0/39,");
    // nullopt skips the comparison with the counts of the results file.
    const auto v = drawlog::verifyLog(chained, std::nullopt);
    EXPECT_EQ(v.oldLines, (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(v.draws, 3u);
    const std::string text = drawlog::verificationText(v);
    EXPECT_NE(text.find("第 2 行：旧记录，无法复核"), std::string::npos) << text;
    // A line that lacks its seed is found, not taken as older.
    EXPECT_FALSE(v.holds());
    EXPECT_EQ(v.problems.front().line, 4u);
}

// Covers empty input, only a UTF-8 byte order mark, other binary bytes, a line with no number, and
// a win followed by an undo with the same number. Only the absence of a crash is checked.
TEST(LogVerifierHostile, neverCrashes) {
    for (const std::string& content :
         {std::string(), std::string("\xEF\xBB\xBF"), std::string("\xFF\xFE\x00\x01", 4),
          std::string(",,,,,,接续,,,,,,,,0123456789abcdef\n1,t,9,数量,1,否,中奖,,,,,1,1/2,1,"),
          std::string("1,t,1,数量,0,否,中奖,,,,,0,0/0/0/0/0/0/0/0,1,0123456789abcdef\r\n") +
              "1,t,1,数量,0,否,撤销,,,,,,,,0123456789abcdef\r\n"}) {
        const auto v = drawlog::verifyLog(content, std::array<double, 8>{});
        (void)drawlog::verificationText(v);
    }
}

TEST(DesignatedUse, followsTheSwitchLines) {
    using drawlog::Entry;
    // One designated win entry, plus two settings entries that differ only in their reason.
    Entry designated{Kind::Win, 1, "t", 1, draw::DrawMode::Quantity, 0, true};
    Entry off{Kind::Settings, 1, "t", 0, draw::DrawMode::Quantity, {}, false};
    off.reason = drawlog::kDesignatedDisabledReason;
    Entry on = off;
    on.reason = drawlog::kDesignatedAllowedReason;
    // With no entries, the result depends only on the second argument.
    EXPECT_TRUE(drawlog::designatedUse({}, false).possible);
    EXPECT_FALSE(drawlog::designatedUse({}, true).possible);
    // Switched off during the event: possible before.
    EXPECT_TRUE(drawlog::designatedUse({off}, true).possible);
    // Switched on during the event after being off from its start.
    EXPECT_TRUE(drawlog::designatedUse({on, off}, true).possible);
    // Two designated wins are counted, and the settings line after them changes nothing in the
    // count.
    const auto use = drawlog::designatedUse({designated, designated, off}, true);
    EXPECT_EQ(use.count, 2u);
}

}  // namespace
}  // namespace rotafor
