// The results window: the counts as stored, and clearing them.
#include "settings_ui/windows/results_window.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "framework/dialogs/scoped_hooks.h"
#include "framework/widgets/picture_box.h"
#include "support/window_checks.h"
#include "window_test_support.h"

using namespace rotafor;
using rotafor::testing::DataFolder;
using rotafor::testing::numbered;

namespace {

// Counts held in the jieguo.a fixture, slot 1 first; slot 6 is expected to show an empty text.
const QStringList kFixtureCounts = {QStringLiteral("1"),  QStringLiteral("0"),  QStringLiteral("3"),
                                    QStringLiteral("7"),  QStringLiteral("12"), QString(),
                                    QStringLiteral("20"), QStringLiteral("41")};
// After a clear every slot reads "0", in the file and in the boxes; kNothing is the eight empty
// texts shown when no results file exists.
const QStringList kZeros(draw::kSlotCount, QStringLiteral("0"));
const QStringList kNothing(draw::kSlotCount, QString());

QStringList shownCounts(QWidget& window) {
    QStringList texts;
    for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
        auto* box = window.findChild<QLineEdit*>(numbered("编辑框", slot));
        texts << box->text();
    }
    return texts;
}

// Reads the results file raw and collects the value under numbered("j", slot) for each slot; a
// missing key gives a null string.
QStringList storedCounts(const QString& resultsPath) {
    const auto items = testing::rawItems(resultsPath);
    QStringList counts;
    for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
        counts << items.value(numbered("j", slot));
    }
    return counts;
}

// An absent or unreadable file gives an empty array, so a file that never existed compares equal
// before and after.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QPushButton* clearButton(QWidget& window) {
    return window.findChild<QPushButton*>(QStringLiteral("按钮1"));
}

}  // namespace

class ResultsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheCountsAsStoredBesideTheStagePictures_data() {
        QTest::addColumn<bool>("haveResults");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("results file") << true << kFixtureCounts;
        // Without a results file the boxes stay empty rather than showing 0.
        QTest::newRow("no results file") << false << kNothing;
    }
    void showsTheCountsAsStoredBesideTheStagePictures() {
        QFETCH(bool, haveResults);
        QFETCH(QStringList, shown);
        DataFolder folder;
        if (haveResults) {
            folder.copyFixture(QStringLiteral("jieguo.a"));
        }
        const auto pictures = testing::samplePictures();

        ResultsWindow window(folder.store(), pictures, nullptr);

        QCOMPARE(shownCounts(window), shown);
        for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
            // Count boxes are for display only, so each must be disabled.
            QVERIFY(!window.findChild<QLineEdit*>(numbered("编辑框", slot))->isEnabled());
            auto* box = window.findChild<PictureBox*>(numbered("图片框", slot));
            QCOMPARE(box->picture(), pictures[static_cast<size_t>(slot - 1)]);
        }
    }

    void clearsAllCountsOnlyWhenConfirmed_data() {
        QTest::addColumn<bool>("haveResults");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("afterwards");  // in the file and in the boxes

        QTest::newRow("confirmed") << true << int(services::MessageBoxButton::Ok) << kZeros;
        QTest::newRow("cancelled")
            << true << int(services::MessageBoxButton::Cancel) << kFixtureCounts;
        // Ok gives zeros even when no results file existed before, so the clear creates the file.
        QTest::newRow("no results file yet")
            << false << int(services::MessageBoxButton::Ok) << kZeros;
    }
    void clearsAllCountsOnlyWhenConfirmed() {
        QFETCH(bool, haveResults);
        QFETCH(int, answer);
        QFETCH(QStringList, afterwards);
        DataFolder folder;
        if (haveResults) {
            folder.copyFixture(QStringLiteral("jieguo.a"));
        }
        const QString resultsPath = folder.filePath(QStringLiteral("jieguo.a"));
        // Taken before the click so a cancelled clear can be checked byte for byte.
        const QByteArray before = fileBytes(resultsPath);
        services::ScopedMessageBoxHook messages(answer);
        // Supplies the reason the clear asks for; an empty or blank answer is covered by
        // aClearingNeedsAReason.
        services::ScopedInputBoxHook reason(QStringLiteral("第二轮抽奖"));
        ResultsWindow window(folder.store(), {}, nullptr);
        window.show();

        QTest::mouseClick(clearButton(window), Qt::LeftButton);

        QCOMPARE(messages.requests().size(), 1);
        // The question first, then what the clearing gives back, prize by prize.
        const QString question = messages.requests()[0].text;
        QVERIFY2(question.startsWith(QStringLiteral("确定要清空中奖结果吗？\r\n")),
                 qPrintable(question));
        const QString given =
            haveResults ? QStringLiteral("库存将恢复：第1号奖品 已发出 1 件、第3号奖品 已发出 3 件")
                        : QStringLiteral("现在没有已发出的奖品");
        QVERIFY2(question.contains(given), qPrintable(question));
        QCOMPARE(messages.requests()[0].caption, QStringLiteral("确定清空吗？"));
        // OK and Cancel, with the second button made the default.
        QCOMPARE(messages.requests()[0].flags,
                 services::MessageBoxStyle::OkCancel | services::MessageBoxStyle::DefaultButton2);
        // Cancel must leave the file exactly as it was; the other rows compare the stored counts
        // with zeros.
        if (answer == services::MessageBoxButton::Cancel) {
            QCOMPARE(fileBytes(resultsPath), before);
        } else {
            QCOMPARE(storedCounts(resultsPath), afterwards);
        }
        // The boxes are refreshed in place, and the window stays open after either answer.
        QCOMPARE(shownCounts(window), afterwards);
        QVERIFY(window.isVisible());
    }

    // Without a reason nothing is cleared; the reason goes to the clearing.
    void aClearingNeedsAReason() {
        DataFolder folder;
        folder.copyFixture(QStringLiteral("jieguo.a"));
        const QString resultsPath = folder.filePath(QStringLiteral("jieguo.a"));
        const QByteArray before = fileBytes(resultsPath);
        services::ScopedMessageBoxHook messages;
        std::string logged;
        // The fourth argument receives the reason; returning an empty error_code lets the clear go
        // on.
        ResultsWindow window(folder.store(), {}, nullptr, [&logged](const std::string& reason) {
            logged = reason;
            return std::error_code();
        });
        {
            // A blank reason gives two boxes, the question and then the refusal, and leaves the
            // file, the log and the boxes unchanged.
            services::ScopedInputBoxHook reason(QStringLiteral("  "));
            clearButton(window)->click();
        }
        QCOMPARE(messages.requests().size(), 2);
        QCOMPARE(messages.requests()[1].text, QStringLiteral("没有填写原因，中奖结果没有清空。"));
        QCOMPARE(fileBytes(resultsPath), before);
        QVERIFY(logged.empty());
        QCOMPARE(shownCounts(window), kFixtureCounts);
        {
            // The reason reaches the callback with its inner space kept.
            services::ScopedInputBoxHook reason(QStringLiteral("第二轮 抽奖"));
            clearButton(window)->click();
        }
        QCOMPARE(logged, std::string("第二轮 抽奖"));
        QCOMPARE(shownCounts(window), kZeros);
    }

    void aClearThatCannotBeStoredIsReported() {
        DataFolder folder;
        // A data folder that does not exist, so the clear's write fails after the question and
        // reason.
        const settings::SettingsStore store(
            folder.filePath(QStringLiteral("missing")).toStdString());
        services::ScopedMessageBoxHook messages;
        services::ScopedInputBoxHook reason(QStringLiteral("重新开始"));
        ResultsWindow window(store, {}, nullptr);
        window.show();

        clearButton(window)->click();

        QCOMPARE(messages.requests().size(), 2);
        const QString problem =
            testing::writeFailureProblem(messages.requests()[1], QStringLiteral("中奖结果未能清空"),
                                         QStringLiteral("数据文件夹不存在"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The boxes keep showing nothing, as no results file was ever read.
        QCOMPARE(shownCounts(window), kNothing);
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(ResultsWindowTest)
#include "results_window_test.moc"
