/*
 * Builds the operator's window, which mirrors and drives the stage. It holds a start/stop button
 * that forwards to the stage's own draw button, a preview, state labels, a prize table filled from
 * per-column text functions, the last log lines and the chain head. A finished draw calls refresh.
 * While the window is shown, a timer calls followTheDraw every 150 ms to copy the draw button's
 * text, enabled state and draw state. showEvent starts that timer. hideEvent stops it, and so does
 * followTheDraw when it finds the window hidden.
 */
#include "app/stage/control_window.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/stage/clicker_keys.h"
#include "app/stage/draw_guard.h"
#include "app/stage/stage_menu.h"
#include "app/stage/stage_preview.h"
#include "app/stage/stage_window.h"
#include "draw/draw_control.h"
#include "framework/dialogs/dialog_frame.h"
#include "framework/screen/screen.h"
#include "records/draw_log.h"
#include "records/log_verifier.h"

namespace rotafor {
namespace {

// Used both as the log view's block limit and as the number of recent entries fetched, so the view
// holds exactly that many lines.
constexpr int kLogLines = 6;
constexpr int kFollowMilliseconds = 150;

// The prize as the line names it: by the name it had then, else by its slot.
QString prizeOf(const drawlog::Entry& entry) {
    // A line without a prize name falls back to the slot number.
    return entry.prizeName.empty() ? QStringLiteral("第%1号奖品").arg(entry.slot)
                                   : QString::fromStdString(entry.prizeName);
}

QString logLine(const drawlog::Entry& entry) {
    // Clear, and any kind not listed, leave the switch and reach the final return below.
    switch (entry.kind) {
        case drawlog::Kind::Win:
            return QStringLiteral("%1  %2  %3%4")
                .arg(entry.drawNumber)
                .arg(QString::fromStdString(entry.time))
                .arg(prizeOf(entry))
                .arg(entry.stockLeft ? QStringLiteral("，剩余 %1").arg(*entry.stockLeft)
                                     : QString());
        case drawlog::Kind::Undo:
            return QStringLiteral("%1  %2  撤销%3")
                .arg(entry.drawNumber)
                .arg(QString::fromStdString(entry.time))
                .arg(prizeOf(entry));
        case drawlog::Kind::Settings:
            return QStringLiteral("%1  %2  设置：%3")
                .arg(entry.drawNumber)
                .arg(QString::fromStdString(entry.time))
                .arg(QString::fromStdString(entry.reason));
        case drawlog::Kind::Link:
            // A link line carries no draw number, only the time and what it follows on from.
            return QStringLiteral("%1  新活动，接续 %2")
                .arg(QString::fromStdString(entry.time))
                .arg(QString::fromStdString(entry.reason));
        case drawlog::Kind::Clear:
            break;
    }
    return QStringLiteral("%1  %2  清空中奖结果")
        .arg(entry.drawNumber)
        .arg(QString::fromStdString(entry.time));
}

}  // namespace

// A separate top-level window parented to the stage. Every child widget and the timer are owned by
// it.
ControlWindow::ControlWindow(StageWindow& stage)
    : QWidget(&stage, Qt::Window),
      m_stage(stage),
      m_startStop(new QPushButton(QStringLiteral("开始"), this)),
      m_preview(new StagePreview(stage, stage.drawControl(), this)),
      m_state(new QLabel(this)),
      m_designated(new QLabel(QStringLiteral("已指定"), this)),
      m_lastWinner(new QLabel(this)),
      m_refused(new QLabel(this)),
      m_notice(new QLabel(this)),
      m_prizes(new QTableWidget(this)),
      m_log(new QPlainTextEdit(this)),
      m_chainHead(new QLabel(this)),
      m_follower(new QTimer(this)) {
    setObjectName(QStringLiteral("控制窗口"));
    setWindowTitle(QStringLiteral("抽奖控制（观众看不到此窗口）"));
    // Shown, it leaves the keyboard with the stage: the remote's first press goes there.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_startStop->setObjectName(QStringLiteral("控制_开始停止"));
    m_state->setObjectName(QStringLiteral("控制_状态"));
    m_designated->setObjectName(QStringLiteral("控制_已指定"));
    m_lastWinner->setObjectName(QStringLiteral("控制_上次中奖"));
    m_refused->setObjectName(QStringLiteral("控制_抽奖中不可用"));
    m_refused->setWordWrap(true);
    // Lists DrawGuard's guarded items, then undo and clearing the wins.
    m_refused->setText(QStringLiteral("抽奖中（到中奖展示结束）不能用：%1、撤销、清空中奖")
                           .arg(DrawGuard::guardedItems().join(QStringLiteral("、"))));
    // Stays hidden until followTheDraw finds the draw control showing.
    m_refused->hide();
    m_notice->setObjectName(QStringLiteral("控制_无法抽奖"));
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("color: rgb(160,0,0);"));
    // Stays hidden until showNothingToDraw. It is hidden again as soon as a draw runs.
    m_notice->hide();
    m_prizes->setObjectName(QStringLiteral("控制_奖品"));
    m_log->setObjectName(QStringLiteral("控制_记录"));
    m_chainHead->setObjectName(QStringLiteral("控制_链首"));
    // Mouse-selectable so the chain head can be copied.
    m_chainHead->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* menu = new QPushButton(QStringLiteral("菜单…"), this);
    menu->setObjectName(QStringLiteral("控制_菜单"));

