#pragma once

#include <atomic>
#include <functional>
#include <system_error>
#include <vector>

#include <QString>

#include "records/draw_log.h"
#include "records/draw_log_summary.h"
#include "records/roster/people_history.h"

class QIODevice;

namespace rotafor {

// A line of the log that is no entry: its number and its text.
struct UnreadableLine {
    std::size_t number = 0;
    std::string text;
};

// What the report says about where it comes from.
struct ReportContext {
    QString printedAt;   // the time the report was made
    QString version;     // of the program
    QString dataFolder;  // shown as the operator reads it
    QString computer;    // the computer's name
    QString logFile;     // the log the report was made from
    QString chainHead;   // the last check value of the log; empty when it has none
    std::size_t chainLines = 0;
    // Whether designated results could be armed during the event, and how many wins were.
    bool designatedPossible = true;
    std::size_t designatedCount = 0;
    std::vector<UnreadableLine> unreadable;
    std::size_t keptLines = 0;  // lines the log lacks, still kept in the results file
    // A draw of people: the winners who stand, in the receipt list's order (receiptOrder).
    bool peopleDrawn = false;
    std::vector<roster::StandingWinner> receipts;
};

// One line of the receipt list "领奖签字": 编号, 奖项 (slot and prize), 姓名, 工号, 部门; the
// signature and the date are left blank.
QStringList receiptRow(std::size_t number, const roster::StandingWinner& winner);

// Called now and then with the rows laid out and the rows in all; false stops the work.
using ExportProgress = std::function<bool(std::size_t done, std::size_t total)>;

// The printed report of an event, an A4 PDF with its Chinese fonts embedded, written to
// `device`: on every page the event's name and "第 x 页 / 共 N 页"; the report's origin (program
// version, data folder, computer, log, the chain's last check value) and whether designated
// results were possible; the summary of every period between clearings with each clearing's
// time, reason and what it gave back; every draw (table heads repeated on every page); the
// undos with their reasons; the unreadable lines; for a draw of people the receipt list
// "领奖签字", starting on a page of its own, one line per winner who stands with a blank to
// sign on receipt; last the event's totals with the amount
// and the signatures of the operator and a witness on one page. std::errc::operation_canceled
// when `progress` stopped it.
std::error_code writeDrawLogReport(QIODevice& device, const std::vector<drawlog::Entry>& entries,
                                   const drawlog::Summary& summary, const ReportContext& context,
                                   const ExportProgress& progress = {});

}  // namespace rotafor
