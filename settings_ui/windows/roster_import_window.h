#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include <QDialog>
#include <QString>

#include "records/roster/roster.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace rotafor {
namespace settings {
class SettingsStore;
}

// "导入名单": the operator chooses a workbook (its first sheet), a CSV or TXT file, or pastes
// rows copied from a spreadsheet; the window shows how many people it found, every problem
// with its rows and the people themselves, and keeps nothing until "确定导入". Then `名单.csv`
// is replaced in one step and the import is logged through `logImport` (the number of people
// and the roster's digest). Cancelling keeps the roster there was.
class RosterImportWindow : public QDialog {
    Q_OBJECT

public:
    using LogImport = std::function<std::error_code(std::size_t count, const std::string& digest)>;

    // `startFolder`: where the file dialog opens.
    RosterImportWindow(std::string dataDirectory, LogImport logImport, QWidget* parent = nullptr,
                       QString startFolder = {});

    // 选择文件…: the file dialog, then readFile.
    void chooseFile();
    // Reads a file (the path as the operator sees it) and shows what it holds.
    void readFile(const QString& path);
    // 读取粘贴内容: the pasted text, or the clipboard's when the box is empty.
    void readPasted();
    // 确定导入: keeps the people shown; true when the roster was written.
    bool confirm();

    // The people shown and ready to be kept, if any.
    const std::optional<roster::Import>& shown() const { return m_import; }

private:
    void show(roster::Import import, const QString& source);

    std::string m_dataDirectory;
    QString m_startFolder;
    LogImport m_logImport;
    std::optional<roster::Import> m_import;
    QLabel* m_source;
    QLabel* m_count;
    QListWidget* m_problems;
    QTableWidget* m_people;
    QPlainTextEdit* m_pasted;
    QPushButton* m_confirm;
};

// 导入名单 in the stage's menu: the password of "中奖结果", then the window, modal over the
// stage; refused while a draw is under way.
void openRosterImportGate(QWidget* stage, const settings::SettingsStore& store,
                          RosterImportWindow::LogImport logImport);

}  // namespace rotafor