    QFont large = m_startStop->font();
    large.setPointSize(16);
    m_startStop->setFont(large);
    m_startStop->setMinimumHeight(48);
    m_state->setFont(large);
    m_designated->setFont(large);
    m_designated->setStyleSheet(QStringLiteral("color: rgb(0,0,160);"));
    m_designated->hide();
    m_log->setReadOnly(true);
    m_log->setMaximumBlockCount(kLogLines);
    // What is left of the height; a few lines are enough.
    m_log->setMinimumHeight(m_log->fontMetrics().lineSpacing() * 2 + 12);
    m_prizes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_prizes->setSelectionMode(QAbstractItemView::NoSelection);
    m_prizes->verticalHeader()->hide();
    // Row height is the font height plus 8. fitPrizeTable adds these rows up.
    m_prizes->verticalHeader()->setDefaultSectionSize(m_prizes->fontMetrics().height() + 8);
    m_prizes->horizontalHeader()->setStretchLastSection(true);
    m_prizes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With no scroll bar and a fixed height, fitPrizeTable has to size the table so every slot row
    // is visible.
    m_prizes->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The start and stop go through the stage's own button, so a press here is filtered
    // like a key on the stage (not while stopping, not while the win is on show).
    m_startStop->setFocusPolicy(Qt::NoFocus);
    menu->setFocusPolicy(Qt::NoFocus);

    auto* top = new QHBoxLayout;
    top->addWidget(m_startStop, 1);
    top->addWidget(menu);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_preview, 0, Qt::AlignHCenter);
    auto* state = new QHBoxLayout;
    state->addWidget(m_state, 1);
    state->addWidget(m_designated);
    layout->addLayout(state);
    layout->addWidget(m_refused);
    layout->addWidget(m_notice);
    layout->addWidget(m_lastWinner);
    // All eight prizes stand in sight; the log takes what height is left.
    layout->addWidget(m_prizes);
    layout->addWidget(new QLabel(QStringLiteral("最近的中奖记录："), this));
    layout->addWidget(m_log, 1);
    layout->addWidget(m_chainHead);
    // A laptop of 768 lines keeps the window whole, title bar and all.
    const QScreen* laptop = services::operatorScreen();
    // The room is the available height minus 60, or 760 with no operator screen. Clamped: 728
    // available gives 668, 1200 gives 760, 500 gives 560.
    const int room = laptop != nullptr ? laptop->availableGeometry().height() - 60 : 760;
    resize(420, std::clamp(room, 560, 760));

    // Columns appear in the order added, and each addition refills the table.
    addPrizeColumn(QStringLiteral("奖品"), [this](int slot) { return prizeName(slot); });
    addPrizeColumn(QStringLiteral("剩余"), [this](int slot) { return stockText(slot); });

    connect(m_startStop, &QPushButton::clicked, this, [this] {
        // Going through the stage's button makes its enabled state decide. followTheDraw then
        // updates this button at once instead of at the next tick.
        QPushButton* button = m_stage.components().drawButton;
        if (m_stage.clickerKeys().isBlanked()) {
            // While black the button only brings the stage back: no draw spins unseen.
            m_stage.clickerKeys().toggleBlank();
        } else if (button->isEnabled()) {
            button->click();
        }
        followTheDraw();
    });
    connect(menu, &QPushButton::clicked, this,
            [this, menu] { m_stage.menu().popUpAt(menu->mapToGlobal(QPoint(0, menu->height()))); });
    connect(&m_stage.drawControl(), &DrawControl::drawFinished, this, [this](int slot) {
        // Slot 0 leaves the last winner unchanged, but the table and log still refresh.
        if (slot != 0) {
            m_lastWinner->setText(QStringLiteral("上次中奖：") + prizeName(slot));
        }
        refresh();
    });
    connect(&m_stage.clickerKeys(), &ClickerKeys::blackedOut, m_preview,
            &StagePreview::setBlackedOut);
    // Set once here, because blackedOut reports only changes.
    m_preview->setBlackedOut(m_stage.clickerKeys().isBlanked());
    m_follower->setInterval(kFollowMilliseconds);
    connect(m_follower, &QTimer::timeout, this, &ControlWindow::followTheDraw);
    m_lastWinner->setText(QStringLiteral("上次中奖：—"));
    services::keepOnOperatorScreen(*this);
}

void ControlWindow::addPrizeColumn(const QString& header, std::function<QString(int)> text) {
    // fillPrizes rebuilds the headers and column count from m_columns.
    m_columns.push_back({header, std::move(text)});
    fillPrizes();
}

