/*
 * Checks a draw log line by line. Each line is parsed and its check value recomputed along the
 * chain. Each win is then replayed from its prize table, seed and position, with the table held to
 * the stored numbers less the net wins since the last clearing. Replay keeps that state while
 * lines are fed in order; finish adds the people-draw mismatches and sorts the findings by line.
 * verifyLog and verifyLogFile drive it, verificationText renders the result, and the remaining
 * functions summarize the chain head and the use of designated results.
 */
#include "records/log_verifier.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>

#include "draw/prize_draw.h"
#include "framework/io/regular_file.h"

namespace rotafor::drawlog {
namespace {

constexpr std::string_view kFirstHeaderField = "序号";
constexpr std::size_t kShownLineLength = 60;

std::string number(std::int64_t value) {
    return std::to_string(value);
}

std::string shortened(std::string_view line) {
    if (line.size() <= kShownLineLength) {
        return std::string(line);
    }
    // Cut at the start of a UTF-8 character.
    std::size_t end = kShownLineLength;
    // Steps back over UTF-8 continuation bytes so the cut never splits a character; at most 60
    // bytes are kept before the ellipsis.
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
        --end;
    }
    return std::string(line.substr(0, end)) + "…";
}

// Calls `visit(number, line)` for each line of the log that is neither empty nor a header.
template <typename Visit>
void forEachLine(std::string_view content, Visit visit) {
    // Every physical line is counted, including the skipped blank and header lines, so findings
    // name lines as they appear in the file.
    for (std::size_t number = 1; !content.empty(); ++number) {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Lines of only spaces or tabs, and lines starting with the header's first field, are no
        // entries.
        if (line.find_first_not_of(" \t") == std::string_view::npos ||
            line.substr(0, kFirstHeaderField.size()) == kFirstHeaderField) {
            continue;
        }
        visit(number, line);
    }
}

// What the lines so far say about the draw: the mode and stored prize numbers (once a
// settings line or the first drawn win tells them) and the wins since the last clearing.
class Replay {
public:
    Replay(Verification& out, const roster::ReplayRoster* roster) : out_(out), people_(roster) {}

    void line(std::size_t n, std::string_view text) {
        const auto entry = parseLine(text);
        // An unreadable line is reported and then ignored: it is not counted and leaves the
        // chain's previous value as it was.
        if (!entry) {
            problem(n, "无法读出的行", "一行完整的记录", shortened(text));
            return;
        }
        ++out_.lines;
        chain(n, text, *entry);
        people_.add(n, *entry);
        if (entry->kind == Kind::Win) {
            ++out_.draws;
        }
        // A line with no check, seed, table or position is an old line. Only those before the
        // first checked line are listed, and an old win is counted but never replayed.
        const bool old = entry->check.empty() && !entry->seed && !entry->table && !entry->position;
        if (old && !chained_) {
            out_.oldLines.push_back(n);
        }
        switch (entry->kind) {
            case Kind::Win:
                win(n, *entry, old);
                break;
            case Kind::Undo:
                undo(n, *entry);
                break;
            // A clearing resets the net wins, the shifts and the undoable wins; the stored numbers
            // and the mode stay.
            case Kind::Clear:
                net_ = {};
                shift_ = {};
                undoable_.clear();
                break;
            case Kind::Settings:
                if (!entry->table) {
                    problem(n, "设置行缺少奖项数量表", "八个数量", "");
                }
                // A settings line without a table leaves stored_ empty, so the next replayed win
                // sets the stored numbers again.
                stored_ = entry->table;
                mode_ = entry->mode;
                shift_ = {};
                break;
            case Kind::Link:
                // out_.lines was just raised, so 1 means this is the first readable entry.
                if (out_.lines != 1) {
                    problem(n, "接续行不在记录的开头", "第一行记录",
                            "第 " + number(static_cast<std::int64_t>(out_.lines)) + " 行记录");
                }
                break;
        }
        // Raised after the switch, so win compares a line's number with those before it.
        if (entry->kind == Kind::Win || entry->kind == Kind::Undo) {
            lastNumber_ = std::max(lastNumber_, entry->drawNumber);
        }
    }

