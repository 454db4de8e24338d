#pragma once

#include <string>

#include <QDialog>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace rotafor {
namespace settings {
class LoggedDrawRecords;
}

// "中奖记录": every recorded win, undo and clearing of the current event (the lines the results
// file still keeps included) or of an archived event, newest first, the summary's totals, the
// chain's head (the last line's check value and the number of lines, for a witness to note),
// an export of the log as CSV, Excel workbook or PDF report with its progress, the undo of the
// last win and the log's replay (复核记录).
class DrawLogWindow : public QDialog {
    Q_OBJECT

public:
    explicit DrawLogWindow(settings::LoggedDrawRecords& records, QWidget* parent = nullptr);

    // Reads the chosen event's records again into the table and the totals.
    void reload();
    // Asks for a file and exports the chosen event there (see exportWithDialog).
    void exportLog();
    // Asks, then for an optional reason, then takes back the last win not yet undone.
    void undoLastWin();
    // Replays the log and shows what was found, as `rotafor --verify-log` prints it.
    void verifyLog();

private:
    // The archived log the list shows (the system's bytes); empty for the current event.
    std::string chosenArchive() const;

    settings::LoggedDrawRecords& m_records;
    QComboBox* m_events;
    QTableWidget* m_table;
    QLabel* m_totals;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    QPushButton* m_undo;
    QLabel* m_chainHead;
};

}  // namespace rotafor
