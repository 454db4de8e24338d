#include "settings_ui/windows/draw_log_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "framework/dialogs/common_dialog.h"
#include "framework/dialogs/message_box.h"
#include "framework/dialogs/write_failure.h"
#include "framework/profile/atomic_write.h"
#include "records/draw_log.h"
#include "records/logged_draw_records.h"
#include "settings_ui/draw_log_workbook.h"

namespace rotafor {
namespace {

const QString kCaption = QStringLiteral("Rotafor信息提示");

QStringList fieldsOf(const drawlog::Entry& entry) {
    QString line = QString::fromStdString(drawlog::formatLine(entry));
    line.chop(2);  // CR LF
    return line.split(QLatin1Char(','));
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

DrawLogWindow::DrawLogWindow(settings::LoggedDrawRecords& records, QWidget* parent)
    : QDialog(parent),
      m_records(records),
      m_table(new QTableWidget(this)),
      m_totals(new QLabel(this)) {
    setObjectName(QStringLiteral("窗口_中奖记录"));
    setWindowTitle(QStringLiteral("中奖记录"));
    resize(720, 480);

    m_table->setObjectName(QStringLiteral("表格_中奖记录"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_totals->setObjectName(QStringLiteral("标签_合计"));
    m_totals->setWordWrap(true);

    QPushButton* exportButton = button(QStringLiteral("导出…"), "按钮_导出", this);
    QPushButton* undoButton = button(QStringLiteral("撤销最后一次"), "按钮_撤销", this);
    QPushButton* closeButton = button(QStringLiteral("关闭"), "按钮_关闭", this);
    connect(exportButton, &QPushButton::clicked, this, &DrawLogWindow::exportLog);
    connect(undoButton, &QPushButton::clicked, this, &DrawLogWindow::undoLastWin);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exportButton);
    buttons->addWidget(undoButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(m_totals);
    layout->addLayout(buttons);
    reload();
}

void DrawLogWindow::reload() {
    std::vector<drawlog::Entry> entries;
    if (const auto error = drawlog::read(m_records.logPath(), entries)) {
        reportWriteFailure(QStringLiteral("中奖记录未能读出"), error,
                           QString::fromStdString(m_records.logPath()));
    }
    const QStringList header =
        QString::fromUtf8(drawlog::kHeader.data(), static_cast<qsizetype>(drawlog::kHeader.size()))
            .split(QLatin1Char(','));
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
        totals << QStringLiteral("第%1号奖品：%2次").arg(i + 1).arg(wins[i]);
    }
    m_totals->setText(QStringLiteral("合计　") + totals.join(QStringLiteral("　")));
}

void DrawLogWindow::exportLog() {
    services::CommonDialog dialog;
    dialog.setKind(services::CommonDialog::kSaveFile);
    dialog.setTitle(QStringLiteral("导出中奖记录"));
    dialog.setFilter(QStringLiteral("CSV 文件(*.csv)|*.csv|Excel 工作簿(*.xlsx)|*.xlsx"));
    dialog.setFileName(QStringLiteral("中奖记录.csv"));
    if (!dialog.open(this) || dialog.fileName().isEmpty()) {
        return;
    }
    const QString target = dialog.fileName();
    std::vector<drawlog::Entry> entries;
    std::error_code error = drawlog::read(m_records.logPath(), entries);
    if (!error) {
        if (target.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
            error = writeDrawLogWorkbook(target.toStdString(), entries);
        } else {
            std::string content;
            if (profile::readWholeFile(m_records.logPath(), content)) {
                content =
                    std::string(drawlog::kByteOrderMark) + std::string(drawlog::kHeader) + "\r\n";
            }
            error = profile::writeFileAtomically(target.toStdString(), content);
        }
    }
    if (error) {
        reportWriteFailure(QStringLiteral("中奖记录未能导出"), error, target);
    }
}

void DrawLogWindow::undoLastWin() {
    std::optional<drawlog::Entry> last;
    if (const auto error = m_records.lastUndoable(last)) {
        reportWriteFailure(QStringLiteral("撤销未能完成"), error,
                           QString::fromStdString(m_records.logPath()));
        return;
    }
    if (!last) {
        services::messageBox(QStringLiteral("没有可以撤销的中奖记录！"),
                             services::MessageBoxStyle::IconInformation, kCaption);
        return;
    }
    const QString question =
        QStringLiteral("确定撤销第%1次抽奖（%2，第%3号奖品）吗？\r\n撤销后这一奖品的中奖次数减1。")
            .arg(last->drawNumber)
            .arg(QString::fromStdString(last->time))
            .arg(last->slot);
    if (services::messageBox(
            question, services::MessageBoxStyle::OkCancel | services::MessageBoxStyle::IconQuestion,
            QStringLiteral("撤销最后一次")) != services::MessageBoxButton::Ok) {
        return;
    }
    std::optional<drawlog::Entry> undone;
    if (const auto error = m_records.undoLastWin(undone)) {
        reportWriteFailure(QStringLiteral("撤销未能完成"), error,
                           QString::fromStdString(m_records.logPath()));
    }
    reload();
}

}  // namespace rotafor
