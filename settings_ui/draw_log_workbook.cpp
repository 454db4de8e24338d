/*
 * Writes a draw log and its summaries to an xlsx workbook through libxlsxwriter in constant-memory
 * mode, so each sheet's rows must be written top to bottom and cannot be revisited. Sheet wraps
 * one worksheet: it writes cells and feeds every written text to a ColumnWidths, whose widest
 * values become the column widths in finish(). writeDrawLogWorkbook holds a process-wide mutex
 * while standard error is silenced, then adds the sheets in a fixed order: lines, winners for a
 * draw of people, summary, periods, and unreadable lines when there are any. Only the lines sheet
 * reports progress and can be cancelled; a cancelled workbook file is deleted.
 */
#include "settings_ui/draw_log_workbook.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
#include <xlsxwriter.h>

#include "records/csv_fields.h"
#include "records/log_times.h"

namespace rotafor {
namespace {

constexpr std::string_view kOffsetHeading = "UTC偏移";
const std::vector<std::string> kPeopleHeads = {"名单", "姓名", "工号", "部门", "轮次"};

// Columns in characters, a Chinese character counting as two.
double displayWidth(std::string_view text) {
    // Each UTF-8 lead byte counts once, so continuation bytes are skipped. Example: "UTC偏移" gives
    // 1+1+1 for the ASCII letters plus 2+2 for the two three-byte characters, 7 in all. Two-byte
    // characters (lead bytes 0xC0 to 0xDF) count as 1.
    double width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) {
            continue;  // a continuation byte
        }
        width += byte >= 0xE0 ? 2 : 1;  // three- and four-byte characters are wide ones
    }
    return width;
}

// Fits each column to the widest text written into it.
class ColumnWidths {
public:
    // Keeps the maximum seen per column, growing the vector on demand. Columns between the written
    // ones stay at 0.
    void see(lxw_col_t column, double width) {
        if (column >= widths_.size()) {
            widths_.resize(column + 1u, 0);
        }
        widths_[column] = std::max(widths_[column], width);
    }
    void see(lxw_col_t column, std::string_view text) { see(column, displayWidth(text)); }
    void apply(lxw_worksheet* sheet) const {
        for (size_t column = 0; column < widths_.size(); ++column) {
            const auto c = static_cast<lxw_col_t>(column);
            // Two characters of padding, capped at 80 so one long text cannot make a column
            // unreadably wide; columns never seen keep the default width.
            worksheet_set_column(sheet, c, c, std::min(widths_[column] + 2, 80.0), nullptr);
        }
    }

private:
    std::vector<double> widths_;
};

