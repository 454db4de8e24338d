// The people of a draw of people in the records: the roster's import window, the 中奖记录
// window, the workbook's 中奖名单 and the report's 领奖签字.
#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include "app/stage/stage_menu.h"
#include "app/stage/stage_window.h"
#include "framework/dialogs/scoped_hooks.h"
#include "records/draw_log.h"
#include "records/logged_draw_records.h"
#include "records/roster/people_history.h"
#include "records/roster/roster_file.h"
#include "settings_ui/draw_log_export.h"
#include "settings_ui/draw_log_report_pdf.h"
#include "settings_ui/windows/draw_log_window.h"
#include "settings_ui/windows/roster_import_window.h"
#include "support/data_folder.h"
#include "support/people_log_fixture.h"
#include "support/python_check.h"

using namespace rotafor;
using rotafor::testing::runPython;

namespace {

// Pins the clock that LoggedDrawRecords reads, so a draw logged in a test gets the same time on
// every run; the tests that build a log pass m_clock.
class FixedWallClock final : public drawlog::WallClock {
public:
    drawlog::LocalTime now() override { return {2026, 5, 1, 20, 0, 0, 480}; }
};

// If the file cannot be opened, this returns an empty array, so a missing file and an empty file
// compare the same way.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The report's text from 领奖签字 on.
QString receiptSection(const QString& pdf) {
    // Runs pdftotext in layout mode and writes the text to standard output ("-"), so columns that
    // sit side by side on the page stay on one line.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A timeout after 30 seconds or a nonzero exit gives a fixed message instead of an empty
    // string, so a comparison then fails and shows why.
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) {
        return QStringLiteral("pdftotext failed");
    }
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    const qsizetype start = text.indexOf(QStringLiteral("领奖签字"));
    const qsizetype end = text.indexOf(QStringLiteral("全部活动汇总"));
    // Gives an empty string when there is no 领奖签字 heading, which is what a wheel-only report must
    // produce. Without 全部活动汇总, the section runs to the end of the text.
    return start < 0 ? QString() : text.mid(start, end < 0 ? -1 : end - start);
}

// The text without its characters beyond U+FFFF.
QString withinBmp(const QString& text) {
    QString out;
    // Each code point that is kept fits in one UTF-16 unit, so the cast loses nothing. For
    // example, "𠮷田" becomes "田".
    for (const char32_t c : text.toUcs4()) {
        if (c <= 0xFFFF) {
            out += QChar(static_cast<char16_t>(c));
        }
    }
    return out;
}

// A roster with one problem of each kind: 工号 1001 on rows 2 and 4, 赵六 twice without a 工号
// (rows 5 and 6), no name on row 7, a quote left open on row 8.
const QByteArray kPlantedRoster =
    "姓名,工号,部门\r\n"
    "张三,1001,销售部\r\n"
    "李四,1002,研发部\r\n"
    "王五,1001,财务部\r\n"
    "赵六,,行政部\r\n"
    "赵六,,市场部\r\n"
    ",1005,销售部\r\n"
    "\"钱七,1006,研发部\r\n"
    "孙八😀,1007,研发部\r\n";

}  // namespace

class PeopleRecordsTest : public QObject {
    Q_OBJECT

private:
    // Held in optionals so that init() builds a new folder for each test function and cleanup()
    // removes it.
    std::optional<testing::DataFolder> m_data;
    // Answers every message box with Ok and records each request, so the tests can read how many
    // were shown and their text.
    std::optional<services::ScopedMessageBoxHook> m_messages;
    FixedWallClock m_clock;

