#include "settings_ui/draw_log_workbook.h"

#include <string_view>
#include <xlsxwriter.h>

namespace rotafor {
namespace {

std::vector<std::string> headerFields() {
    std::vector<std::string> fields;
    std::string_view header = drawlog::kHeader;
    while (true) {
        const size_t comma = header.find(',');
        fields.emplace_back(header.substr(0, comma));
        if (comma == std::string_view::npos) {
            return fields;
        }
        header.remove_prefix(comma + 1);
    }
}

// The fields of an entry as its log line has them.
std::vector<std::string> fieldsOf(const drawlog::Entry& entry) {
    std::string line = drawlog::formatLine(entry);
    line.resize(line.size() - 2);  // CR LF
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

}  // namespace

std::error_code writeDrawLogWorkbook(const std::string& path,
                                     const std::vector<drawlog::Entry>& entries) {
    lxw_workbook* workbook = workbook_new(path.c_str());
    if (workbook == nullptr) {
        return std::make_error_code(std::errc::io_error);
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "中奖记录");
    const auto header = headerFields();
    for (size_t column = 0; column < header.size(); ++column) {
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(column), header[column].c_str(),
                               nullptr);
    }
    worksheet_set_column(sheet, 1, 1, 20, nullptr);
    lxw_row_t row = 1;
    for (const drawlog::Entry& entry : entries) {
        const auto fields = fieldsOf(entry);
        worksheet_write_number(sheet, row, 0, static_cast<double>(entry.drawNumber), nullptr);
        worksheet_write_string(sheet, row, 1, fields[1].c_str(), nullptr);
        worksheet_write_number(sheet, row, 2, entry.slot, nullptr);
        worksheet_write_string(sheet, row, 3, fields[3].c_str(), nullptr);
        if (entry.stockLeft) {
            worksheet_write_number(sheet, row, 4, static_cast<double>(*entry.stockLeft), nullptr);
        }
        worksheet_write_string(sheet, row, 5, fields[5].c_str(), nullptr);
        worksheet_write_string(sheet, row, 6, fields[6].c_str(), nullptr);
        ++row;
    }
    return workbook_close(workbook) == LXW_NO_ERROR ? std::error_code()
                                                    : std::make_error_code(std::errc::io_error);
}

}  // namespace rotafor
