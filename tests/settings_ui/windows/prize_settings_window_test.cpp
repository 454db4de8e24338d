// The prize settings window: what it shows, what "确定" and the mode buttons store.
#include "settings_ui/windows/prize_settings_window.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "framework/dialogs/scoped_hooks.h"
#include "framework/widgets/picture_box.h"
#include "support/window_checks.h"
#include "window_test_support.h"

using namespace rotafor;
using rotafor::testing::DataFolder;
using rotafor::testing::messageTexts;
using rotafor::testing::numbered;

namespace {

const QStringList kDefaults = {QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("4"),
                               QStringLiteral("8"),  QStringLiteral("10"), QStringLiteral("15"),
                               QStringLiteral("20"), QStringLiteral("50")};
const QStringList kKeys = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                           QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                           QStringLiteral("七"), QStringLiteral("八")};

QLineEdit* numberBox(QWidget& window, int slot) {
    return window.findChild<QLineEdit*>(numbered("编辑框", slot));
}

QStringList shownNumbers(QWidget& window) {
    QStringList texts;
    for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
        texts << numberBox(window, slot)->text();
    }
    return texts;
}

QRadioButton* radio(QWidget& window, int number) {
    return window.findChild<QRadioButton*>(numbered("单选框", number));
}

QPushButton* confirmButton(QWidget& window) {
    return window.findChild<QPushButton*>(QStringLiteral("按钮1"));
}

struct Confirmations {
    QList<draw::PrizeTable> tables;
    std::function<void(const draw::PrizeTable&)> receiver() {
        return [this](const draw::PrizeTable& table) {
            tables << table;
        };
    }
};

}  // namespace

class PrizeSettingsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheStoredNumbersOnlyOnceTheFirstIsSet_data() {
        QTest::addColumn<QStringList>("stored");  // "一".."八"; null: not written
        QTest::addColumn<QString>("mode");        // "lx"; null: not written
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("probability");

        const QStringList nothing(8, QString());
        const QStringList lastSeven = {
            QString(),           QStringLiteral("5"), QStringLiteral("6"),  QStringLiteral("7"),
            QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11")};
        const QStringList odd = {QStringLiteral("3"), QStringLiteral("abc"), QStringLiteral("-2.7"),
                                 QStringLiteral(""),  QStringLiteral("９"),  QStringLiteral("1e3"),
                                 QStringLiteral("0"), QStringLiteral("100")};
        QTest::newRow("first use") << nothing << QString() << kDefaults << false;
        QTest::newRow("first empty, the others set")
            << lastSeven << QString() << kDefaults << false;
        QTest::newRow("all set, probability mode") << odd << QStringLiteral("真") << odd << true;
        QTest::newRow("quantity mode") << odd << QStringLiteral("假") << odd << false;
        QTest::newRow("unknown mode is quantity") << odd << QStringLiteral("是") << odd << false;
    }
    void showsTheStoredNumbersOnlyOnceTheFirstIsSet() {
        QFETCH(QStringList, stored);
        QFETCH(QString, mode);
        QFETCH(QStringList, shown);
        QFETCH(bool, probability);
        DataFolder folder;
        const settings::SettingsStore store = folder.store();
        for (int slot = 0; slot < draw::kSlotCount; ++slot) {
            if (!stored[slot].isNull()) {
                QVERIFY(!store.write(settings::keys::kPrizeNumbers[static_cast<size_t>(slot)],
                                     stored[slot].toStdString()));
            }
        }
        if (!mode.isNull()) {
            QVERIFY(!store.write(settings::keys::kDrawMode, mode.toStdString()));
        }

        PrizeSettingsWindow window(store, {}, {});

        QCOMPARE(shownNumbers(window), shown);
        QCOMPARE(radio(window, 1)->isChecked(), !probability);
        QCOMPARE(radio(window, 2)->isChecked(), probability);
    }

