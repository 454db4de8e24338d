// The draw log on the stage and in its window: recording, the table, undo and export.
#include "settings_ui/windows/draw_log_window.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include "app/stage/stage_menu.h"
#include "app/stage/stage_window.h"
#include "draw/draw_control.h"
#include "framework/dialogs/common_dialog.h"
#include "framework/dialogs/scoped_hooks.h"
#include "records/draw_log.h"
#include "records/logged_draw_records.h"
#include "support/data_folder.h"

using namespace rotafor;

namespace {

class FixedWallClock final : public drawlog::WallClock {
public:
    drawlog::LocalTime now() override { return time; }
    drawlog::LocalTime time{2026, 5, 1, 14, 3, 9};
};

// Runs a Python check; the script's failure message ends up in the test's.
QString runPython(const QString& script, const QStringList& arguments) {
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    if (!python.waitForFinished(30000)) {
        python.kill();
        return QStringLiteral("python3 did not finish");
    }
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        return QString::fromUtf8(python.readAllStandardError());
    }
    return QString();
}

}  // namespace

class DrawLogWindowTest : public QObject {
    Q_OBJECT

private:
    std::optional<testing::DataFolder> m_data;
    std::optional<services::ScopedMessageBoxHook> m_messages;
    int m_answer = services::MessageBoxButton::Ok;
    FixedWallClock m_clock;

    settings::LoggedDrawRecords records(const settings::SettingsStore& store) {
        return settings::LoggedDrawRecords(store, m_clock);
    }
    QString cell(QTableWidget* table, int row, int column) const {
        const QTableWidgetItem* item = table->item(row, column);
        return item != nullptr ? item->text() : QString();
    }

private slots:
    // 导出… with `target` chosen in the save dialog.
    static void exportTo(settings::LoggedDrawRecords& log, const QString& target) {
        services::ScopedCommonDialogHook chooser([&target](services::CommonDialog& dialog) {
            dialog.setFileName(target);
            return true;
        });
        DrawLogWindow window(log);
        window.findChild<QPushButton*>(QStringLiteral("按钮_导出"))->click();
    }

    void init() {
        m_data.emplace();
        m_answer = services::MessageBoxButton::Ok;
        m_clock.time = {2026, 5, 1, 14, 3, 9};
        m_messages.emplace([this](const services::MessageBoxRequest&) { return m_answer; });
        m_data->writeSettings(QStringLiteral("[zbt]\r\n一=3\r\n二=3\r\n三=3\r\n"));
    }
    void cleanup() {
        m_messages.reset();
        m_data.reset();
    }

    void aDrawOnTheStageIsLogged() {
        m_data->writeSettings(QStringLiteral("[zbt]\r\n一=0\r\n二=0\r\n三=1\r\n禁用特效=真\r\n"));
        StageWindow stage(m_data->path());
        stage.components().panel.disableEffects->setChecked(true);
        stage.drawControl().startRequest();
        stage.drawControl().stopRequest();
        stage.drawControl().spinTick();
        std::vector<drawlog::Entry> entries;
        QVERIFY(!drawlog::read(stage.drawRecords().logPath(), entries));
        QCOMPARE(entries.size(), size_t{1});
        QCOMPARE(entries[0].slot, 3);
        QCOMPARE(entries[0].stockLeft, std::optional<std::int64_t>(0));
        QCOMPARE(m_data->store().winCounts()[2], 1.0);
    }