    // After the last line: the rounds of people drawn again, their findings in line order.
    void finish() {
        people_.finish();
        for (const auto& mismatch : people_.mismatches) {
            problem(mismatch.line, "名单抽奖的种子抽出的人不符", mismatch.expected, mismatch.found);
        }
        // The stable sort keeps findings of the same line in the order they were raised.
        std::stable_sort(out_.problems.begin(), out_.problems.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        out_.peopleReplayed = people_.replayed;
        out_.rosterNotHere = people_.notHere;
    }

    void compareCounts(const std::array<double, draw::kSlotCount>& counts) {
        for (std::size_t i = 0; i < counts.size(); ++i) {
            if (counts[i] != static_cast<double>(net_[i])) {
                char found[64];
                // %.15g prints a whole count without a decimal point, e.g. 3.0 as "3".
                std::snprintf(found, sizeof found, "%.15g", counts[i]);
                problem(
                    0,
                    "第" + number(static_cast<std::int64_t>(i + 1)) + "号奖品的中奖次数与记录不符",
                    number(net_[i]), found);
            }
        }
    }

private:
    void problem(std::size_t n, std::string what, std::string expected, std::string found) {
        out_.problems.push_back({n, std::move(what), std::move(expected), std::move(found)});
    }

    void chain(std::size_t n, std::string_view text, const Entry& entry) {
        // An unchecked line restarts the chain from kChainStart; once any checked line was seen,
        // it is also a finding.
        if (entry.check.empty()) {
            if (chained_) {
                problem(n, "缺少校验值", "校验值", "");
            }
            previous_ = kChainStart;
            return;
        }
        chained_ = true;
        // A link line's check is not recomputed: it is taken as given and becomes the next line's
        // previous value.
        if (entry.kind != Kind::Link) {
            const std::string expected = checkValue(previous_, checkedText(text, entry));
            if (expected != entry.check) {
                problem(n, "校验值不符（此行或它之前的行被改动、删除或调换过）", expected,
                        entry.check);
            }
        }
        // The next line chains from what this one says, so an edit is named once.
        previous_ = entry.check;
        out_.head = entry.check;
    }

    // The line up to the comma before its 校验, and the fields after it (a draw of people's).
    static std::string checkedText(std::string_view text, const Entry& entry) {
        // Without people fields, everything before the last comma is checked. With them, the
        // people fields and their comma are cut off, then the 校验 field is dropped, and the people
        // fields are appended again.
        if (entry.people.empty()) {
            return std::string(text.substr(0, text.rfind(',')));
        }
        const std::string_view before = text.substr(0, text.size() - entry.people.size() - 1);
        return std::string(before.substr(0, before.rfind(','))) + "," + entry.people;
    }

    void win(std::size_t n, const Entry& entry, bool old) {
        const auto slot = static_cast<std::size_t>(entry.slot - 1);
        if (!old) {
            // Numbering is checked only after a number was seen; e.g. after 7 a win numbered 9 is
            // reported with 8 expected.
            if (entry.drawNumber != lastNumber_ + 1 && lastNumber_ > 0) {
                problem(n, "序号不连续", number(lastNumber_ + 1), number(entry.drawNumber));
            }
            if (entry.people.empty()) {
                replay(n, entry);
            } else if (entry.table) {
                followsFromTheLines(n, entry);  // the people themselves: see people_
            }
        }
        // Net wins and undoable wins change for every win, old or not, and whether or not its
        // replay found a problem.
        ++net_[slot];
        undoable_[entry.drawNumber] = entry.slot;
    }

    void replay(std::size_t n, const Entry& entry) {
        if (!entry.table) {
            // A late win missing its table, seed or position is listed as unreplayable instead of
            // as a problem.
            if (entry.late) {
                out_.unreplayable.push_back(n);
            } else {
                problem(n, "中奖行缺少奖项数量表", "八个数量", "");
            }
            return;
        }
        followsFromTheLines(n, entry);
        const draw::CandidateList candidates(*entry.table);
        // A designated result must be the candidate at position 1 and carry neither seed nor
        // position.
        if (entry.designated) {
            if (entry.seed || entry.position) {
                problem(n, "指定结果不应有种子和位置", "空", "有");
            }
            const int first = candidates.slotAt(1);
            if (first != entry.slot) {
                problem(n, "指定结果的奖项不符", number(first), number(entry.slot));
            }
            return;
        }
        if (!entry.seed || !entry.position) {
            if (entry.late) {
                out_.unreplayable.push_back(n);
            } else {
                problem(n, "中奖行缺少种子或位置", "种子和位置", "");
            }
            return;
        }
        const std::int64_t position = draw::drawnPosition(*entry.seed, candidates.size());
        // An empty candidate list is reported as a position mismatch, whatever drawnPosition
        // returned.
        if (candidates.empty() || position != *entry.position) {
            problem(n, "种子抽出的位置不符", number(position), number(*entry.position));
            return;
        }
        const int slot = candidates.slotAt(position);
        if (slot != entry.slot) {
            problem(n, "位置对应的奖项不符", number(slot), number(entry.slot));
        }
    }

    // The table must be the stored numbers (less the wins since the last clearing in the
    // quantity mode); the first drawn win tells the stored numbers when no settings line did.
    void followsFromTheLines(std::size_t n, const Entry& entry) {
        // The mode is compared only once a settings line or an earlier win fixed it.
        if (mode_ && *mode_ != entry.mode) {
            problem(n, "抽奖方式与设置不符", *mode_ == draw::DrawMode::Quantity ? "数量" : "概率",
                    entry.mode == draw::DrawMode::Quantity ? "数量" : "概率");
        }
        const bool quantity = entry.mode == draw::DrawMode::Quantity;
        // With no stored numbers yet, this table plus the net wins (quantity mode) becomes them,
        // so this win matches itself; e.g. 5 left after 2 net wins gives 7.
        if (!stored_) {
            draw::PrizeTable stored{};
            for (std::size_t i = 0; i < stored.size(); ++i) {
                stored[i] = clamped((*entry.table)[i] + (quantity ? net_[i] : 0));
            }
            stored_ = stored;
            mode_ = entry.mode;
        }
        draw::PrizeTable expected{};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // E.g. stored 10 with 3 net wins and no shift expects 7 in that slot; the probability
            // mode expects the stored weights unchanged.
            expected[i] = clamped((*stored_)[i] - (quantity ? net_[i] + shift_[i] : 0));
        }
        if (expected != *entry.table) {
            problem(n, "奖项数量表与之前的记录不符", tableText(expected), tableText(*entry.table));
            // The next lines are held to what this one says, until the stock is refilled, so
            // that one wrong table is named once.
            for (std::size_t i = 0; i < expected.size(); ++i) {
                // E.g. expected 7 but found 5 adds 2 to the slot's shift; in the probability mode
                // this table becomes the stored weights.
                if (quantity) {
                    shift_[i] += expected[i] - (*entry.table)[i];
                } else {
                    (*stored_)[i] = (*entry.table)[i];
                }
            }
        }
        const auto slot = static_cast<std::size_t>(entry.slot - 1);
        // The quantity left must be the won slot's table number less this win, e.g. 6 when the
        // table says 7.
        if (quantity && entry.stockLeft && *entry.stockLeft != (*entry.table)[slot] - 1) {
            problem(n, "剩余数量不符", number((*entry.table)[slot] - 1), number(*entry.stockLeft));
        }
    }

