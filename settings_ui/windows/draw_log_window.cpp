/*
 * Shows the draw log of the current event or of an archived one in a table, newest entry first,
 * with the summary's totals and the chain head. reload reads the chosen log, rebuilds the header
 * and rows, and puts five person columns after the seventh when the log holds draws of people. For
 * the current event, LoggedDrawRecords also counts the entries still kept in the results file.
 * Undo is offered only for the current event. It checks twice for a draw under way and passes the
 * draw number it showed, so a changed log is refused rather than losing another win. Undo ends
 * with reload.
 */
#include "settings_ui/windows/draw_log_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "framework/dialogs/common_dialog.h"
#include "framework/dialogs/input_box.h"
#include "framework/dialogs/message_box.h"
#include "framework/dialogs/write_failure.h"
#include "framework/files/files.h"
#include "records/csv_fields.h"
#include "records/draw_log.h"
#include "records/draw_log_summary.h"
#include "records/log_times.h"
#include "records/log_verifier.h"
#include "records/logged_draw_records.h"
#include "records/roster/people_history.h"
#include "settings_ui/draw_log_export.h"
#include "settings_ui/windows/draw_refusal.h"
#include "settings_ui/windows/export_run.h"

namespace rotafor {
namespace {

const QString kCaption = QStringLiteral("Rotafor信息提示");
const QString kCurrentEvent = QStringLiteral("当前活动");
// A draw of people shows its fields after 记录.
constexpr qsizetype kPeopleColumn = 7;
const QStringList kPeopleHeads = {QStringLiteral("名单"), QStringLiteral("姓名"),
                                  QStringLiteral("工号"), QStringLiteral("部门"),
                                  QStringLiteral("轮次")};
// The findings 复核记录 lists in its box.
constexpr qsizetype kShownFindings = 20;

// The fields of the entry's log line, its time shown as 年-月-日 时:分:秒.
QStringList fieldsOf(const drawlog::Entry& entry) {
    // The fields are those of the very line the log file holds, split as CSV, so the table shows
    // what is written. Only field 1, the time, is swapped for its display form.
    std::string line = drawlog::formatLine(entry);
    line.resize(line.size() - 2);  // CR LF
    QStringList fields;
    for (const std::string& field : csv::split(line)) {
        fields << QString::fromStdString(field);
    }
    fields[1] = QString::fromStdString(drawlog::displayTime(entry.time));
    return fields;
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromUtf8(name));
    // With autoDefault off, Return in the dialog does not press whichever button has focus, such
    // as undo.
    b->setAutoDefault(false);
    return b;
}

// Names the file the undo failed on, and whether it could not be read or written.
void reportUndoFailure(std::error_code error, const settings::FailedFile& failed) {
    const QString headline = QStringLiteral("撤销未能完成");
    const QString path = services::displayPath(failed.path);
    // The failed file's reading flag decides whether a read or a write failure is reported.
    if (failed.reading) {
        reportReadFailure(headline, error, path);
    } else {
        reportWriteFailure(headline, error, path);
    }
}

}  // namespace

