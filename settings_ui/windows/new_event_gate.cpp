/*
 * Runs the "新活动" sequence in order: refusal while a draw runs, the results password, an offer to
 * export the ending event's report, a confirmation, then drawlog::startNewEvent, and a closing
 * message saying where the old log went. Every question before startNewEvent can end the sequence
 * with nothing changed. The drawing check is made again after the confirmation, because the state
 * can change while a modal question is open. The caption of every message box is kCaption.
 */
#include "settings_ui/windows/new_event_gate.h"

#include "framework/dialogs/message_box.h"
#include "framework/dialogs/write_failure.h"
#include "framework/files/failure_reason.h"
#include "framework/files/files.h"
#include "records/new_event.h"
#include "settings_ui/windows/draw_refusal.h"
#include "settings_ui/windows/export_run.h"
#include "settings_ui/windows/password_gate.h"

namespace rotafor {
namespace {

const QString kCaption = QStringLiteral("新活动");

}  // namespace

void openNewEventGate(QWidget* stage, settings::LoggedDrawRecords& records,
                      drawlog::WallClock& clock) {
    const settings::SettingsStore& store = records.settings();
    const QString action = QStringLiteral("开始新活动");
    // Short-circuits, so the password is asked for only when no draw is refusing the action.
    if (refusedWhileDrawing(action) || !askResultsPassword(store)) {
        return;
    }
    // The report of the event that ends: offered first, while it is still the current one. A
    // stray Return cancels, like every question that changes the records.
    const int offer = services::messageBox(
        QStringLiteral("开始新活动之前，要先导出本次活动的中奖记录报告吗？\r\n"
                       "（以后也可以在“中奖记录”里选择以前的活动导出。）"),
        services::MessageBoxStyle::YesNoCancel | services::MessageBoxStyle::IconQuestion |
            services::MessageBoxStyle::DefaultButton3,
        kCaption);
    // Cancel leaves before anything is exported or changed.
    if (offer == services::MessageBoxButton::Cancel) {
        return;
    }
    if (offer == services::MessageBoxButton::Yes) {
        // An empty archive path exports the current event. The result is not used, so the
        // confirmation below follows whether or not the export succeeded.
        exportWithDialog(stage, store, {}, QStringLiteral("活动报告.pdf"));
    }
    const QString question = QStringLiteral(
        "开始一个新活动吗？\r\n现在的中奖记录将另存为“中奖记录-日期-时间.csv”，"
        "然后从空白的中奖记录开始，所有奖品的中奖次数清零。");
    // DefaultButton2 makes Cancel the default. The drawing check is repeated after the box closes,
    // since a draw may have begun while it was open.
    if (services::messageBox(question,
                             services::MessageBoxStyle::OkCancel |
                                 services::MessageBoxStyle::IconQuestion |
                                 services::MessageBoxStyle::DefaultButton2,
                             kCaption) != services::MessageBoxButton::Ok ||
        refusedWhileDrawing(action)) {
        return;
    }
    drawlog::NewEvent done;
    // A non-empty error means nothing changed. On success, `done` tells where the old log went and
    // whether the fresh log is still pending.
    if (const auto error = drawlog::startNewEvent(records, clock.now(), done)) {
        reportWriteFailure(QStringLiteral("新活动未能开始，中奖记录和中奖次数都没有改变"), error,
                           services::displayPath(store.dataDirectory()));
        return;
    }
    QString text = QStringLiteral("新活动已开始，中奖次数已清零。\r\n");
    // There are three cases. With no archive path there was no earlier log. With a logError, the
    // old log is reported as "will be kept as", because the fresh log is not yet in place.
    // Otherwise it is reported as already kept.
    text += done.archivePath.empty() ? QStringLiteral("以前没有中奖记录。")
                                     : (done.logError ? QStringLiteral("原来的中奖记录将存为：")
                                                      : QStringLiteral("原来的中奖记录已存为：")) +
                                           services::displayPath(done.archivePath);
    if (done.logError) {
        text += QStringLiteral("\r\n新的中奖记录暂时未能放好（%1），下一次抽奖或启动时会完成。")
                    .arg(services::failureReason(done.logError));
    }
    // The icon turns to an exclamation mark only when the fresh log is still pending.
    services::messageBox(text,
                         done.logError ? services::MessageBoxStyle::IconExclamation
                                       : services::MessageBoxStyle::IconInformation,
                         kCaption);
}

}  // namespace rotafor
