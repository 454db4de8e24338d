#pragma once

#include <QDialog>

class QLabel;
class QTableWidget;

namespace rotafor {
namespace settings {
class LoggedDrawRecords;
}

// "中奖记录": every recorded win and undo, newest first, the wins per prize, the chain's head
// (the last line's check value and the number of lines, for a witness to note), an export of
// the log as CSV or Excel workbook, the undo of the last win and the log's replay (复核记录).
class DrawLogWindow : public QDialog {
    Q_OBJECT

public:
    explicit DrawLogWindow(settings::LoggedDrawRecords& records, QWidget* parent = nullptr);

    // Reads the log again into the table and the totals.
    void reload();
    // Asks for a file and saves the log there: a workbook for a name ending in .xlsx, the
    // printed report for .pdf, else the log as CSV; then says where. The dialog starts in the
    // folder of the last export.
    void exportLog();
    // Asks, then for an optional reason, then takes back the last win not yet undone.
    void undoLastWin();
    // Replays the log and shows what was found, as `rotafor --verify-log` prints it.
    void verifyLog();

private:
    settings::LoggedDrawRecords& m_records;
    QTableWidget* m_table;
    QLabel* m_totals;
    QLabel* m_chainHead;
};

}  // namespace rotafor