    // The count never waits for the log: the win counts, and the operator hears once, naming
    // the log, that its lines will be written later.
    void aLogThatCannotBeWrittenIsToldOnceAndTheWinsStillCount() {
        m_data->writeSettings(QStringLiteral("[zbt]\r\n一=0\r\n二=0\r\n三=2\r\n"));
        QVERIFY(QDir(m_data->path()).mkdir(QStringLiteral("中奖记录.csv")));
        StageWindow stage(m_data->path());
        stage.components().panel.disableEffects->setChecked(true);
        for (int draw = 0; draw < 2; ++draw) {
            stage.drawControl().startRequest();
            stage.drawControl().stopRequest();
            stage.drawControl().spinTick();
            stage.drawControl().endShow();  // Esc ends the win's quiet second
        }
        QCOMPARE(m_data->store().winCounts()[2], 2.0);
        QTRY_COMPARE(m_messages->requests().size(), 1);
        QTest::qWait(50);
        QCOMPARE(m_messages->requests().size(), 1);
        const QString text = m_messages->requests()[0].text;
        QVERIFY2(text.contains(QStringLiteral("中奖记录.csv")) &&
                     text.contains(QStringLiteral("仍然记入中奖结果")) &&
                     text.contains(QStringLiteral("同名文件夹")) &&
                     !text.contains(QStringLiteral("未能记入中奖结果")) &&
                     !text.contains(QStringLiteral("程序按没有这个文件继续运行")),
                 qPrintable(text));
    }

    void menuItemAsksThePasswordOfTheResults() {
        m_data->writeSettings(QStringLiteral("[zbt]\r\n一=3\r\n"));
        StageWindow stage(m_data->path());
        QVERIFY(!stage.drawRecords().recordWin(1, false));

        {
            services::ScopedInputBoxHook wrong(QStringLiteral("not the password"));
            stage.menu().item(QStringLiteral("中奖记录"))->trigger();
            QCOMPARE(m_messages->requests().size(), 1);
            QCOMPARE(m_messages->requests()[0].text, QStringLiteral("密码不正确！"));
        }
        int rowsSeen = -1;
        QTimer::singleShot(0, this, [&rowsSeen] {
            auto* window = qobject_cast<DrawLogWindow*>(QApplication::activeModalWidget());
            if (window != nullptr) {
                rowsSeen =
                    window->findChild<QTableWidget*>(QStringLiteral("表格_中奖记录"))->rowCount();
                window->findChild<QPushButton*>(QStringLiteral("按钮_关闭"))->click();
            } else if (QApplication::activeModalWidget() != nullptr) {
                QApplication::activeModalWidget()->close();
            }
        });
        services::ScopedInputBoxHook right(QString{});  // the initial password is empty
        stage.menu().item(QStringLiteral("中奖记录"))->trigger();
        QCOMPARE(rowsSeen, 1);
    }

    void tableShowsNewestFirstWithTotals() {
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        QVERIFY(!log.recordWin(1, false));
        m_clock.time.second = 20;
        QVERIFY(!log.recordWin(3, true));
        QVERIFY(!log.recordWin(3, false));

        DrawLogWindow window(log);
        auto* table = window.findChild<QTableWidget*>(QStringLiteral("表格_中奖记录"));
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(cell(table, 0, 0), QStringLiteral("3"));
        QCOMPARE(cell(table, 1, 5), QStringLiteral("是"));
        QCOMPARE(cell(table, 2, 1), QStringLiteral("2026-05-01T14:03:09"));
        QCOMPARE(cell(table, 2, 2), QStringLiteral("1"));
        QCOMPARE(cell(table, 0, 4), QStringLiteral("1"));  // 3 of slot 3, two drawn
        const QString totals = window.findChild<QLabel*>(QStringLiteral("标签_合计"))->text();
        QVERIFY2(totals.contains(QStringLiteral("第1号奖品：1次")), qPrintable(totals));
        QVERIFY2(totals.contains(QStringLiteral("第3号奖品：2次")), qPrintable(totals));
        QVERIFY2(totals.contains(QStringLiteral("第8号奖品：0次")), qPrintable(totals));
    }