DrawLogWindow::DrawLogWindow(settings::LoggedDrawRecords& records, QWidget* parent)
    : QDialog(parent),
      m_records(records),
      m_events(new QComboBox(this)),
      m_table(new QTableWidget(this)),
      m_totals(new QLabel(this)),
      m_progress(new QProgressBar(this)),
      m_cancel(button(QStringLiteral("取消导出"), "按钮_取消导出", this)),
      m_undo(button(QStringLiteral("撤销最后一次"), "按钮_撤销", this)),
      m_chainHead(new QLabel(this)) {
    setObjectName(QStringLiteral("窗口_中奖记录"));
    setWindowTitle(QStringLiteral("中奖记录"));
    resize(720, 480);

    // The current event first, then the archived ones, newest first.
    m_events->setObjectName(QStringLiteral("下拉框_活动"));
    // Index 0 is always the current event. chosenArchive treats 0, and -1 when nothing is chosen,
    // as the current log.
    m_events->addItem(kCurrentEvent);
    m_events->addItems(archivedLogs(m_records.settings()));
    m_table->setObjectName(QStringLiteral("表格_中奖记录"));
    // The table is read-only, and a click selects a whole row.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_totals->setObjectName(QStringLiteral("标签_合计"));
    m_totals->setWordWrap(true);
    m_progress->setObjectName(QStringLiteral("进度条_导出"));
    m_progress->hide();
    m_cancel->hide();

    QPushButton* exportButton = button(QStringLiteral("导出…"), "按钮_导出", this);
    m_chainHead->setObjectName(QStringLiteral("标签_链首"));
    m_chainHead->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton* verifyButton = button(QStringLiteral("复核记录"), "按钮_复核记录", this);
    QPushButton* closeButton = button(QStringLiteral("关闭"), "按钮_关闭", this);
    connect(verifyButton, &QPushButton::clicked, this, &DrawLogWindow::verifyLog);
    connect(exportButton, &QPushButton::clicked, this, &DrawLogWindow::exportLog);
    connect(m_undo, &QPushButton::clicked, this, &DrawLogWindow::undoLastWin);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // This is connected after the list is filled, so adding the items does not reload. The reload
    // call below fills the table the first time.
    connect(m_events, &QComboBox::currentIndexChanged, this, &DrawLogWindow::reload);

    auto* events = new QHBoxLayout;
    events->addWidget(new QLabel(QStringLiteral("活动："), this));
    events->addWidget(m_events, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exportButton);
    buttons->addWidget(m_undo);
    buttons->addWidget(verifyButton);
    buttons->addWidget(m_progress, 1);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(events);
    layout->addWidget(m_table);
    layout->addWidget(m_totals);
    layout->addWidget(m_chainHead);
    layout->addLayout(buttons);
    reload();
}

std::string DrawLogWindow::chosenArchive() const {
    // The current event is returned as an empty path, and callers test for that with empty().
    if (m_events->currentIndex() <= 0) {
        return {};
    }
    // The name shown in the list is turned into the system's path form and joined to the data
    // directory.
    return m_records.settings().dataDirectory() + "/" +
           services::nativePath(m_events->currentText()).toStdString();
}

