#include "settings_ui/draw_log_workbook.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <xlsxwriter.h>

#include "records/csv_fields.h"
#include "records/log_times.h"

namespace rotafor {
namespace {

constexpr std::string_view kOffsetHeading = "UTC偏移";

// Columns in characters, a Chinese character counting as two.
double displayWidth(std::string_view text) {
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
        if (value.empty()) {
            return;
        }
        worksheet_write_string(sheet_, row, column, std::string(value).c_str(), format);
        widths_.see(column, value);
    }
    void number(lxw_row_t row, lxw_col_t column, double value, lxw_format* format = nullptr) {
        worksheet_write_number(sheet_, row, column, value, format);
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        widths_.see(column, std::string_view(digits, static_cast<size_t>(end - digits)));
    }
    // A number when the whole text is one, else the text ("nan" and "inf" stay texts: a
    // spreadsheet program refuses a workbook that holds them as numbers).
    void numberOrText(lxw_row_t row, lxw_col_t column, std::string_view value) {
        double number = 0;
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
        widths_.see(column, 19);
    }
    void heading(const std::vector<std::string>& titles, lxw_format* format) {
        for (size_t column = 0; column < titles.size(); ++column) {
            text(0, static_cast<lxw_col_t>(column), titles[column], format);
        }
        worksheet_freeze_panes(sheet_, 1, 0);
    }
    void finish(lxw_row_t lastFilteredRow, lxw_col_t lastColumn) {
        worksheet_autofilter(sheet_, 0, 0, lastFilteredRow, lastColumn);
        widths_.apply(sheet_);
    }

private:
    lxw_worksheet* sheet_;
    ColumnWidths widths_;
};

// Every field of the log line in its column: numbers as numbers, the time as a date-time cell
// (its offset from UTC in a column of its own), texts as texts.
void writeLines(Sheet& sheet, const std::vector<drawlog::Entry>& entries, lxw_format* bold,
                lxw_format* timeFormat) {
    std::vector<std::string> titles = csv::split(drawlog::kHeader);
    const auto offsetColumn = static_cast<lxw_col_t>(titles.size());
    titles.emplace_back(kOffsetHeading);
    sheet.heading(titles, bold);
    lxw_row_t row = 1;
    for (const drawlog::Entry& entry : entries) {
        std::string line = drawlog::formatLine(entry);
        line.resize(line.size() - 2);  // CR LF
        const std::vector<std::string> fields = csv::split(line);
        for (size_t i = 0; i < fields.size() && i < offsetColumn; ++i) {
            const auto column = static_cast<lxw_col_t>(i);
            if (i == 1) {
                if (const auto time = drawlog::parseLogTime(entry.time)) {
                    sheet.dateTime(row, column, time->local, timeFormat);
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
        ++row;
    }
    sheet.finish(std::max<lxw_row_t>(row - 1, 1), offsetColumn);
}

void writeSummary(Sheet& sheet, const drawlog::Summary& summary, lxw_format* bold) {
    sheet.heading({"奖项", "奖品名称", "奖品价值", "方式", "数量", "已中奖", "已撤销", "剩余"},
                  bold);
    const std::string mode = drawlog::modeText(summary.mode);
    auto counts = [&](lxw_row_t row, const drawlog::PrizeSummary& prize, lxw_format* format) {
        sheet.number(row, 4, static_cast<double>(prize.quantity), format);
        sheet.number(row, 5, prize.won, format);
        sheet.number(row, 6, prize.undone, format);
        if (prize.left) {
            sheet.number(row, 7, static_cast<double>(*prize.left), format);
        }
    };
    lxw_row_t row = 1;
    for (const drawlog::PrizeSummary& prize : summary.prizes) {
        sheet.number(row, 0, prize.slot);
        sheet.text(row, 1, prize.name);
        sheet.numberOrText(row, 2, prize.value);
        sheet.text(row, 3, mode);
        counts(row, prize, nullptr);
        ++row;
    }
    sheet.text(row, 0, "合计", bold);
    counts(row, summary.totals, bold);
    // The totals stay below the filtered rows.
    sheet.finish(row - 1, 7);
}

}  // namespace

std::error_code writeDrawLogWorkbook(const std::string& path,
                                     const std::vector<drawlog::Entry>& entries,
                                     const drawlog::Summary& summary) {
    lxw_workbook* workbook = workbook_new(path.c_str());
    if (workbook == nullptr) {
        return std::make_error_code(std::errc::io_error);
    }
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* timeFormat = workbook_add_format(workbook);
    format_set_num_format(timeFormat, "yyyy-mm-dd hh:mm:ss");

    Sheet lines(workbook_add_worksheet(workbook, "中奖记录"));
    writeLines(lines, entries, bold, timeFormat);
    Sheet totals(workbook_add_worksheet(workbook, "汇总"));
    writeSummary(totals, summary, bold);
    return workbook_close(workbook) == LXW_NO_ERROR ? std::error_code()
                                                    : std::make_error_code(std::errc::io_error);
}

}  // namespace rotafor