    void undoAsksFirstAndTakesBackTheLastWin() {
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        QVERIFY(!log.recordWin(2, false));
        QVERIFY(!log.recordWin(3, false));
        DrawLogWindow window(log);
        auto* undo = window.findChild<QPushButton*>(QStringLiteral("按钮_撤销"));
        auto* table = window.findChild<QTableWidget*>(QStringLiteral("表格_中奖记录"));

        m_answer = services::MessageBoxButton::Cancel;
        undo->click();
        QCOMPARE(m_messages->requests().size(), 1);
        QVERIFY(m_messages->requests()[0].text.contains(QStringLiteral("第2次")));
        QCOMPARE(store.winCounts()[2], 1.0);
        QCOMPARE(table->rowCount(), 2);

        m_answer = services::MessageBoxButton::Ok;
        undo->click();
        QCOMPARE(store.winCounts()[2], 0.0);
        QCOMPARE(store.winCounts()[1], 1.0);
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(cell(table, 0, 6), QStringLiteral("撤销"));
        QCOMPARE(cell(table, 0, 2), QStringLiteral("3"));

        undo->click();
        QCOMPARE(store.winCounts()[1], 0.0);
        const auto before = m_messages->requests().size();
        undo->click();
        QCOMPARE(m_messages->requests().size(), before + 1);
        QCOMPARE(m_messages->requests().back().text, QStringLiteral("没有可以撤销的中奖记录！"));
        QCOMPARE(table->rowCount(), 4);
    }

    void exportsACsvThatPythonReads() {
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        QVERIFY(!log.recordWin(2, false));
        QVERIFY(!log.recordWin(1, true));
        std::optional<drawlog::Entry> undone;
        QVERIFY(!log.undoLastWin(undone));

        const QString target = m_data->filePath(QStringLiteral("导出/记录.csv"));
        QVERIFY(QDir(m_data->path()).mkdir(QStringLiteral("导出")));
        exportTo(log, target);
        QCOMPARE(m_messages->requests().size(), 0);

        const QString check = QStringLiteral(
            "import csv, sys\n"
            "raw = open(sys.argv[1], 'rb').read()\n"
            "assert raw.startswith(b'\\xef\\xbb\\xbf'), 'no byte order mark'\n"
            "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))\n"
            "assert rows[0] == ['序号','时间','奖项','方式','剩余数量','指定结果','记录','补记'], "
            "rows[0]\n"
            "assert [r[0] for r in rows[1:]] == ['1','2','2'], rows\n"
            "assert [r[2] for r in rows[1:]] == ['2','1','1'], rows\n"
            "assert [r[6] for r in rows[1:]] == ['中奖','中奖','撤销'], rows\n"
            "assert rows[2][5] == '是' and rows[2][3] == '数量' and rows[2][4] == '2', rows\n"
            "assert rows[1][1] == '2026-05-01T14:03:09', rows\n");
        const QString failure = runPython(check, {target});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void exportsAnExcelWorkbook() {
        const settings::SettingsStore store = m_data->store();
        auto log = records(store);
        QVERIFY(!log.recordWin(3, false));
        const QString target = m_data->filePath(QStringLiteral("记录.xlsx"));
        exportTo(log, target);
        QCOMPARE(m_messages->requests().size(), 0);

        const QString check = QStringLiteral(
            "import zipfile, sys\n"
            "z = zipfile.ZipFile(sys.argv[1])\n"
            "names = z.namelist()\n"
            "assert 'xl/worksheets/sheet1.xml' in names, names\n"
            "assert '中奖记录' in z.read('xl/workbook.xml').decode('utf-8')\n"
            "strings = z.read('xl/sharedStrings.xml').decode('utf-8')\n"
            "for text in ['序号', '2026-05-01T14:03:09', '数量', '中奖']:\n"
            "    assert text in strings, text\n"
            "sheet = z.read('xl/worksheets/sheet1.xml').decode('utf-8')\n"
            "assert '<c r=\"C2\"' in sheet and '<v>3</v>' in sheet, sheet\n");
        const QString failure = runPython(check, {target});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

QTEST_MAIN(DrawLogWindowTest)
#include "draw_log_window_test.moc"