void DrawLogWindow::reload() {
    const std::string archive = chosenArchive();
    // Undo acts only on the current event's log, so it is disabled while an archive is shown.
    m_undo->setEnabled(archive.empty());
    drawlog::ParsedLog history;
    std::size_t kept = 0;
    if (archive.empty()) {
        settings::FailedFile failed;
        // A read failure is reported but does not stop the reload; the table shows whatever
        // history holds. The failed file's own path is named when it is set, and the log path
        // otherwise.
        if (const auto error = m_records.fullHistory(history, &kept, &failed)) {
            const std::string path = failed.path.empty() ? m_records.logPath() : failed.path;
            reportReadFailure(QStringLiteral("中奖记录未能读出"), error,
                              services::displayPath(path));
        }
    } else if (const auto error = drawlog::readLog(archive, history)) {
        reportReadFailure(QStringLiteral("中奖记录未能读出"), error,
                          services::displayPath(archive));
    }
    const std::vector<drawlog::Entry>& entries = history.entries;
    QStringList header;
    for (const std::string& field : csv::split(drawlog::kHeader)) {
        header << QString::fromStdString(field);
    }
    // A draw of people: who won, who was absent (名单 弃奖), in which round, beside 记录.
    const auto people = roster::peopleByIdentity(roster::peopleHistory(entries));
    // Example: a header of n fields keeps fields 0 to 6, then gets 名单, 姓名, 工号, 部门 and 轮次, then the
    // rest from field 7 on, making n+5 columns.
    if (!people.empty()) {
        header = header.mid(0, kPeopleColumn) + kPeopleHeads + header.mid(kPeopleColumn);
    }
    // clear drops every item and header, so columns and rows are rebuilt from nothing each time.
    m_table->clear();
    m_table->setColumnCount(static_cast<int>(header.size()));
    m_table->setHorizontalHeaderLabels(header);
    m_table->setRowCount(static_cast<int>(entries.size()));
    int row = 0;
    // Rows are filled from the end of entries, so row 0 holds the last logged entry.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it, ++row) {
        // The people's own fields stand beside 记录, not after 校验.
        QStringList fields =
            fieldsOf(*it).mid(0, header.size() - (people.empty() ? 0 : kPeopleHeads.size()));
        if (!people.empty()) {
            // An entry with no matching person keeps five empty cells, so the later columns stay
            // aligned.
            QStringList person(kPeopleHeads.size());
            if (const auto found = people.find(drawlog::identity(*it)); found != people.end()) {
                const roster::PeopleFields& p = found->second;
                const std::string_view mark = roster::peopleMark(p.kind);
                person = {QString::fromUtf8(mark.data(), static_cast<qsizetype>(mark.size())),
                          QString::fromStdString(p.person.name),
                          QString::fromStdString(p.person.id),
                          QString::fromStdString(p.person.department),
                          p.round > 0 ? QString::number(p.round) : QString()};
            }
            fields = fields.mid(0, kPeopleColumn) + person + fields.mid(kPeopleColumn);
        }
        // A line with fewer fields than the header leaves its remaining cells empty.
        for (int column = 0; column < fields.size(); ++column) {
            m_table->setItem(row, column, new QTableWidgetItem(fields[column]));
        }
    }
    m_table->resizeColumnsToContents();

    // The same summary as the workbook's and the report's, so the three agree to the cent.
    const drawlog::Summary summary =
        drawlog::summarize(entries, drawlog::prizeSettings(m_records.settings()));
    QStringList totals;
    for (const drawlog::PrizeSummary& prize : summary.prizes) {
        // Each prize is listed as its name and prize.net() times, and the prizes are joined with
        // ideographic spaces.
        totals
            << QStringLiteral("%1：%2次").arg(QString::fromStdString(prize.name)).arg(prize.net());
    }
    QString text = QStringLiteral("合计　") + totals.join(QStringLiteral("　")) +
                   QStringLiteral("　金额：%1 元")
                       .arg(QString::fromStdString(drawlog::centsText(summary.totals.amountCents)));
    // The note about clearings appears only when the summary counted at least one.
    if (summary.clearings > 0) {
        text += QStringLiteral("（全部活动，含 %1 次清空中奖前的中奖）").arg(summary.clearings);
    }
    // kept is set only when reading the current event, so an archive never shows this line.
    if (kept > 0) {
        text += QStringLiteral("\n其中 %1 条记录还没有写进中奖记录文件（保存在 jieguo.a 中）。")
                    .arg(kept);
    }
    if (!history.unreadableLines.empty()) {
        QStringList numbers;
        for (std::size_t number : history.unreadableLines) {
            numbers << QString::number(number);
        }
        text += QStringLiteral("\n注意：中奖记录有 %1 行无法读出（第 %2 行）。")
                    .arg(history.unreadableLines.size())
                    .arg(numbers.join(QStringLiteral("、")));
    }
    m_totals->setText(text);
    // The chain head is read from the same file the table came from.
    m_chainHead->setText(QString::fromStdString(
        drawlog::chainHeadText(archive.empty() ? m_records.logPath() : archive)));
}

void DrawLogWindow::exportLog() {
    const std::string archive = chosenArchive();
    // The current event suggests 中奖记录.csv, and an archive suggests its own name from the list.
    const QString name = archive.empty() ? QStringLiteral("中奖记录.csv") : m_events->currentText();
    exportWithDialog(this, m_records.settings(), archive, name, m_progress, m_cancel);
}