class Sheet {
public:
    Sheet(lxw_worksheet* sheet) : sheet_(sheet) {}
    void text(lxw_row_t row, lxw_col_t column, std::string_view value,
              lxw_format* format = nullptr) {
        // An empty value leaves the cell blank and does not count toward the column width.
        if (value.empty()) {
            return;
        }
        worksheet_write_string(sheet_, row, column, std::string(value).c_str(), format);
        widths_.see(column, value);
    }
    void number(lxw_row_t row, lxw_col_t column, double value, lxw_format* format = nullptr) {
        worksheet_write_number(sheet_, row, column, value, format);
        char digits[32];
        // to_chars gives the shortest form that reads back exactly, so 12.5 is measured as "12.5",
        // 4 wide.
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        widths_.see(column, std::string_view(digits, static_cast<size_t>(end - digits)));
    }
    // A number when the whole text is one, else the text ("nan" and "inf" stay texts: a
    // spreadsheet program refuses a workbook that holds them as numbers).
    void numberOrText(lxw_row_t row, lxw_col_t column, std::string_view value) {
        double number = 0;
        // from_chars accepts no leading '+' or spaces, so "+5" and " 12" stay texts. "007" would
        // become 7, which is why identifiers are written through text() instead.
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), number);
        if (!value.empty() && error == std::errc() && end == value.data() + value.size() &&
            std::isfinite(number)) {
            this->number(row, column, number);
        } else {
            text(row, column, value);
        }
    }
    void dateTime(lxw_row_t row, lxw_col_t column, const drawlog::LocalTime& t,
                  lxw_format* format) {
        lxw_datetime value{t.year, t.month, t.day, t.hour, t.minute, static_cast<double>(t.second)};
        worksheet_write_datetime(sheet_, row, column, &value, format);
        // 19 is the length of the "yyyy-mm-dd hh:mm:ss" format the callers pass.
        widths_.see(column, 19);
    }
    // The heading row, with a filter over the rows up to `lastFilteredRow`: set before the
    // rows, since rows are written as they come and cannot be gone back to.
    void heading(const std::vector<std::string>& titles, lxw_format* format,
                 lxw_row_t lastFilteredRow) {
        for (size_t column = 0; column < titles.size(); ++column) {
            text(0, static_cast<lxw_col_t>(column), titles[column], format);
        }
        // Row 0 stays in view while scrolling.
        worksheet_freeze_panes(sheet_, 1, 0);
        // At least row 1 is filtered, so an empty sheet still gets a valid filter range. The last
        // column is titles.size() - 1, so titles must not be empty.
        worksheet_autofilter(sheet_, 0, 0, std::max<lxw_row_t>(lastFilteredRow, 1),
                             static_cast<lxw_col_t>(titles.size() - 1));
    }
    void finish() { widths_.apply(sheet_); }

private:
    lxw_worksheet* sheet_;
    ColumnWidths widths_;
};

// Every field of the log line in its column: numbers as numbers, the time as a date-time cell
// (its offset from UTC in a column of its own), texts as texts.
// A log of people adds their fields after the offset: 名单, 姓名, 工号, 部门 and 轮次.
bool writeLines(Sheet& sheet, const std::vector<drawlog::Entry>& entries,
                const roster::PeopleHistory& people, lxw_format* bold, lxw_format* timeFormat,
                const ExportProgress& progress) {
    // Columns follow the log's own header; the offset column and then the people columns are
    // appended after it.
    std::vector<std::string> titles = csv::split(drawlog::kHeader);
    const auto offsetColumn = static_cast<lxw_col_t>(titles.size());
    titles.emplace_back(kOffsetHeading);
    const auto peopleColumn = static_cast<lxw_col_t>(titles.size());
    std::unordered_map<std::string, roster::PeopleFields> byLine;
    if (!people.empty()) {
        titles.insert(titles.end(), kPeopleHeads.begin(), kPeopleHeads.end());
        // The identity map is built only for a draw of people; otherwise byLine stays empty and no
        // row finds a match.
        byLine = roster::peopleByIdentity(people);
    }
    // The filter covers one row per entry, since exactly one row is written per entry.
    sheet.heading(titles, bold, static_cast<lxw_row_t>(entries.size()));
    lxw_row_t row = 1;
    for (const drawlog::Entry& entry : entries) {
        std::string line = drawlog::formatLine(entry);
        // Drops the two line-ending characters that formatLine puts at the end of each line, so
        // the last field splits cleanly.
        line.resize(line.size() - 2);  // CR LF
        const std::vector<std::string> fields = csv::split(line);
        // Fields beyond the log header's column count are not written, so they cannot overwrite
        // the offset or people columns.
        for (size_t i = 0; i < fields.size() && i < offsetColumn; ++i) {
            const auto column = static_cast<lxw_col_t>(i);
            if (i == 1) {
                // An unparsable time falls through and is written as the plain text of the field.
                if (const auto time = drawlog::parseLogTime(entry.time)) {
                    sheet.dateTime(row, column, time->local, timeFormat);
                    // The offset cell stays blank for a time that carries no offset.
                    if (time->hasOffset) {
                        sheet.text(row, offsetColumn,
                                   drawlog::offsetText(time->local.utcOffsetMinutes));
                    }
                    continue;
                }
            }
            // 序号, 奖项, 剩余数量 and 奖品价值 are numbers where they hold one.
            if (i == 0 || i == 2 || i == 4 || i == 9) {
                sheet.numberOrText(row, column, fields[i]);
            } else {
                sheet.text(row, column, fields[i]);
            }
        }
        if (const auto it = byLine.find(drawlog::identity(entry)); it != byLine.end()) {
            const roster::PeopleFields& person = it->second;
            sheet.text(row, peopleColumn, roster::peopleMark(person.kind));
            sheet.text(row, peopleColumn + 1, person.person.name);
            sheet.text(row, peopleColumn + 2, person.person.id);
            sheet.text(row, peopleColumn + 3, person.person.department);
            // A round of 0 leaves the cell blank.
            if (person.round > 0) {
                sheet.number(row, peopleColumn + 4, static_cast<double>(person.round));
            }
        }
        ++row;
        // Progress is asked only when the row counter reaches a multiple of 1024, which keeps
        // callback cost low on long logs. A false answer returns before finish(); the caller then
        // discards the whole workbook.
        if (row % 1024 == 0 && progress && !progress(row, entries.size())) {
            return false;
        }
    }
    sheet.finish();
    return true;
}