    void showsTheStagePicturesBesideTheNumbers() {
        DataFolder folder;
        const auto pictures = testing::samplePictures();

        PrizeSettingsWindow window(folder.store(), pictures, {});

        for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
            auto* box = window.findChild<PictureBox*>(numbered("图片框", slot));
            QVERIFY2(box != nullptr, qPrintable(numbered("图片框", slot)));
            QCOMPARE(box->picture(), pictures[static_cast<size_t>(slot - 1)]);
            QCOMPARE(box->backgroundColor(), QColor(0, 128, 0));
        }
    }

    void confirmStoresTheTextsAsTypedAndTheirNumbers_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QList<int>>("table");

        QTest::newRow("defaults") << kDefaults << QList<int>{1, 2, 4, 8, 10, 15, 20, 50};
        QTest::newRow("texts without a leading number") << QStringList{QString(),
                                                                       QStringLiteral("abc"),
                                                                       QStringLiteral("12abc"),
                                                                       QStringLiteral(" 7"),
                                                                       QStringLiteral("-2.7"),
                                                                       QStringLiteral("3.9"),
                                                                       QStringLiteral("１５"),
                                                                       QStringLiteral("1e3")}
                                                        << QList<int>{0, 0, 12, 7, -2, 3, 15, 1000};
    }
    void confirmStoresTheTextsAsTypedAndTheirNumbers() {
        QFETCH(QStringList, typed);
        QFETCH(QList<int>, table);
        DataFolder folder;
        const settings::SettingsStore store = folder.store();
        QVERIFY(!store.write(settings::keys::kDrawMode, "真"));
        QVERIFY(!store.write(settings::keys::kWinCounts[0], "4"));
        services::ScopedMessageBoxHook messages;
        Confirmations confirmations;
        PrizeSettingsWindow window(store, {}, confirmations.receiver());
        window.show();
        for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
            numberBox(window, slot)->setText(typed[slot - 1]);
        }

        QTest::mouseClick(confirmButton(window), Qt::LeftButton);

        const auto items = testing::rawItems(folder.filePath(QStringLiteral("config.a")));
        for (int slot = 0; slot < draw::kSlotCount; ++slot) {
            QVERIFY2(items.contains(kKeys[slot]), qPrintable(kKeys[slot]));
            QCOMPARE(items.value(kKeys[slot]), typed[slot]);
        }
        QCOMPARE(items.value(QStringLiteral("lx")), QStringLiteral("真"));
        QCOMPARE(store.read(settings::keys::kWinCounts[0]), std::string("4"));
        QCOMPARE(confirmations.tables.size(), 1);
        QCOMPARE(QList<int>(confirmations.tables[0].begin(), confirmations.tables[0].end()), table);
        QCOMPARE(messageTexts(messages), QStringList{QStringLiteral("设置成功！")});
        QCOMPARE(messages.requests()[0].flags, 0);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    // Names and values stand below the designed controls, one pair per slot in the slots'
    // order; "确定" stores them with the numbers, and the next opening shows them.
    void namesAndValuesAreEnteredBelowTheNumbers() {
        DataFolder folder;
        services::ScopedMessageBoxHook messages;
        const int designedBottom = 433 - 25;  // the designed client area
        {
            PrizeSettingsWindow window(folder.store(), {}, {});
            window.show();
            QLineEdit* previous = nullptr;
            for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
                auto* name = window.findChild<QLineEdit*>(numbered("编辑框_名称", slot));
                auto* value = window.findChild<QLineEdit*>(numbered("编辑框_价值", slot));
                QVERIFY(name != nullptr && value != nullptr);
                QVERIFY(name->y() >= designedBottom);
                QVERIFY(window.rect().contains(value->geometry()));
                QCOMPARE(name->text(), QString());
                QCOMPARE(name->placeholderText(), QStringLiteral("第%1号奖品").arg(slot));
                // Slots 1..4 down the left half, 5..8 down the right, like the numbers.
                QCOMPARE(name->x() < window.width() / 2, slot <= 4);
                if (previous != nullptr && slot != 5) {
                    QVERIFY(name->y() > previous->y());
                }
                previous = name;
            }
            window.findChild<QLineEdit*>(numbered("编辑框_名称", 1))
                ->setText(QStringLiteral(" 平板电脑 "));
            window.findChild<QLineEdit*>(numbered("编辑框_价值", 1))
                ->setText(QStringLiteral("2999"));
            window.findChild<QLineEdit*>(numbered("编辑框_名称", 8))
                ->setText(QStringLiteral("电饭煲"));
            numberBox(window, 1)->setText(QStringLiteral("3"));
            confirmButton(window)->click();
        }
        const settings::SettingsStore store = folder.store();
        QCOMPARE(store.prizeName(1), std::string("平板电脑"));
        QCOMPARE(store.prizeValue(1), std::string("2999"));
        QCOMPARE(store.prizeName(8), std::string("电饭煲"));
        QCOMPARE(store.prizeName(2), std::string("第2号奖品"));
        QCOMPARE(store.read(settings::keys::kPrizeNumbers[0]), std::string("3"));

        PrizeSettingsWindow reopened(store, {}, {});
        QCOMPARE(reopened.findChild<QLineEdit*>(numbered("编辑框_名称", 1))->text(),
                 QStringLiteral("平板电脑"));
        QCOMPARE(reopened.findChild<QLineEdit*>(numbered("编辑框_价值", 1))->text(),
                 QStringLiteral("2999"));

        // Closed without "确定", typed names are not kept.
        reopened.show();
        reopened.findChild<QLineEdit*>(numbered("编辑框_名称", 1))->setText(QStringLiteral("x"));
        reopened.reject();
        QCOMPARE(store.prizeName(1), std::string("平板电脑"));
    }

    // An empty first number marks the prizes as never set: the next opening shows the
    // defaults again.
    void anEmptyFirstNumberShowsTheDefaultsNextTime() {
        DataFolder folder;
        services::ScopedMessageBoxHook messages;
        {
            PrizeSettingsWindow window(folder.store(), {}, {});
            window.show();
            numberBox(window, 1)->clear();
            numberBox(window, 8)->setText(QStringLiteral("99"));
            confirmButton(window)->click();
        }
        QVERIFY(!folder.store().prizeTable().has_value());

        PrizeSettingsWindow reopened(folder.store(), {}, {});

        QCOMPARE(shownNumbers(reopened), kDefaults);
    }

    void theModeIsStoredAtOnceAndSurvivesEsc() {
        DataFolder folder;
        const settings::SettingsStore store = folder.store();
        services::ScopedMessageBoxHook messages;
        Confirmations confirmations;
        {
            PrizeSettingsWindow window(store, {}, confirmations.receiver());
            window.show();
            QTest::keyClicks(numberBox(window, 1), QStringLiteral("77"));

            QTest::mouseClick(radio(window, 2), Qt::LeftButton);
            QCOMPARE(store.read(settings::keys::kDrawMode), std::string("真"));
            QVERIFY(radio(window, 2)->isChecked());
            QVERIFY(!radio(window, 1)->isChecked());

            QTest::keyClick(numberBox(window, 1), Qt::Key_Escape);
            QVERIFY(!window.isVisible());
            QCOMPARE(window.result(), int(QDialog::Rejected));
        }
        QCOMPARE(store.read(settings::keys::kDrawMode), std::string("真"));
        QCOMPARE(store.read(settings::keys::kPrizeNumbers[0]), std::string());
        QVERIFY(confirmations.tables.isEmpty());
        QVERIFY(messages.requests().isEmpty());

        PrizeSettingsWindow reopened(store, {}, {});
        QVERIFY(radio(reopened, 2)->isChecked());
        reopened.show();
        QTest::mouseClick(radio(reopened, 1), Qt::LeftButton);
        QCOMPARE(store.read(settings::keys::kDrawMode), std::string("假"));
        QVERIFY(radio(reopened, 1)->isChecked());
        QVERIFY(!radio(reopened, 2)->isChecked());
    }

    void aFailedWriteIsReportedAndLosesNothing_data() {
        QTest::addColumn<QString>("brokenPart");  // made a folder, or left missing
        QTest::addColumn<QString>("reason");

        QTest::newRow("missing data folder") << QString() << QStringLiteral("数据文件夹不存在");
        QTest::newRow("settings file is a folder")
            << QStringLiteral("config.a") << QStringLiteral("文件的位置上是一个同名文件夹");
    }
    void aFailedWriteIsReportedAndLosesNothing() {
        QFETCH(QString, brokenPart);
        QFETCH(QString, reason);
        DataFolder folder;
        QString dataPath = folder.filePath(QStringLiteral("missing"));
        if (!brokenPart.isEmpty()) {
            dataPath = folder.path();
            QVERIFY(QDir(dataPath).mkdir(brokenPart));
        }
        const settings::SettingsStore store(dataPath.toStdString());
        services::ScopedMessageBoxHook messages;
        Confirmations confirmations;
        PrizeSettingsWindow window(store, {}, confirmations.receiver());
        window.show();
        numberBox(window, 1)->setText(QStringLiteral("7"));

        confirmButton(window)->click();

        QCOMPARE(messages.requests().size(), 1);
        const services::MessageBoxRequest failure = messages.requests()[0];
        const QString problem =
            testing::writeFailureProblem(failure, QStringLiteral("设置未能保存"), reason);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(failure.text.contains(QString::fromStdString(store.settingsPath())));
        QVERIFY(window.isVisible());
        QVERIFY(confirmations.tables.isEmpty());
        QCOMPARE(numberBox(window, 1)->text(), QStringLiteral("7"));

        radio(window, 2)->click();

        QCOMPARE(messages.requests().size(), 2);
        QVERIFY(messages.requests()[1].text.startsWith(QStringLiteral("设置未能保存")));
        QVERIFY(radio(window, 1)->isChecked());
        QVERIFY(!radio(window, 2)->isChecked());
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(PrizeSettingsWindowTest)
#include "prize_settings_window_test.moc"