// Prizes first, then log, then draw state, so everything matches the same moment.
void ControlWindow::refresh() {
    fillPrizes();
    fillLog();
    followTheDraw();
}

void ControlWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
    // The first refresh runs at once, and the timer takes over after it.
    m_follower->start();
}

void ControlWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_follower->stop();
}

void ControlWindow::showNothingToDraw(const QString& text) {
    // The label wants LF rather than CRLF. raise() brings the window in front so the notice is
    // seen.
    m_notice->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_notice->show();
    raise();
}

void ControlWindow::followTheDraw() {
    const DrawControl& control = m_stage.drawControl();
    const QPushButton* button = m_stage.components().drawButton;
    const bool black = m_stage.clickerKeys().isBlanked();
    m_startStop->setText(black ? QStringLiteral("恢复画面") : button->text());
    // While blacked out the button stays enabled so it can restore the stage. Otherwise it follows
    // the stage's button, but is off while a win is on show.
    m_startStop->setEnabled(black || (button->isEnabled() && !control.isShowingWin()));
    m_refused->setVisible(control.isShowing());
    if (control.isRunning()) {
        m_notice->hide();
    }
    QString state;
    // Precedence of the state text: blacked out, then running, then showing a win, then waiting.
    if (black) {
        state = control.isRunning() ? QStringLiteral("黑屏中，转盘仍在转动（按 B 恢复）")
                                    : QStringLiteral("黑屏中（按 B 恢复）");
    } else if (control.isRunning()) {
        state = QStringLiteral("转动中");
    } else if (control.isShowingWin()) {
        state = QStringLiteral("中奖展示中（Esc 结束）");
    } else {
        state = QStringLiteral("等待开始");
    }
    m_state->setText(state);
    m_designated->setVisible(m_stage.prizeDraw().markerArmed());
    // The timer stops itself if the window was hidden without a hideEvent reaching it.
    if (!isVisible()) {
        m_follower->stop();
    }
}

QString ControlWindow::prizeName(int slot) const {
    return QString::fromStdString(m_stage.settings().prizeName(slot));
}

QString ControlWindow::stockText(int slot) const {
    // Slots are 1-based, and the vectors are indexed from 0.
    const auto index = static_cast<size_t>(slot - 1);
    const settings::SettingsStore& store = m_stage.settings();
    if (store.drawMode() == draw::DrawMode::Probability) {
        return QStringLiteral("概率 %1").arg(store.prizeNumbers()[index]);
    }
    // Stock left is the number minus the wins, never below 0 and truncated: 5 with 7 wins shows 0,
    // 3 with 1 win shows 2.
    const double left = store.prizeNumbers()[index] - store.winCounts()[index];
    return QString::number(static_cast<long long>(left > 0 ? left : 0));
}

void ControlWindow::fillPrizes() {
    // Columns and kSlotCount rows are set on every fill.
    m_prizes->setColumnCount(static_cast<int>(m_columns.size()));
    m_prizes->setRowCount(draw::kSlotCount);
    QStringList headers;
    for (const Column& column : m_columns) {
        headers << column.header;
    }
    m_prizes->setHorizontalHeaderLabels(headers);
    fitPrizeTable();
    // Headers and height are kept up to date even while hidden. The items are filled when
    // showEvent calls refresh.
    if (!isVisible()) {
        return;
    }
    for (int row = 0; row < draw::kSlotCount; ++row) {
        for (int c = 0; c < static_cast<int>(m_columns.size()); ++c) {
            // Every cell gets a new item, and QTableWidget deletes the one it replaces.
            m_prizes->setItem(
                row, c, new QTableWidgetItem(m_columns[static_cast<size_t>(c)].text(row + 1)));
        }
    }
}

void ControlWindow::fitPrizeTable() {
    // The header, two frame widths and every row's height add up to a table that needs no
    // scrolling.
    int height = m_prizes->horizontalHeader()->sizeHint().height() + 2 * m_prizes->frameWidth();
    for (int row = 0; row < m_prizes->rowCount(); ++row) {
        height += m_prizes->rowHeight(row);
    }
    m_prizes->setFixedHeight(height);
}

void ControlWindow::fillLog() {
    drawlog::ChainHead head;
    // A true result from chainHead means the log could not be read. Otherwise the head is
    // formatted with chainHeadText.
    if (m_stage.drawRecords().chainHead(head)) {
        m_chainHead->setText(QStringLiteral("链首：中奖记录无法读出"));
    } else {
        m_chainHead->setText(QString::fromStdString(drawlog::chainHeadText(head)));
    }
    // The records keep the log's last lines: a draw never reads the whole log again.
    const std::vector<drawlog::Entry> entries = m_stage.drawRecords().recentEntries(kLogLines);
    // With no entries, the lines already shown stay in place.
    if (entries.empty()) {
        return;
    }
    // The view is rewritten in full, with the most recent entries, on each refresh.
    m_log->clear();
    for (const drawlog::Entry& entry : entries) {
        m_log->appendPlainText(logLine(entry));
    }
}

}  // namespace rotafor