void DrawLogWindow::verifyLog() {
    drawlog::Verification verification;
    // The check always replays the current log against the current win counts, whichever event the
    // list shows.
    if (const auto error = drawlog::verifyLogFile(m_records.logPath(),
                                                  m_records.settings().winCounts(), verification)) {
        reportReadFailure(QStringLiteral("中奖记录无法复核"), error,
                          services::displayPath(m_records.logPath()));
        return;
    }
    QStringList lines =
        QString::fromStdString(drawlog::verificationText(verification)).split(QLatin1Char('\n'));
    // Blank lines are removed first, so they do not count toward the limit.
    lines.removeAll(QString());
    // Example: with 30 lines, the first 20 are kept, a note says 30-20-2 = 8 more, and the last
    // two summary lines follow it.
    if (lines.size() > kShownFindings + 2) {
        // The summary stays; the whole list is what `rotafor --verify-log` prints.
        const qsizetype left = lines.size() - kShownFindings - 2;
        lines = lines.mid(0, kShownFindings) +
                QStringList{QStringLiteral("……另有 %1 行，"
                                           "用 rotafor --verify-log "
                                           "可以看到全部")
                                .arg(left)} +
                lines.mid(lines.size() - 2);
    }
    // The icon is information when the verification holds and a warning when it does not.
    services::messageBox(lines.join(QStringLiteral("\r\n")),
                         verification.holds() ? services::MessageBoxStyle::IconInformation
                                              : services::MessageBoxStyle::IconExclamation,
                         QStringLiteral("复核记录"));
}

void DrawLogWindow::undoLastWin() {
    const QString action = QStringLiteral("撤销");
    // This is the first check, made before anything is asked.
    if (refusedWhileDrawing(action)) {
        return;
    }
    std::optional<drawlog::Entry> last;
    settings::FailedFile failed;
    // A read or write error names the file it failed on. A missing entry means there is nothing to
    // undo.
    if (const auto error = m_records.lastUndoable(last, &failed)) {
        reportUndoFailure(error, failed);
        return;
    }
    if (!last) {
        services::messageBox(QStringLiteral("没有可以撤销的中奖记录！"),
                             services::MessageBoxStyle::IconInformation, kCaption);
        return;
    }
    // The prize name comes from the entry, or from the slot's current name when the entry has
    // none.
    const QString question =
        QStringLiteral("确定撤销第%1次抽奖（%2，%3）吗？\r\n撤销后这一奖品的中奖次数减1。")
            .arg(last->drawNumber)
            .arg(QString::fromStdString(drawlog::displayTime(last->time)))
            .arg(QString::fromStdString(last->prizeName.empty()
                                            ? m_records.settings().prizeName(last->slot)
                                            : last->prizeName));
    // DefaultButton2 makes Cancel the default, so pressing Return does not undo.
    if (services::messageBox(question,
                             services::MessageBoxStyle::OkCancel |
                                 services::MessageBoxStyle::IconQuestion |
                                 services::MessageBoxStyle::DefaultButton2,
                             QStringLiteral("撤销最后一次")) != services::MessageBoxButton::Ok) {
        return;
    }
    const std::optional<QString> reason = services::inputBox(
        QStringLiteral("撤销的原因（可以不填）："), QStringLiteral("撤销最后一次"), QString());
    // Cancelling the reason box stops the undo, while an empty reason still goes ahead. The draw
    // check is made again here.
    if (!reason || refusedWhileDrawing(action)) {
        return;
    }
    std::optional<drawlog::Entry> undone;
    // The draw number that was shown is passed, so the undo happens only if that draw is still the
    // last win; otherwise undone stays empty.
    if (const auto error = m_records.undoLastWin(undone, reason->trimmed().toStdString(), &failed,
                                                 last->drawNumber)) {
        reportUndoFailure(error, failed);
    } else if (!undone) {
        // A win landed (or an undo was made elsewhere) while the operator was asked.
        services::messageBox(QStringLiteral("第%1次抽奖已不是最后一次中奖，没有撤销。\r\n"
                                            "请看过最新的记录后再撤销。")
                                 .arg(last->drawNumber),
                             services::MessageBoxStyle::IconExclamation, kCaption);
    }
    // The table is reloaded after a failure too, so it shows the log as it now stands.
    reload();
}

}  // namespace rotafor