// The summary's columns after the prize: 方式, 数量, 已中奖, 已撤销, 剩余, 指定结果, 金额, 说明.
void summaryCells(Sheet& sheet, lxw_row_t row, lxw_col_t first, const drawlog::PrizeSummary& prize,
                  const std::string& mode, lxw_format* format, lxw_format* money) {
    sheet.text(row, first, mode, format);
    sheet.number(row, first + 1, static_cast<double>(prize.quantity), format);
    sheet.number(row, first + 2, prize.won, format);
    sheet.number(row, first + 3, prize.undone, format);
    // An absent remaining count leaves the cell blank rather than writing 0.
    if (prize.left) {
        sheet.number(row, first + 4, static_cast<double>(*prize.left), format);
    }
    sheet.number(row, first + 5, prize.designated, format);
    // Whole cents, written as the decimal number they make: the sums agree to the cent.
    sheet.number(row, first + 6, static_cast<double>(prize.amountCents) / 100.0, money);
    std::string note;
    if (prize.overGiven) {
        note = "超发";
    }
    if (prize.unvalued > 0) {
        // Parts are joined with a full-width semicolon. Example: an over-given prize with 2
        // unvalued wins reads "超发；2 次价值不是金额，未计入".
        note +=
            (note.empty() ? "" : "；") + std::to_string(prize.unvalued) + " 次价值不是金额，未计入";
    }
    sheet.text(row, first + 7, note, format);
}

// Shared by the summary and period sheets, so both end in the same columns that summaryCells
// fills.
const std::vector<std::string> kSummaryHeads = {"方式", "数量",     "已中奖", "已撤销",
                                                "剩余", "指定结果", "金额",   "说明"};

void writeSummary(Sheet& sheet, const drawlog::Summary& summary, lxw_format* bold,
                  lxw_format* money, lxw_format* boldMoney) {
    std::vector<std::string> heads = {"奖项", "奖品名称", "奖品价值"};
    heads.insert(heads.end(), kSummaryHeads.begin(), kSummaryHeads.end());
    // The totals stay below the filtered rows.
    sheet.heading(heads, bold, draw::kSlotCount);
    const std::string mode = drawlog::modeText(summary.mode);
    lxw_row_t row = 1;
    for (const drawlog::PrizeSummary& prize : summary.prizes) {
        sheet.number(row, 0, prize.slot);
        sheet.text(row, 1, prize.name);
        sheet.numberOrText(row, 2, prize.value);
        // Column 3 is where summaryCells starts, right after slot, name and value.
        summaryCells(sheet, row, 3, prize, mode, nullptr, money);
        ++row;
    }
    sheet.text(row, 0, "合计", bold);
    // The totals row has no mode text, so its 方式 cell stays blank.
    summaryCells(sheet, row, 3, summary.totals, "", bold, boldMoney);
    sheet.finish();
}