    void writeNightLog() {
        // Puts the shared fixture log into the data folder under the name the draw log reads.
        m_data->writeFile(QString::fromStdString(std::string(drawlog::kFileName)),
                          QByteArray::fromStdString(testing::peopleNightLog()));
    }
    // Gives an empty path when the export reports an error, so a failed export shows up as
    // QVERIFY(!target.isEmpty()). The outcome details are not checked.
    QString exportOf(const QString& name, ExportKind kind) {
        const QString target = m_data->filePath(name);
        ExportOutcome outcome;
        const std::error_code error = exportDrawLog(m_data->store(), target, kind, outcome);
        return error ? QString() : target;
    }

private slots:
    void init() {
        // Each test starts from a new folder and a new message hook, with the settings written
        // below.
        m_data.emplace();
        m_messages.emplace(services::MessageBoxButton::Ok);
        m_data->writeSettings(
            QStringLiteral("[zbt]\r\n一=2\r\n二=3\r\n三=5\r\n主标题=星光公司年会\r\n"));
    }
    void cleanup() {
        // The hook is dropped before the folder, the reverse of the order init() builds them.
        m_messages.reset();
        m_data.reset();
    }

    // Those who stand, in the order they were drawn: no absent and no undone winner; 工号 as
    // text, times as date-time cells, names outside GBK as written.
    void theWorkbookListsTheWinnersWhoStand() {
        writeNightLog();
        const QString target = exportOf(QStringLiteral("记录.xlsx"), ExportKind::Workbook);
        QVERIFY(!target.isEmpty());
        // runPython passes the workbook path as sys.argv[1] and returns the script's failure text,
        // or an empty string when every assert holds. openpyxl rows and columns count from 1, so
        // lines[1] is the header row. head[15:] are the columns from index 15 on. r[6], r[16] and
        // r[17] are the 记录, 名单 and 姓名 cells of each data row.
        const QString failure = runPython(
            QStringLiteral(
                "import sys, datetime, openpyxl\n"
                "book = openpyxl.load_workbook(sys.argv[1])\n"
                "assert book.sheetnames == ['中奖记录', '中奖名单', '汇总', '分段汇总'], "
                "book.sheetnames\n"
                "rows = [[c.value for c in r] for r in book['中奖名单'].iter_rows()]\n"
                "assert rows[0] == ['奖项','奖品名称','姓名','工号','部门','时间','轮次','序号'], "
                "rows[0]\n"
                "t = lambda m: datetime.datetime(2026, 5, 1, 19, m, 0)\n"
                "want = [[3,'电饭煲','𠮷田','007','研发部',t(1),1,2],\n"
                "        [3,'电饭煲','李四😀',None,'行政部',t(1),1,3],\n"
                "        [3,'电饭煲','王五','003','财务部',t(2),1,4],\n"
                "        [2,'蓝牙音箱','孙八','006','市场部, 华东',t(6),3,7]]\n"
                "assert rows[1:] == want, rows[1:]\n"
                "lines = book['中奖记录']\n"
                "head = [c.value for c in lines[1]]\n"
                "assert head[15:] == ['UTC偏移','名单','姓名','工号','部门','轮次'], head\n"
                "marks = [(r[6].value, r[16].value, r[17].value) for r in "
                "lines.iter_rows(min_row=2)]\n"
                "assert ('撤销', '弃奖', '张三') in marks, marks\n"
                "assert ('中奖', '名单', '赵六') in marks and ('撤销', '名单', '赵六') in marks, "
                "marks\n"),
            {target});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // One line per winner who stands, by prize, with 工号, 部门 and the blank to sign; the
    // characters outside GBK come back as written.
    void theReportHasTheReceiptList() {
        writeNightLog();
        const QString target = exportOf(QStringLiteral("报告.pdf"), ExportKind::Report);
        QVERIFY(!target.isEmpty());
        // For a look by hand: the pages as pictures and the log, in ROTAFOR_LOOK_DIR.
        const QString look = qEnvironmentVariable("ROTAFOR_LOOK_DIR");
        // Runs only when the variable is set, so an ordinary run writes nothing outside the data
        // folder.
        if (!look.isEmpty()) {
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                               target, look + QStringLiteral("/receipts")});
            QFile::copy(m_data->filePath(QStringLiteral("中奖记录.csv")),
                        look + QStringLiteral("/中奖记录.csv"));
        }
        const QString section = receiptSection(target);
        // The count line must say 4: the fixture log's four standing winners.
        QVERIFY2(section.contains(QStringLiteral("中奖名单共 4 人")), qPrintable(section));
        QStringList found;
        // simplified() turns each run of layout spaces into one space, so the line splits into
        // cells. A line counts as a receipt row only if it has at least four cells and starts with
        // a positive number. Only its first six cells are kept, which drops the blank signature
        // and date columns.
        for (const QString& line : section.split(QLatin1Char('\n'))) {
            const QStringList cells = line.simplified().split(QLatin1Char(' '));
            if (cells.size() >= 4 && cells[0].toInt() > 0) {
                found << cells.mid(0, 6).join(QLatin1Char(' '));
            }
        }
        // Qt 6.4's PDF writer maps only characters up to U+FFFF back to text: 𠮷 and 😀 are
        // drawn (with Noto Sans CJK SC and DejaVu Sans, seen on the rendered page) but a text
        // reader does not get them back. Never a "?" in their place.
        QCOMPARE(found, QStringList({QStringLiteral("1 2 蓝牙音箱 孙八 006 市场部,"),
                                     withinBmp(QStringLiteral("2 3 电饭煲 𠮷田 007 研发部")),
                                     withinBmp(QStringLiteral("3 3 电饭煲 李四😀 行政部")),
                                     QStringLiteral("4 3 电饭煲 王五 003 财务部")}));
        // A character that could not be drawn must not come back as '?' or as U+FFFD.
        QVERIFY2(!section.contains(QLatin1Char('?')) && !section.contains(QChar(0xFFFD)),
                 qPrintable(section));
        QVERIFY2(section.contains(QStringLiteral("领奖人签字")), qPrintable(section));
        // Winners who were marked 弃奖, undone or never drawn must not appear in the receipt list.
        for (const char* gone : {"张三", "赵六", "钱七"}) {
            QVERIFY2(!section.contains(QString::fromUtf8(gone)), gone);
        }
    }

    // The model the report's lines are drawn from: the signature and the date left blank.
    void aReceiptRowLeavesTheSignatureBlank() {
        roster::StandingWinner winner;
        winner.slot = 2;
        winner.prizeName = "蓝牙音箱";
        winner.person = {"孙八", "006", "市场部"};
        // Seven cells: the running number as text, the slot and prize name joined by one space,
        // the name, the 工号, the 部门, and two empty cells to be filled in by hand.
        QCOMPARE(receiptRow(5, winner),
                 QStringList({"5", "2 蓝牙音箱", "孙八", "006", "市场部", "", ""}));
    }

    // A log of the wheel: no 中奖名单, no 领奖签字, no people columns.
    void aWheelLogExportsAsBefore() {
        const settings::SettingsStore store = m_data->store();
        settings::LoggedDrawRecords log(store, m_clock);
        // recordWin returns a value that is false on success, so this records one wheel win with
        // no people attached.
        QVERIFY(!log.recordWin(3, false));
        const QString book = exportOf(QStringLiteral("记录.xlsx"), ExportKind::Workbook);
        QVERIFY(!book.isEmpty());
        const QString failure = runPython(
            QStringLiteral(
                "import sys, openpyxl\n"
                "book = openpyxl.load_workbook(sys.argv[1])\n"
                "assert book.sheetnames == ['中奖记录', '汇总', '分段汇总'], "
                "book.sheetnames\n"
                "assert book['中奖记录'].max_column == 16, book['中奖记录'].max_column\n"),
            {book});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QString report = exportOf(QStringLiteral("报告.pdf"), ExportKind::Report);
        QVERIFY(!report.isEmpty());
        // Also fails when pdftotext is missing, because receiptSection then returns its failure
        // message instead of an empty string.
        QCOMPARE(receiptSection(report), QString());
    }

    // 中奖记录 shows who won and who was absent beside 记录.
    void theLogWindowShowsThePeople() {
        writeNightLog();
        const settings::SettingsStore store = m_data->store();
        settings::LoggedDrawRecords log(store, m_clock);
        DrawLogWindow window(log);
        auto* table = window.findChild<QTableWidget*>(QStringLiteral("表格_中奖记录"));
        QStringList heads;
        for (int column = 0; column < table->columnCount(); ++column) {
            // Columns 6 to 11 must be the log's people columns, in this order.
            heads << table->horizontalHeaderItem(column)->text();
        }
        QCOMPARE(heads.mid(6, 6), QStringList({"记录", "名单", "姓名", "工号", "部门", "轮次"}));
        QStringList rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column : {0, 6, 7, 8, 9, 10, 11}) {
                // A missing cell reads as empty, so blank 工号 and empty people fields show as "||".
                cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
            }
            rows << cells.join(QLatin1Char('|'));
        }
        // Newest first.
        QCOMPARE(rows.first(), QStringLiteral("7|中奖|名单|孙八|006|市场部, 华东|3"));
        QVERIFY2(rows.contains(QStringLiteral("1|撤销|弃奖|张三|001|销售部|1")),
                 qPrintable(rows.join(QLatin1Char('\n'))));
        QVERIFY2(rows.contains(QStringLiteral("3|中奖|名单|李四😀||行政部|1")),
                 qPrintable(rows.join(QLatin1Char('\n'))));
        // The roster import entry carries no name, 工号, 部门 or round.
        QVERIFY2(rows.contains(QStringLiteral("0|设置|导入||||")),
                 qPrintable(rows.join(QLatin1Char('\n'))));
    }

    // Every planted problem is shown with its rows; nothing is kept before 确定导入, and
    // 取消 keeps the roster there was.
    void theImportShowsEveryProblemAndKeepsNothingUntilConfirmed() {
        const std::vector<roster::Person> before = {{"老名单", "9", "总部"}};
        // writeRoster returns a value that is false on success. It writes the one-person roster
        // that the cancel must leave byte for byte.
        QVERIFY(!roster::writeRoster(m_data->path().toStdString(), before));
        const QString rosterPath = m_data->filePath(QStringLiteral("名单.csv"));
        const QByteArray old = bytesOf(rosterPath);
        m_data->writeFile(QStringLiteral("员工.csv"), kPlantedRoster);
        int logged = 0;
        RosterImportWindow window(m_data->path().toStdString(),
                                  [&logged](std::size_t, const std::string&) {
                                      // Counts every call the window makes to record an import.
                                      // Returning an empty error code means the logging succeeded.
                                      ++logged;
                                      return std::error_code();
                                  });
        window.readFile(m_data->filePath(QStringLiteral("员工.csv")));
        auto* problems = window.findChild<QListWidget*>(QStringLiteral("列表_问题"));
        QStringList shown;
        for (int i = 0; i < problems->count(); ++i) {
            shown << problems->item(i)->text();
        }
        // Problems are listed in a fixed order with their row numbers, counted from the header as
        // row 1.
        QCOMPARE(shown, QStringList({"工号 1001 重复：第 2、4 行",
                                     "姓名 赵六 重复，且没有工号区分：第 5、6 行",
                                     "第 7 行没有姓名", "第 8 行无法读取"}));
        QVERIFY2(window.findChild<QLabel*>(QStringLiteral("标签_人数"))
                     ->text()
                     .startsWith(QStringLiteral("共 6 人，发现 4 个问题")),
                 qPrintable(window.findChild<QLabel*>(QStringLiteral("标签_人数"))->text()));
        // The table shows the six readable people before anything is confirmed, duplicates
        // included.
        QCOMPARE(window.findChild<QTableWidget*>(QStringLiteral("表格_名单"))->rowCount(), 6);
        QCOMPARE(bytesOf(rosterPath), old);
        QCOMPARE(logged, 0);

        window.findChild<QPushButton*>(QStringLiteral("按钮_取消"))->click();
        // After 取消, the roster file and the logger must both be untouched.
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(bytesOf(rosterPath), old);
        QCOMPARE(logged, 0);
    }

    // 确定导入 keeps the people shown and logs their number and the digest of the kept file.
    void confirmingKeepsTheRosterAndLogsIt() {
        m_data->writeFile(QStringLiteral("员工.csv"), kPlantedRoster);
        std::vector<std::pair<std::size_t, std::string>> logged;
        RosterImportWindow window(m_data->path().toStdString(),
                                  [&logged](std::size_t count, const std::string& digest) {
                                      logged.emplace_back(count, digest);
                                      return std::error_code();
                                  });
        window.readFile(m_data->filePath(QStringLiteral("员工.csv")));
        auto* confirm = window.findChild<QPushButton*>(QStringLiteral("按钮_确定导入"));
        // The four problems do not block the import; the button stays enabled.
        QVERIFY(confirm->isEnabled());
        confirm->click();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        const QByteArray kept = bytesOf(m_data->filePath(QStringLiteral("名单.csv")));
        // The kept file begins with the marker bytes and the header, uses CRLF, and keeps the
        // people in source order, including the character outside the BMP.
        QVERIFY(kept.startsWith("\xEF\xBB\xBF姓名,工号,部门\r\n张三,1001,销售部\r\n"));
        QVERIFY(kept.contains("孙八😀,1007,研发部"));
        QCOMPARE(logged.size(), std::size_t{1});
        QCOMPARE(logged[0].first, std::size_t{6});
        // The digest is the hex SHA-256 of the bytes written to 名单.csv, not of the source file, so
        // it matches what is on disk.
        QCOMPARE(QByteArray::fromStdString(logged[0].second),
                 QCryptographicHash::hash(kept, QCryptographicHash::Sha256).toHex());
    }

    // A damaged workbook, a file that cannot be read: told in Chinese, nothing to confirm.
    void aFileThatCannotBeReadIsToldAndKeepsNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("told");
        // The length 25 cuts the literal to exactly its bytes.
        QTest::newRow("damaged workbook")
            << QByteArray("PK\x03\x04 half of a workbook", 25) << QStringLiteral("名单.xlsx")
            << QStringLiteral("名单没有导入！");
        // An empty byte array means a folder is made under the name instead of a file.
        QTest::newRow("a folder") << QByteArray() << QStringLiteral("文件夹.csv")
                                  << QStringLiteral("文件无法读出：");
    }
    void aFileThatCannotBeReadIsToldAndKeepsNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, told);
        const QString path = m_data->filePath(QStringLiteral("来源/") + name);
        if (bytes.isEmpty()) {
            // A directory named like a CSV file cannot be read as one.
            QVERIFY(QDir().mkpath(path));
        } else {
            m_data->writeFile(QStringLiteral("来源/") + name, bytes);
        }
        // No logger is passed, because nothing may be kept.
        RosterImportWindow window(m_data->path().toStdString(), {});
        window.readFile(path);
        QCOMPARE(m_messages->requests().size(), 1);
        const QString text = m_messages->requests()[0].text;
        QVERIFY2(text.contains(told), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("??")), qPrintable(text));
        QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("按钮_确定导入"))->isEnabled());
        QVERIFY(!window.shown());
        QVERIFY(!QFileInfo::exists(m_data->filePath(QStringLiteral("名单.csv"))));
    }

    // 导入名单… in the menu: the password of 中奖结果 first; the import is a line of the log with
    // the number of people and the digest of the kept 名单.csv.
    void theMenuItemImportsBehindThePassword() {
        m_data->writeFile(QStringLiteral("员工.csv"), kPlantedRoster);
        StageWindow stage(m_data->path());
        QAction* item = stage.menu().item(QStringLiteral("导入名单…"));
        QVERIFY(item != nullptr);
        {
            // A window that opened all the same is closed, so the test ends.
            bool openedAnyway = false;
            // The zero timer fires in the first event loop that runs. If the import dialog opened
            // modally despite the wrong password, its own loop would run the timer, which closes
            // it so trigger() returns. Otherwise processEvents() below runs the timer, and it
            // finds no dialog.
            QTimer::singleShot(0, this, [&openedAnyway] {
                if (auto* window =
                        qobject_cast<RosterImportWindow*>(QApplication::activeModalWidget())) {
                    openedAnyway = true;
                    window->reject();
                }
            });
            // The hook answers the password prompt and is undone at the end of this scope, so the
            // wrong answer cannot reach the second trigger.
            services::ScopedInputBoxHook wrong(QStringLiteral("not the password"));
            item->trigger();
            QCoreApplication::processEvents();
            QVERIFY(!openedAnyway);
            QCOMPARE(m_messages->requests().size(), 1);
            QCOMPARE(m_messages->requests()[0].text, QStringLiteral("密码不正确！"));
        }
        bool shown = false;
        // Runs inside the import dialog's modal loop: it loads the planted roster and clicks 确定导入,
        // which closes the dialog and lets trigger() return.
        QTimer::singleShot(0, this, [this, &shown] {
            auto* window = qobject_cast<RosterImportWindow*>(QApplication::activeModalWidget());
            if (window == nullptr) {
                return;
            }
            shown = true;
            window->readFile(m_data->filePath(QStringLiteral("员工.csv")));
            window->findChild<QPushButton*>(QStringLiteral("按钮_确定导入"))->click();
        });
        {
            // An empty answer is expected to pass the password check with these settings, so the
            // dialog opens.
            services::ScopedInputBoxHook right(QString{});
            item->trigger();
        }
        QVERIFY(shown);
        const QByteArray kept = bytesOf(m_data->filePath(QStringLiteral("名单.csv")));
        QVERIFY(!kept.isEmpty());
        std::vector<drawlog::Entry> entries;
        QVERIFY(!drawlog::read(stage.drawRecords().logPath(), entries));
        QVERIFY(!entries.empty());
        // The import must be the last entry in the log, parsed as an Import people line with count
        // 6 and the digest of the kept 名单.csv.
        const auto line = roster::parsePeopleLine(entries.back());
        QVERIFY(line);
        QVERIFY(line->people.kind == roster::PeopleLineKind::Import);
        QCOMPARE(line->people.count, std::optional<std::size_t>(6));
        QCOMPARE(QByteArray::fromStdString(line->people.digest),
                 QCryptographicHash::hash(kept, QCryptographicHash::Sha256).toHex());
    }

    // Rows pasted from a spreadsheet, tab-separated.
    void pastedRowsAreRead() {
        RosterImportWindow window(m_data->path().toStdString(), {});
        // The header sets the column order, so 部门 first still maps each value to the right field.
        // Cells are split at tabs.
        window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框_粘贴"))
            ->setPlainText(
                QStringLiteral("部门\t姓名\t工号\n研发部\t𠮷田\t007\n研发部\t𠮷田\t008\n"));
        window.findChild<QPushButton*>(QStringLiteral("按钮_读取粘贴"))->click();
        QVERIFY(window.shown());
        QCOMPARE(window.shown()->people.size(), std::size_t{2});
        // The same name with a different 工号 is not a duplicate, unlike 赵六 in the planted roster,
        // so the problem list stays empty and people[1] is the second pasted row.
        QCOMPARE(window.shown()->people[1], (roster::Person{"𠮷田", "008", "研发部"}));
        QCOMPARE(window.findChild<QListWidget*>(QStringLiteral("列表_问题"))->count(), 0);
    }
};

QTEST_MAIN(PeopleRecordsTest)
#include "people_records_test.moc"
