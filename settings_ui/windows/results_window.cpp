/*
 * Shows each slot's win count, read-only, beside its stage picture, with a "清空中奖" button.
 * clearCounts refuses while a draw runs, asks for confirmation with a summary from
 * whatClearingDoes, then requires a non-blank reason. It checks for a draw again after each modal
 * box. The clearing goes through m_clear with the reason when one was given, else through the
 * store's clearResults. Only a successful clearing sets the boxes to "0".
 */
#include "settings_ui/windows/results_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "framework/dialogs/input_box.h"
#include "framework/dialogs/message_box.h"
#include "framework/dialogs/write_failure.h"
#include "framework/files/files.h"
#include "framework/widgets/design_font.h"
#include "framework/widgets/picture_box.h"
#include "settings_ui/windows/draw_refusal.h"
#include "settings_ui/windows/fixed_window.h"
#include "settings_ui/windows/window_components.h"

namespace rotafor {
namespace {

constexpr QSize kOuterSize{484, 284};
constexpr std::array<int, 4> kRowTops = {28, 74, 120, 166};
constexpr QSize kBoxSize{100, 40};

struct Column {
    int headingLeft;
    int countHeadingLeft;
    int pictureLeft;
    int countLeft;
};
// The left column holds slots 1 to 4 and the right column slots 5 to 8.
constexpr std::array<Column, 2> kColumns = {{{4, 115, 8, 124}, {248, 359, 248, 364}}};

QString numbered(const char* type, size_t index) {
    return QString::fromUtf8(type) + QString::number(index + 1);
}

// What a clearing gives back, prize by prize: "库存将恢复：一等奖 已发出 1 件、…".
QString whatClearingDoes(const settings::SettingsStore& store) {
    const auto counts = store.winCounts();
    QStringList given;
    for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
        // Slots run from 1 here for prizeName, so the count array is read at slot - 1.
        const double count = counts[static_cast<size_t>(slot - 1)];
        if (count != 0) {
            given << QStringLiteral("%1 已发出 %2 件")
                         .arg(QString::fromStdString(store.prizeName(slot)))
                         .arg(count);
        }
    }
    if (given.isEmpty()) {
        return QStringLiteral("现在没有已发出的奖品，中奖次数都是 0。");
    }
    const QString list = given.join(QStringLiteral("、"));
    if (store.drawMode() == draw::DrawMode::Quantity) {
        return QStringLiteral("库存将恢复：") + list +
               QStringLiteral("。\r\n这些奖品会重新计入库存，可以再次被抽中。");
    }
    return QStringLiteral("中奖次数将清零：") + list + QStringLiteral("。");
}

}  // namespace

ResultsWindow::ResultsWindow(const settings::SettingsStore& store,
                             const std::array<QByteArray, draw::kSlotCount>& stagePictures,
                             QWidget* parent, ClearCounts clear)
    : QDialog(parent), m_store(store), m_clear(std::move(clear)) {
    setUpFixedWindow(*this, QStringLiteral("中奖结果"), kOuterSize);
    build(stagePictures);
    // A missing count shows as an empty box.
    for (size_t slot = 0; slot < m_counts.size(); ++slot) {
        // The stored text replaces the "0" that build() put in the box.
        m_counts[slot]->setText(
            QString::fromStdString(m_store.read(settings::keys::kWinCounts[slot])));
    }
}

void ResultsWindow::build(const std::array<QByteArray, draw::kSlotCount>& stagePictures) {
    const QFont headingFont = designFont(QStringLiteral("宋体"), 16, true);
    const QFont countFont = designFont(QStringLiteral("宋体"), 20, true);
    const QString headingNames[2][2] = {{QStringLiteral("标签1"), QStringLiteral("标签2")},
                                        {QStringLiteral("标签3"), QStringLiteral("标签4")}};
    for (size_t c = 0; c < kColumns.size(); ++c) {
        const Column& column = kColumns[c];
        makeLabel(this, headingNames[c][0], QRect(column.headingLeft, 0, 104, 24),
                  QStringLiteral("奖品"), headingFont, QColor(), Qt::AlignHCenter);
        makeLabel(this, headingNames[c][1], QRect(column.countHeadingLeft, 0, 104, 24),
                  QStringLiteral("已中奖数量"), headingFont, QColor(), Qt::AlignHCenter)
            ->setEnabled(false);
        for (size_t row = 0; row < kRowTops.size(); ++row) {
            const size_t slot = c * kRowTops.size() + row;
            const int top = kRowTops[row];
            makePictureBox(this, numbered("图片框", slot),
                           QRect(QPoint(column.pictureLeft, top), kBoxSize), QColor(0, 128, 0))
                ->setPicture(stagePictures[slot]);
            m_counts[slot] = makeEditBox(
                this, numbered("编辑框", slot), QRect(QPoint(column.countLeft, top), kBoxSize),
                QStringLiteral("0"), countFont, QColor(0, 0, 128), Qt::white);
            // Disabled so the counts cannot be typed over; only clearCounts changes them.
            m_counts[slot]->setEnabled(false);
        }
    }

    auto* clearButton =
        makeButton(this, QStringLiteral("按钮1"), QRect(184, 216, 112, 29),
                   QStringLiteral("清空中奖"), designFont(QStringLiteral("宋体"), 16));
    connect(clearButton, &QPushButton::clicked, this, &ResultsWindow::clearCounts);
}

void ResultsWindow::clearCounts() {
    const QString action = QStringLiteral("清空中奖结果");
    if (refusedWhileDrawing(action)) {
        return;
    }
    const int answer = services::messageBox(
        QStringLiteral("确定要清空中奖结果吗？\r\n") + whatClearingDoes(m_store) +
            QStringLiteral("\r\n清空会记入中奖记录，并写进报告。"),
        services::MessageBoxStyle::OkCancel | services::MessageBoxStyle::DefaultButton2,
        QStringLiteral("确定清空吗？"));
    // DefaultButton2 makes Cancel the default. The draw check repeats because a draw may have
    // started while the box was open.
    if (answer != services::MessageBoxButton::Ok || refusedWhileDrawing(action)) {
        return;
    }
    // The reason is required: the report shows it in the clearing's section.
    const std::optional<QString> given =
        services::inputBox(QStringLiteral("清空中奖的原因（必须填写，会记入中奖记录）："),
                           QStringLiteral("清空中奖"), QString());
    if (!given) {
        return;
    }
    // simplified() collapses whitespace, so a reason made only of spaces counts as empty.
    const QString reason = given->simplified();
    if (reason.isEmpty()) {
        services::messageBox(
            QStringLiteral("没有填写原因，中奖结果没有清空。"),
            services::MessageBoxStyle::Ok | services::MessageBoxStyle::IconExclamation,
            QStringLiteral("清空中奖"));
        return;
    }
    if (refusedWhileDrawing(action)) {
        return;
    }
    if (const std::error_code error =
            m_clear ? m_clear(reason.toStdString()) : m_store.clearResults()) {
        reportWriteFailure(QStringLiteral("中奖结果未能清空"), error,
                           services::displayPath(m_store.resultsPath()));
        return;
    }
    // The boxes are set to "0" directly, not read back from the store.
    for (QLineEdit* count : m_counts) {
        count->setText(QStringLiteral("0"));
    }
}

}  // namespace rotafor