void writePeriods(Sheet& sheet, const drawlog::Summary& summary, lxw_format* bold,
                  lxw_format* money, lxw_format* boldMoney) {
    std::vector<std::string> heads = {"时段", "清空时间", "清空原因",
                                      "奖项", "奖品名称", "奖品价值"};
    heads.insert(heads.end(), kSummaryHeads.begin(), kSummaryHeads.end());
    // Each period takes its prize rows plus one totals row, so periods × (kSlotCount + 1) covers
    // every period's rows.
    sheet.heading(heads, bold,
                  static_cast<lxw_row_t>(summary.periods.size() * (draw::kSlotCount + 1)));
    lxw_row_t row = 1;
    for (const drawlog::Period& period : summary.periods) {
        const std::string title = drawlog::periodTitle(period);
        const std::string cleared =
            period.clearing ? drawlog::displayTime(period.clearing->time) : std::string();
        const std::string reason = period.clearing ? period.clearing->reason : std::string();
        const std::string mode = drawlog::modeText(period.mode);
        // Each row repeats the period's title, clearing time and reason, so filtering on any of
        // these keeps a period's rows together, its totals row included.
        auto lead = [&](lxw_format* format) {
            sheet.text(row, 0, title, format);
            sheet.text(row, 1, cleared, format);
            sheet.text(row, 2, reason, format);
        };
        for (const drawlog::PrizeSummary& prize : period.prizes) {
            lead(nullptr);
            sheet.number(row, 3, prize.slot);
            sheet.text(row, 4, prize.name);
            sheet.numberOrText(row, 5, prize.value);
            summaryCells(sheet, row, 6, prize, mode, nullptr, money);
            ++row;
        }
        lead(bold);
        sheet.text(row, 3, "合计", bold);
        // Period totals start at column 6, after the three period columns and the slot, name and
        // value.
        summaryCells(sheet, row, 6, period.totals, "", bold, boldMoney);
        ++row;
    }
    sheet.finish();
}

// The winners who stand, in the order they were drawn. 工号 stays text: "007" is not 7.
void writeWinners(Sheet& sheet, const std::vector<roster::StandingWinner>& winners,
                  lxw_format* bold, lxw_format* timeFormat) {
    sheet.heading({"奖项", "奖品名称", "姓名", "工号", "部门", "时间", "轮次", "序号"}, bold,
                  static_cast<lxw_row_t>(winners.size()));
    lxw_row_t row = 1;
    for (const roster::StandingWinner& winner : winners) {
        sheet.number(row, 0, winner.slot);
        sheet.text(row, 1, winner.prizeName);
        sheet.text(row, 2, winner.person.name);
        sheet.text(row, 3, winner.person.id);
        sheet.text(row, 4, winner.person.department);
        // A time that cannot be parsed is kept as its original text, not dropped.
        if (const auto time = drawlog::parseLogTime(winner.time)) {
            sheet.dateTime(row, 5, time->local, timeFormat);
        } else {
            sheet.text(row, 5, winner.time);
        }
        // The round and draw number are always written, even when 0, unlike the round column of
        // the lines sheet.
        sheet.number(row, 6, static_cast<double>(winner.round));
        sheet.number(row, 7, static_cast<double>(winner.drawNumber));
        ++row;
    }
    sheet.finish();
}

void writeUnreadable(Sheet& sheet, const std::vector<UnreadableLine>& unreadable,
                     lxw_format* bold) {
    sheet.heading({"行号", "内容"}, bold, static_cast<lxw_row_t>(unreadable.size()));
    lxw_row_t row = 1;
    for (const UnreadableLine& line : unreadable) {
        sheet.number(row, 0, static_cast<double>(line.number));
        sheet.text(row, 1, line.text);
        ++row;
    }
    sheet.finish();
}

