// Confirmations of what cannot be undone: a stray Return (a presenter's remote sends one) must
// answer 取消, never 确定.
#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QtTest>

#include "app/stage/stage_menu.h"
#include "app/stage/stage_window.h"
#include "framework/dialogs/scoped_hooks.h"
#include "settings_ui/windows/draw_log_window.h"
#include "settings_ui/windows/results_window.h"
#include "support/data_folder.h"

using namespace rotafor;

class ConfirmationsTest : public QObject {
    Q_OBJECT

private slots:
    void strayReturnChangesNothing_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("退出 (close box)") << QStringLiteral("退出");
        QTest::newRow("清空中奖") << QStringLiteral("清空中奖");
        QTest::newRow("新活动") << QStringLiteral("新活动");
        QTest::newRow("撤销") << QStringLiteral("撤销");
    }
    void strayReturnChangesNothing() {
        QFETCH(QString, action);
        testing::DataFolder data;
        data.writeSettings(QStringLiteral("[zbt]\r\n一=3\r\n"));
        StageWindow stage(data.path());
        stage.show();
        QVERIFY(!stage.drawRecords().recordWin(1, false));
        // Every box is answered as a Return answers it; the password is the empty first one.
        services::ScopedMessageBoxHook boxes([](const services::MessageBoxRequest& box) {
            return services::defaultButtonOf(box.flags);
        });
        services::ScopedInputBoxHook typed(QString{});

        if (action == QStringLiteral("退出")) {
            stage.close();
            QVERIFY(stage.isVisible());
        } else if (action == QStringLiteral("清空中奖")) {
            ResultsWindow window(stage.settings(), stage.prizePictures(), nullptr,
                                 [&stage](const std::string& reason) {
                                     return stage.drawRecords().clearResults(reason);
                                 });
            window.findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
        } else if (action == QStringLiteral("新活动")) {
            stage.menu().item(action)->trigger();
            QVERIFY(QDir(data.path())
                        .entryList({QStringLiteral("中奖记录-*.csv")}, QDir::Files)
                        .isEmpty());
        } else {
            DrawLogWindow window(stage.drawRecords());
            window.findChild<QPushButton*>(QStringLiteral("按钮_撤销"))->click();
        }
        // It was asked, with 确定 and 取消 (新活动 first offers the report, with 取消 too), and the
        // Return kept everything.
        QCOMPARE(boxes.requests().size(), 1);
        QCOMPARE(boxes.requests()[0].flags & 0xF,
                 int{action == QStringLiteral("新活动") ? services::MessageBoxStyle::YesNoCancel
                                                        : services::MessageBoxStyle::OkCancel});
        QCOMPARE(data.store().winCounts()[0], 1.0);
    }
};

QTEST_MAIN(ConfirmationsTest)
#include "confirmations_test.moc"
