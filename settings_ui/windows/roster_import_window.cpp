/*
 * Lets the operator read a roster from a file or from pasted text, look it over and then keep it.
 * chooseFile and readPasted both end in show(), which clears what was shown, states any refusal,
 * and otherwise lists the problems and fills the table. Only after that does show() store the
 * import in m_import and enable 确定导入. confirm() writes that stored import as the roster and then
 * logs it through m_logImport. openRosterImportGate asks for the draw check and the results
 * password before it runs the window modally over the stage.
 */
#include "settings_ui/windows/roster_import_window.h"

#include <unordered_set>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "framework/dialogs/common_dialog.h"
#include "framework/dialogs/message_box.h"
#include "framework/dialogs/write_failure.h"
#include "framework/files/files.h"
#include "records/draw_log.h"
#include "records/roster/roster_file.h"
#include "records/settings_store.h"
#include "settings_ui/export_folder.h"
#include "settings_ui/windows/draw_refusal.h"
#include "settings_ui/windows/password_gate.h"

namespace rotafor {
namespace {

// Used both as the window title and as the caption of every message box this window raises.
const QString kCaption = QStringLiteral("导入名单");
// Handed to CommonDialog::setFilter; the string alternates a caption and its patterns, separated
// by '|'.
const QString kFilter = QStringLiteral(
    "名单文件(*.xlsx;*.csv;*.txt)|*.xlsx;*.csv;*.txt|Excel 工作簿(*.xlsx)|*.xlsx|"
    "CSV 或文本文件(*.csv;*.txt)|*.csv;*.txt|所有文件(*.*)|*.*");

// With auto-default off, the focused button does not become the dialog's default, so Enter does
// not click it. The object name lets the button be found by name.
QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    return b;
}

// fromStdString reads the bytes as UTF-8, so the roster's text must arrive in UTF-8.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

// Every widget is created with this dialog as its parent, so the dialog owns and deletes them.
// m_confirm stays disabled until show() accepts a read.
RosterImportWindow::RosterImportWindow(std::string dataDirectory, LogImport logImport,
                                       QWidget* parent, QString startFolder)
    : QDialog(parent),
      m_dataDirectory(std::move(dataDirectory)),
      m_startFolder(std::move(startFolder)),
      m_logImport(std::move(logImport)),
      m_source(new QLabel(this)),
      m_count(new QLabel(this)),
      m_problems(new QListWidget(this)),
      m_people(new QTableWidget(this)),
      m_pasted(new QPlainTextEdit(this)),
      m_confirm(button(QStringLiteral("确定导入"), "按钮_确定导入", this)) {
    setObjectName(QStringLiteral("窗口_导入名单"));
    setWindowTitle(kCaption);
    resize(760, 560);

    QPushButton* choose = button(QStringLiteral("选择文件…"), "按钮_选择文件", this);
    QPushButton* paste = button(QStringLiteral("读取粘贴内容"), "按钮_读取粘贴", this);
    QPushButton* cancel = button(QStringLiteral("取消"), "按钮_取消", this);
    auto* help = new QLabel(QStringLiteral("选择 Excel 工作簿（读第一个工作表）、CSV 或 TXT 文件，"
                                           "或者把从表格里复制的几列粘贴到下面。表头里要有“姓名”，"
                                           "可以有“工号”和“部门”；没有表头时第一列是姓名。"),
                            this);
    help->setWordWrap(true);
    m_source->setObjectName(QStringLiteral("标签_来源"));
    m_source->setWordWrap(true);
    m_source->hide();  // until something is read
    m_count->setObjectName(QStringLiteral("标签_人数"));
    m_count->setText(QStringLiteral("还没有读入名单。"));
    QFont bold = m_count->font();
    bold.setBold(true);
    m_count->setFont(bold);
    m_problems->setObjectName(QStringLiteral("列表_问题"));
    m_people->setObjectName(QStringLiteral("表格_名单"));
    // The table is display-only: confirm() keeps m_import, not the cells, so an edit here would
    // never be imported.
    m_people->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_people->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_people->setColumnCount(4);
    m_people->setHorizontalHeaderLabels({QStringLiteral("行"), QStringLiteral("姓名"),
                                         QStringLiteral("工号"), QStringLiteral("部门")});
    m_people->verticalHeader()->hide();
    m_people->horizontalHeader()->setStretchLastSection(true);
    m_pasted->setObjectName(QStringLiteral("编辑框_粘贴"));
    m_pasted->setPlaceholderText(
        QStringLiteral("在这里粘贴从表格复制的内容（Ctrl+V），再按“读取粘贴内容”"));
    m_pasted->setMaximumHeight(90);
    m_confirm->setEnabled(false);

    connect(choose, &QPushButton::clicked, this, &RosterImportWindow::chooseFile);
    connect(paste, &QPushButton::clicked, this, &RosterImportWindow::readPasted);
    // The dialog closes only when confirm() succeeds; on failure it stays open so the operator can
    // read again or cancel.
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (confirm()) {
            accept();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* sources = new QHBoxLayout;
    sources->addWidget(choose);
    sources->addWidget(paste);
    sources->addStretch();
    auto* lists = new QHBoxLayout;
    auto* problems = new QVBoxLayout;
    auto* problemsTitle = new QLabel(QStringLiteral("问题（请先在原表格里改正）："), this);
    problems->addWidget(problemsTitle);
    problems->addWidget(m_problems);
    auto* people = new QVBoxLayout;
    people->addWidget(new QLabel(QStringLiteral("名单："), this));
    people->addWidget(m_people);
    lists->addLayout(problems, 1);
    lists->addLayout(people, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_confirm);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(help);
    layout->addLayout(sources);
    layout->addWidget(m_pasted);
    layout->addWidget(m_source);
    layout->addWidget(m_count);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
}

// Returns without touching the window when the dialog is cancelled or gives no name, so whatever
// was shown before is still ready to keep.
void RosterImportWindow::chooseFile() {
    services::CommonDialog dialog;
    dialog.setKind(services::CommonDialog::kOpenFile);
    dialog.setTitle(QStringLiteral("选择名单文件"));
    dialog.setFilter(kFilter);
    dialog.setInitialDirectory(m_startFolder);
    if (!dialog.open(this) || dialog.fileName().isEmpty()) {
        return;
    }
    readFile(dialog.fileName());
}

// The file is opened by its native bytes, while the source label shows the display form of the
// path.
void RosterImportWindow::readFile(const QString& path) {
    roster::Import import = roster::importFile(services::nativePath(path).toStdString());
    show(std::move(import), QStringLiteral("文件：") + services::displayPath(path));
}

// A box holding only blanks counts as empty. The clipboard text is copied into the box so the
// operator sees what was read, and it is checked again because the clipboard may be blank too.
void RosterImportWindow::readPasted() {
    QString text = m_pasted->toPlainText();
    if (text.trimmed().isEmpty()) {
        text = QApplication::clipboard()->text();
        m_pasted->setPlainText(text);
    }
    if (text.trimmed().isEmpty()) {
        services::messageBox(QStringLiteral("没有粘贴的内容。请先在表格里复制姓名等几列，"
                                            "粘贴到框里，再按“读取粘贴内容”。"),
                             services::MessageBoxStyle::IconInformation, kCaption);
        return;
    }
    show(roster::importPasted(text.toStdString()), QStringLiteral("粘贴的内容"));
}

// Everything is reset first, including m_import and the confirm button. A failed read therefore
// also drops an earlier good one, and 确定导入 can never keep a roster the screen no longer shows.
void RosterImportWindow::show(roster::Import import, const QString& source) {
    m_problems->clear();
    m_people->setRowCount(0);
    m_import.reset();
    m_confirm->setEnabled(false);
    m_source->setText(source);
    m_source->show();
    QString refusal;
    // A read error takes precedence over the importer's own refusal. In either case the table
    // stays empty and the confirm button stays disabled.
    if (import.readError) {
        refusal = QStringLiteral("文件无法读出：") + readFailureReason(import.readError);
    } else if (!import.refusal.empty()) {
        refusal = q(import.refusal);
    }
    if (!refusal.isEmpty()) {
        m_count->setText(QStringLiteral("没有导入：") + refusal);
        services::messageBox(
            QStringLiteral("名单没有导入！\r\n") + refusal + QStringLiteral("\r\n") + source,
            services::MessageBoxStyle::IconExclamation, kCaption);
        return;
    }
    // For example, 3 people and 1 problem give "共 3 人，发现 1 个问题（见下）。…"; problems do not block the
    // import.
    QString count = QStringLiteral("共 %1 人").arg(import.people.size());
    count += import.problems.empty() ? QStringLiteral("，没有发现问题。")
                                     : QStringLiteral(
                                           "，发现 %1 个问题（见下）。重复的人也会导入；"
                                           "空姓名和无法读出的行不会导入。")
                                           .arg(import.problems.size());
    m_count->setText(count);
    for (const roster::Problem& problem : import.problems) {
        m_problems->addItem(q(roster::describe(problem)));
    }
    // The people a problem concerns stand out in the list.
    std::unordered_set<std::size_t> doubtful;
    // problem.rows hold row numbers of the source, so they are matched against personRows, the row
    // each person came from, not against table indices.
    for (const roster::Problem& problem : import.problems) {
        doubtful.insert(problem.rows.begin(), problem.rows.end());
    }
    m_people->setRowCount(static_cast<int>(import.people.size()));
    for (std::size_t i = 0; i < import.people.size(); ++i) {
        const roster::Person& person = import.people[i];
        const int row = static_cast<int>(i);
        // The first column is the source row, so the operator can find the person in the original
        // sheet.
        const QStringList cells = {QString::number(import.personRows[i]), q(person.name),
                                   q(person.id), q(person.department)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // For example, a problem with rows {4, 7} paints all four cells of the person read
            // from row 7.
            if (doubtful.count(import.personRows[i]) > 0) {
                item->setBackground(QColor(0xff, 0xe0, 0xa0));
            }
            m_people->setItem(row, column, item);
        }
    }
    m_people->resizeColumnsToContents();
    // The import is stored only after the table is filled, and it is moved in, so the local import
    // must not be used after this.
    m_import = std::move(import);
    m_confirm->setEnabled(true);
}

// Both the draw check and ok() are made again at confirm time, not only when the window opened.
bool RosterImportWindow::confirm() {
    if (!m_import || !m_import->ok() || refusedWhileDrawing(QStringLiteral("导入名单"))) {
        return false;
    }
    const std::vector<roster::Person>& people = m_import->people;
    // The roster is written before the import is logged. If the write fails, nothing is logged and
    // the window stays open.
    if (const auto error = roster::writeRoster(m_dataDirectory, people)) {
        reportWriteFailure(QStringLiteral("名单未能保存，原来的名单没有改变"), error,
                           services::displayPath(roster::rosterPath(m_dataDirectory)));
        return false;
    }
    if (m_logImport) {
        // A logging failure happens after the roster is already replaced. It is reported, but the
        // import still counts as done and true is returned.
        if (const auto error = m_logImport(people.size(), roster::rosterDigest(people))) {
            reportWriteFailure(
                QStringLiteral("名单已保存，但这次导入未能记入中奖记录"), error,
                services::displayPath(m_dataDirectory + "/" + std::string(drawlog::kFileName)));
        }
    }
    services::messageBox(
        QStringLiteral("名单已导入，共 %1 人。\r\n已中奖的人仍记为中奖（中奖记录保留）。")
            .arg(people.size()),
        services::MessageBoxStyle::IconInformation, kCaption);
    return true;
}

// The draw check comes before the password, so the operator is not asked for a password while the
// import would be refused anyway. The file dialog starts in the export folder.
void openRosterImportGate(QWidget* stage, const settings::SettingsStore& store,
                          RosterImportWindow::LogImport logImport) {
    if (refusedWhileDrawing(QStringLiteral("导入名单")) || !askResultsPassword(store)) {
        return;
    }
    RosterImportWindow window(store.dataDirectory(), std::move(logImport), stage,
                              exportFolder(store));
    window.exec();
}

}  // namespace rotafor