    static std::int32_t clamped(std::int64_t value) {
        // Saturates at the int32 range instead of wrapping when a number plus the net wins
        // overflows.
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    }

    void undo(std::size_t n, const Entry& entry) {
        const auto it = undoable_.find(entry.drawNumber);
        // An undo must match a win since the last clearing with the same number and slot; an
        // unmatched undo without a check is not reported.
        if (it == undoable_.end() || it->second != entry.slot) {
            if (!entry.check.empty()) {
                problem(n, "撤销的中奖不在本次清空之后的记录里",
                        "第 " + number(entry.drawNumber) + " 次抽奖的中奖行", "没有");
            }
        } else {
            undoable_.erase(it);
        }
        // The net count drops even for an unmatched undo.
        auto& wins = net_[static_cast<std::size_t>(entry.slot - 1)];
        --wins;
    }

    Verification& out_;
    std::string previous_{kChainStart};
    // Set by the first checked line; from then on an unchecked line is a finding, not an old line.
    bool chained_ = false;
    std::optional<draw::PrizeTable> stored_;
    std::optional<draw::DrawMode> mode_;
    std::array<std::int64_t, draw::kSlotCount> net_{};
    // Wins the tables say were taken back or added without a line, since the last clearing.
    std::array<std::int64_t, draw::kSlotCount> shift_{};
    std::map<std::int64_t, int> undoable_;  // draw number -> slot, since the last clearing
    std::int64_t lastNumber_ = 0;
    roster::PeopleReplay people_;
};

}  // namespace

Verification verifyLog(std::string_view content,
                       const std::optional<std::array<double, draw::kSlotCount>>& counts,
                       const roster::ReplayRoster* roster) {
    Verification out;
    const std::string text = utf8Content(content);
    Replay replay(out, roster);
    forEachLine(text, [&](std::size_t n, std::string_view line) { replay.line(n, line); });
    replay.finish();
    // compareCounts runs after finish's sort, so its line-0 findings follow all the line findings.
    if (counts) {
        replay.compareCounts(*counts);
    }
    return out;
}

