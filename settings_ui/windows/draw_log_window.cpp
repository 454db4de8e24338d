#include "settings_ui/windows/draw_log_window.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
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
#include "records/log_times.h"
#include "records/log_verifier.h"
#include "records/logged_draw_records.h"
#include "settings_ui/draw_log_export.h"
#include "settings_ui/export_folder.h"
#include "settings_ui/windows/draw_refusal.h"

namespace rotafor {
namespace {

const QString kCaption = QStringLiteral("Rotafor信息提示");
// The export dialog's filters, in order.
const QString kExportFilter =
    QStringLiteral("CSV 文件(*.csv)|*.csv|Excel 工作簿(*.xlsx)|*.xlsx|打印报告 PDF(*.pdf)|*.pdf");
const QList<ExportKind> kKindsOfFilters = {ExportKind::Csv, ExportKind::Workbook,
                                           ExportKind::Report};
// The findings 复核记录 lists in its box.
constexpr qsizetype kShownFindings = 20;

// The fields of the entry's log line, its time shown as 年-月-日 时:分:秒.
QStringList fieldsOf(const drawlog::Entry& entry) {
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
    b->setAutoDefault(false);
    return b;
}

// Names the file the undo failed on, and whether it could not be read or written.
void reportUndoFailure(std::error_code error, const settings::FailedFile& failed) {
    const QString headline = QStringLiteral("撤销未能完成");
    const QString path = services::displayPath(failed.path);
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
      m_table(new QTableWidget(this)),
      m_totals(new QLabel(this)),
      m_chainHead(new QLabel(this)) {
    setObjectName(QStringLiteral("窗口_中奖记录"));
    setWindowTitle(QStringLiteral("中奖记录"));
    resize(720, 480);

    m_table->setObjectName(QStringLiteral("表格_中奖记录"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_totals->setObjectName(QStringLiteral("标签_合计"));
    m_totals->setWordWrap(true);
    m_chainHead->setObjectName(QStringLiteral("标签_链首"));
    m_chainHead->setTextInteractionFlags(Qt::TextSelectableByMouse);

    QPushButton* exportButton = button(QStringLiteral("导出…"), "按钮_导出", this);
    QPushButton* undoButton = button(QStringLiteral("撤销最后一次"), "按钮_撤销", this);
    QPushButton* verifyButton = button(QStringLiteral("复核记录"), "按钮_复核记录", this);
    QPushButton* closeButton = button(QStringLiteral("关闭"), "按钮_关闭", this);
    connect(verifyButton, &QPushButton::clicked, this, &DrawLogWindow::verifyLog);
    connect(exportButton, &QPushButton::clicked, this, &DrawLogWindow::exportLog);
    connect(undoButton, &QPushButton::clicked, this, &DrawLogWindow::undoLastWin);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exportButton);
    buttons->addWidget(undoButton);
    buttons->addWidget(verifyButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(m_totals);
    layout->addWidget(m_chainHead);
    layout->addLayout(buttons);
    reload();
}

void DrawLogWindow::reload() {
    std::vector<drawlog::Entry> entries;
    if (const auto error = drawlog::read(m_records.logPath(), entries)) {
        reportReadFailure(QStringLiteral("中奖记录未能读出"), error,
                          services::displayPath(m_records.logPath()));
    }
    QStringList header;
    for (const std::string& field : csv::split(drawlog::kHeader)) {
        header << QString::fromStdString(field);
    }
    m_table->clear();
    m_table->setColumnCount(static_cast<int>(header.size()));
    m_table->setHorizontalHeaderLabels(header);
    m_table->setRowCount(static_cast<int>(entries.size()));
    int row = 0;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it, ++row) {
        const QStringList fields = fieldsOf(*it);
        for (int column = 0; column < fields.size(); ++column) {
            m_table->setItem(row, column, new QTableWidgetItem(fields[column]));
        }
    }
    m_table->resizeColumnsToContents();

    const auto wins = drawlog::netWins(entries);
    QStringList totals;
    for (size_t i = 0; i < wins.size(); ++i) {
        const std::string name = m_records.settings().prizeName(static_cast<int>(i) + 1);
        totals << QStringLiteral("%1：%2次").arg(QString::fromStdString(name)).arg(wins[i]);
    }
    m_totals->setText(QStringLiteral("合计　") + totals.join(QStringLiteral("　")));
    m_chainHead->setText(QString::fromStdString(drawlog::chainHeadText(m_records.logPath())));
}

void DrawLogWindow::exportLog() {
    const settings::SettingsStore& store = m_records.settings();
    services::CommonDialog dialog;
    dialog.setKind(services::CommonDialog::kSaveFile);
    dialog.setTitle(QStringLiteral("导出中奖记录"));
    dialog.setFilter(kExportFilter);
    const QString folder = exportFolder(store);
    dialog.setInitialDirectory(folder);
    dialog.setFileName(QDir(folder).filePath(QStringLiteral("中奖记录.csv")));
    if (!dialog.open(this) || dialog.fileName().isEmpty()) {
        return;
    }
    // A name typed without its ending gets the ending of the kind the filter shows.
    const QString target = exportTarget(
        dialog.fileName(), kKindsOfFilters.value(dialog.filterIndex(), ExportKind::Csv));
    bool logUnreadable = false;
    if (const std::error_code error =
            exportDrawLog(store, target, *exportKindFor(target), &logUnreadable)) {
        services::messageBox(
            exportFailureText(store, target, error, logUnreadable),
            services::MessageBoxStyle::Ok | services::MessageBoxStyle::IconExclamation);
        return;
    }
    rememberExportFolder(store, QFileInfo(target).absolutePath());
    services::messageBox(QStringLiteral("已导出到 ") + QDir::toNativeSeparators(target),
                         services::MessageBoxStyle::IconInformation, kCaption);
}

void DrawLogWindow::verifyLog() {
    drawlog::Verification verification;
    if (const auto error = drawlog::verifyLogFile(m_records.logPath(),
                                                  m_records.settings().winCounts(), verification)) {
        reportReadFailure(QStringLiteral("中奖记录无法复核"), error,
                          services::displayPath(m_records.logPath()));
        return;
    }
    QStringList lines =
        QString::fromStdString(drawlog::verificationText(verification)).split(QLatin1Char('\n'));
    lines.removeAll(QString());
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
    services::messageBox(lines.join(QStringLiteral("\r\n")),
                         verification.holds() ? services::MessageBoxStyle::IconInformation
                                              : services::MessageBoxStyle::IconExclamation,
                         QStringLiteral("复核记录"));
}

void DrawLogWindow::undoLastWin() {
    const QString action = QStringLiteral("撤销");
    if (refusedWhileDrawing(action)) {
        return;
    }
    std::optional<drawlog::Entry> last;
    settings::FailedFile failed;
    if (const auto error = m_records.lastUndoable(last, &failed)) {
        reportUndoFailure(error, failed);
        return;
    }
    if (!last) {
        services::messageBox(QStringLiteral("没有可以撤销的中奖记录！"),
                             services::MessageBoxStyle::IconInformation, kCaption);
        return;
    }
    const QString question =
        QStringLiteral("确定撤销第%1次抽奖（%2，%3）吗？\r\n撤销后这一奖品的中奖次数减1。")
            .arg(last->drawNumber)
            .arg(QString::fromStdString(drawlog::displayTime(last->time)))
            .arg(QString::fromStdString(last->prizeName.empty()
                                            ? m_records.settings().prizeName(last->slot)
                                            : last->prizeName));
    if (services::messageBox(question,
                             services::MessageBoxStyle::OkCancel |
                                 services::MessageBoxStyle::IconQuestion |
                                 services::MessageBoxStyle::DefaultButton2,
                             QStringLiteral("撤销最后一次")) != services::MessageBoxButton::Ok) {
        return;
    }
    const std::optional<QString> reason = services::inputBox(
        QStringLiteral("撤销的原因（可以不填）："), QStringLiteral("撤销最后一次"), QString());
    if (!reason || refusedWhileDrawing(action)) {
        return;
    }
    std::optional<drawlog::Entry> undone;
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
    reload();
}

}  // namespace rotafor
