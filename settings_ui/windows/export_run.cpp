/*
 * Asks for an export file and its kind, then runs exportDrawLog on a worker thread while a local
 * event loop keeps the window live. Progress goes either to a bar and cancel button the caller
 * supplies or to a window-modal progress dialog. The worker's progress callback stores a
 * percentage, and a 100 ms timer copies it to the display. The callback returns false once cancel
 * has been pressed, which is how the export is told to stop. On success the folder is remembered
 * and a summary is shown; a failure is reported in a warning box.
 */
#include "settings_ui/windows/export_run.h"

#include <atomic>

#include <QAbstractButton>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>

#include <QtConcurrent/QtConcurrentRun>

#include "framework/dialogs/common_dialog.h"
#include "framework/dialogs/message_box.h"
#include "records/settings_store.h"
#include "settings_ui/draw_log_export.h"
#include "settings_ui/export_folder.h"

namespace rotafor {
namespace {

const QString kCaption = QStringLiteral("Rotafor信息提示");
// The export dialog's filters, in order.
const QString kExportFilter =
    QStringLiteral("CSV 文件(*.csv)|*.csv|Excel 工作簿(*.xlsx)|*.xlsx|打印报告 PDF(*.pdf)|*.pdf");
// The dialog's filterIndex is looked up here, so this list must follow the order of kExportFilter.
// An index outside the list falls back to Csv.
const QList<ExportKind> kKindsOfFilters = {ExportKind::Csv, ExportKind::Workbook,
                                           ExportKind::Report};

// Runs the export on a worker thread while the window's events go on.
std::error_code runExport(const settings::SettingsStore& store, const QString& target,
                          ExportKind kind, const std::string& archivePath, ExportOutcome& outcome,
                          QWidget* parent, QProgressBar* bar, QAbstractButton* cancel) {
    std::atomic<bool> stop{false};
    std::atomic<int> percent{0};
    ExportOptions options;
    options.archivePath = archivePath;
    // A total of 0 reads as 100 percent. Example: 37 of 200 lines done gives 37*100/200 = 18.
    // Returning !stop is what halts the export after a cancel.
    options.progress = [&stop, &percent](std::size_t done, std::size_t total) {
        percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
        return !stop;
    };
    std::optional<QProgressDialog> dialog;
    if (bar == nullptr) {
        dialog.emplace(QStringLiteral("正在导出中奖记录…"), QStringLiteral("取消"), 0, 100, parent);
        dialog->setObjectName(QStringLiteral("窗口_导出进度"));
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(300);
        QObject::connect(&*dialog, &QProgressDialog::canceled, [&stop] { stop = true; });
    } else {
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->show();
        cancel->show();
        cancel->setEnabled(true);
    }
    QMetaObject::Connection cancelled;
    // The supplied cancel button is connected here. The dialog's own cancel is wired through its
    // canceled signal above.
    if (cancel != nullptr) {
        cancelled = QObject::connect(cancel, &QAbstractButton::clicked, [&stop] { stop = true; });
    }
    // The worker thread reads this copy, not the caller's store, which the UI thread may go on
    // using while the loop runs.
    const settings::SettingsStore copy = store;
    QEventLoop loop;
    QFutureWatcher<std::error_code> watcher;
    QObject::connect(&watcher, &QFutureWatcher<std::error_code>::finished, &loop,
                     &QEventLoop::quit);
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (dialog) {
            dialog->setValue(percent);
        } else {
            bar->setValue(percent);
        }
    });
    // The reference captures stay valid because this function does not return until the worker has
    // finished.
    watcher.setFuture(QtConcurrent::run([&copy, &target, kind, &outcome, &options] {
        return exportDrawLog(copy, target, kind, outcome, options);
    }));
    tick.start();
    // The loop runs only while the worker is still busy. It quits on the watcher's finished
    // signal.
    if (!watcher.isFinished()) {
        loop.exec();
    }
    tick.stop();
    // The caller's cancel button outlives this call, so its connection, which holds the local stop
    // flag, is removed before that flag goes away.
    QObject::disconnect(cancelled);
    if (bar != nullptr) {
        bar->hide();
        cancel->hide();
    }
    return watcher.result();
}

}  // namespace

bool exportWithDialog(QWidget* parent, const settings::SettingsStore& store,
                      const std::string& archivePath, const QString& suggestedName,
                      QProgressBar* bar, QAbstractButton* cancel) {
    services::CommonDialog dialog;
    dialog.setKind(services::CommonDialog::kSaveFile);
    dialog.setTitle(QStringLiteral("导出中奖记录"));
    dialog.setFilter(kExportFilter);
    const QString folder = exportFolder(store);
    dialog.setInitialDirectory(folder);
    dialog.setFileName(QDir(folder).filePath(suggestedName));
    // A dismissed dialog or an empty name exports nothing and returns false.
    if (!dialog.open(parent) || dialog.fileName().isEmpty()) {
        return false;
    }
    // A name typed without its ending gets the ending of the kind the filter shows.
    const QString target = exportTarget(
        dialog.fileName(), kKindsOfFilters.value(dialog.filterIndex(), ExportKind::Csv));
    ExportOutcome outcome;
    if (const std::error_code error = runExport(store, target, *exportKindFor(target), archivePath,
                                                outcome, parent, bar, cancel)) {
        services::messageBox(
            exportFailureText(target, error, outcome),
            services::MessageBoxStyle::Ok | services::MessageBoxStyle::IconExclamation);
        return false;
    }
    // Only an export that finished remembers its folder, which becomes the next dialog's starting
    // place.
    rememberExportFolder(store, QFileInfo(target).absolutePath());
    // Lines the export could not read still count as a success, but the box then carries a warning
    // icon.
    const bool whole = outcome.unreadable.empty();
    services::messageBox(exportSuccessText(target, outcome),
                         whole ? services::MessageBoxStyle::IconInformation
                               : services::MessageBoxStyle::IconExclamation,
                         kCaption);
    return true;
}

}  // namespace rotafor