std::error_code verifyLogFile(const std::string& path,
                              const std::optional<std::array<double, draw::kSlotCount>>& counts,
                              Verification& verification, const roster::ReplayRoster* roster) {
    std::string content;
    // On a read failure the error is returned and verification is left as it was.
    if (const auto error = io::readRegularFileUntold(path, kFileLimit, content)) {
        return error;
    }
    verification = verifyLog(content, counts, roster);
    return {};
}

std::string verificationText(const Verification& v) {
    std::string text;
    for (const Finding& f : v.problems) {
        text += f.line == 0 ? std::string("中奖结果（jieguo.a）：")
                            : "第 " + std::to_string(f.line) + " 行：";
        text += f.what;
        // Expected and found are shown only when one of them is non-empty; an empty one shows as
        // （空）.
        if (!f.expected.empty() || !f.found.empty()) {
            text += "，应为 " + (f.expected.empty() ? std::string("（空）") : f.expected);
            text += "，实为 " + (f.found.empty() ? std::string("（空）") : f.found);
        }
        text += '\n';
    }
    for (const std::size_t n : v.oldLines) {
        text += "第 " + std::to_string(n) + " 行：旧记录，无法复核\n";
    }
    for (const std::size_t n : v.unreplayable) {
        text += "第 " + std::to_string(n) + " 行：补记的中奖，没有抽奖数据，无法复核\n";
    }
    for (const std::size_t n : v.rosterNotHere) {
        text += "第 " + std::to_string(n) + " 行：抽自此处没有的名单，无法在此复核\n";
    }
    if (v.peopleReplayed > 0) {
        text += "名单抽奖 " + std::to_string(v.peopleReplayed) + " 人按种子重抽无误\n";
    }
    if (!v.head.empty()) {
        text += "链首 " + v.head + "，共 " + std::to_string(v.lines) + " 行记录\n";
    }
    text += "共 " + std::to_string(v.draws) + " 次抽奖，";
    text += v.holds() ? std::string("全部复核无误")
                      : std::to_string(v.problems.size()) + " 处未通过复核";
    text += '\n';
    return text;
}

ChainHead chainHead(const std::vector<Entry>& entries) {
    ChainHead head;
    head.lines = entries.size();
    // An empty list gives zero lines and an empty check; the last entry's check is empty when that
    // line has none.
    if (!entries.empty()) {
        head.check = entries.back().check;
    }
    return head;
}

ChainHead chainHead(std::string_view content) {
    return chainHead(parseLog(content).entries);
}

std::error_code readChainHead(const std::string& path, ChainHead& head) {
    std::vector<Entry> entries;
    // The head is set from whatever entries were read even when reading fails; the error is
    // returned to the caller.
    const auto error = read(path, entries);
    head = chainHead(entries);
    return error;
}

std::string chainHeadText(const ChainHead& head) {
    const std::string lines = "共 " + std::to_string(head.lines) + " 行记录";
    return head.check.empty() ? "链首：还没有带校验值的记录，" + lines
                              : "链首 " + head.check + "，" + lines;
}

std::string chainHeadText(const std::string& path) {
    ChainHead head;
    // Any read error gives a fixed message instead of a partial head.
    if (readChainHead(path, head)) {
        return "链首：中奖记录无法读出";
    }
    return chainHeadText(head);
}

DesignatedUse designatedUse(const std::vector<Entry>& entries, bool disabledNow) {
    DesignatedUse use;
    // Whether designated results were disabled before the first settings line that changed it:
    // that line sets the opposite, so the first value kept is the opposite of what it sets.
    std::optional<bool> disabledAtStart;
    bool allowedSometime = false;
    for (const Entry& entry : entries) {
        if (entry.kind == Kind::Win && entry.designated) {
            ++use.count;
        }
        if (entry.kind == Kind::Settings) {
            if (entry.reason == kDesignatedDisabledReason) {
                disabledAtStart = disabledAtStart.value_or(false);
            } else if (entry.reason == kDesignatedAllowedReason) {
                disabledAtStart = disabledAtStart.value_or(true);
                allowedSometime = true;
            }
        }
    }
    // E.g. with no such settings line, designated results disabled now and no designated win
    // logged, the result is false.
    use.possible = allowedSometime || !disabledAtStart.value_or(disabledNow) || use.count > 0;
    return use;
}

}  // namespace rotafor::drawlog