// libxlsxwriter tells its failures on the standard error in English; the operator hears the
// reason from the caller instead.
class QuietStandardError {
public:
    // Flushing first sends anything still buffered to the real standard error before it is
    // redirected.
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only when the original descriptor was saved, so the destructor can always undo
        // it. When /dev/null cannot be opened, output is simply not silenced.
        if (saved_ >= 0 && null >= 0) {
            ::dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            ::close(null);
        }
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        // Restores the saved descriptor and releases the duplicate.
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

// The redirection swaps a process-wide descriptor. Without this lock, a second concurrent export
// could save /dev/null as the "original" and leave standard error silenced for good.
std::mutex& quietMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::error_code writeDrawLogWorkbook(const std::string& path,
                                     const std::vector<drawlog::Entry>& entries,
                                     const drawlog::Summary& summary,
                                     const roster::PeopleHistory& people,
                                     const std::vector<UnreadableLine>& unreadable,
                                     const ExportProgress& progress) {
    // The lock is taken before quiet, so destruction restores standard error before the lock is
    // released.
    const std::lock_guard lock(quietMutex());
    const QuietStandardError quiet;
    const auto slash = path.find_last_of('/');
    // Temporary files go next to the target. Examples: "/out.xlsx" gives an empty prefix, mapped
    // to "/"; "out.xlsx" gives ".".
    std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    if (folder.empty()) {
        folder = "/";
    }
    lxw_workbook_options options{};
    // Constant memory writes each row out as it comes. This is why headings and filters are set
    // before rows, and why a long log needs little memory.
    options.constant_memory = LXW_TRUE;
    // tmpdir points into folder, which stays alive until after workbook_close.
    options.tmpdir = folder.data();
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
    if (workbook == nullptr) {
        return std::make_error_code(std::errc::io_error);
    }
    // Formats belong to the workbook and are freed when it closes.
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* timeFormat = workbook_add_format(workbook);
    format_set_num_format(timeFormat, "yyyy-mm-dd hh:mm:ss");
    lxw_format* money = workbook_add_format(workbook);
    format_set_num_format(money, "0.00");
    lxw_format* boldMoney = workbook_add_format(workbook);
    format_set_num_format(boldMoney, "0.00");
    format_set_bold(boldMoney);

    Sheet lines(workbook_add_worksheet(workbook, "中奖记录"));
    if (!writeLines(lines, entries, people, bold, timeFormat, progress)) {
        // The workbook is closed before the partial file is removed, so the library's open handles
        // and temporary files are released first.
        workbook_close(workbook);
        ::unlink(path.c_str());
        return std::make_error_code(std::errc::operation_canceled);
    }
    if (!people.empty()) {
        Sheet winners(workbook_add_worksheet(workbook, "中奖名单"));
        writeWinners(winners, people.standing, bold, timeFormat);
    }
    Sheet totals(workbook_add_worksheet(workbook, "汇总"));
    writeSummary(totals, summary, bold, money, boldMoney);
    Sheet periods(workbook_add_worksheet(workbook, "分段汇总"));
    writePeriods(periods, summary, bold, money, boldMoney);
    if (!unreadable.empty()) {
        Sheet lost(workbook_add_worksheet(workbook, "无法读出的行"));
        writeUnreadable(lost, unreadable, bold);
    }
    // Cleared so that a stale errno from earlier calls is not reported as the cause of this close.
    errno = 0;
    const lxw_error closed = workbook_close(workbook);
    if (closed == LXW_NO_ERROR) {
        return {};
    }
    // errno is trusted only for the file and zip failures, where a system call is what failed. Any
    // other error, or one with no errno, becomes io_error.
    if (errno != 0 &&
        (closed == LXW_ERROR_CREATING_XLSX_FILE || closed == LXW_ERROR_CREATING_TMPFILE ||
         closed == LXW_ERROR_ZIP_FILE_OPERATION || closed == LXW_ERROR_ZIP_FILE_ADD ||
         closed == LXW_ERROR_ZIP_CLOSE)) {
        return {errno, std::generic_category()};
    }
    return std::make_error_code(std::errc::io_error);
}

}  // namespace rotafor
