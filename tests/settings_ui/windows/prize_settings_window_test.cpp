// The prize settings window: what it shows, what "确定" and the mode buttons store.
#include "settings_ui/windows/prize_settings_window.h"

#include <QApplication>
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

// Texts the eight number boxes show while no first number is stored; the first-use rows and the
// empty-first-number test compare the boxes with this list in slot order.
const QStringList kDefaults = {QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("4"),
                               QStringLiteral("8"),  QStringLiteral("10"), QStringLiteral("15"),
                               QStringLiteral("20"), QStringLiteral("50")};
// Raw keys of config.a that hold the eight numbers, slot 1 first; the confirm test looks them up
// in the file itself instead of going through the store.
const QStringList kKeys = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                           QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                           QStringLiteral("七"), QStringLiteral("八")};

QLineEdit* numberBox(QWidget& window, int slot) {
    return window.findChild<QLineEdit*>(numbered("编辑框", slot));
}

// Collects the number boxes' texts for slots 1 to kSlotCount, so a whole window can be compared
// with one QStringList such as kDefaults.
QStringList shownNumbers(QWidget& window) {
    QStringList texts;
    for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
        texts << numberBox(window, slot)->text();
    }
    return texts;
}

// Radio 1 stands for quantity mode and radio 2 for probability mode, as the mode tests check them
// against the stored "真" and "假".
QRadioButton* radio(QWidget& window, int number) {
    return window.findChild<QRadioButton*>(numbered("单选框", number));
}

// 按钮1 is the "确定" button; the layout test lists it with that caption.
QPushButton* confirmButton(QWidget& window) {
    return window.findChild<QPushButton*>(QStringLiteral("按钮1"));
}

// Records each prize table the window hands to its confirm callback; receiver captures this, so a
// Confirmations object must outlive the window that holds the callback, which is why each test
// declares it first.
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
    // Each row gives the raw stored values (null meaning the key is left unwritten), the stored
    // mode, and what the window must show; the stored texts appear only when the first number is
    // set.
    void showsTheStoredNumbersOnlyOnceTheFirstIsSet_data() {
        QTest::addColumn<QStringList>("stored");  // "一".."八"; null: not written
        QTest::addColumn<QString>("mode");        // "lx"; null: not written
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("probability");

        const QStringList nothing(8, QString());
        // Slots 2 to 8 are set but slot 1 is not, and the window must still fall back to
        // kDefaults, so the first number alone decides.
        const QStringList lastSeven = {
            QString(),           QStringLiteral("5"), QStringLiteral("6"),  QStringLiteral("7"),
            QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11")};
        // Texts that are not plain numbers ("abc", "-2.7", "９", "1e3", an empty string); they must
        // be shown exactly as stored, without any parsing.
        const QStringList odd = {QStringLiteral("3"), QStringLiteral("abc"), QStringLiteral("-2.7"),
                                 QStringLiteral(""),  QStringLiteral("９"),  QStringLiteral("1e3"),
                                 QStringLiteral("0"), QStringLiteral("100")};
        QTest::newRow("first use") << nothing << QString() << kDefaults << false;
        QTest::newRow("first empty, the others set")
            << lastSeven << QString() << kDefaults << false;
        // "真" selects probability; "假" and any other text, such as "是", fall back to quantity
        // mode.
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
            // A null entry skips the write so the key stays absent, which is not the same as
            // writing an empty string.
            if (!stored[slot].isNull()) {
                // write gives a result that tests false on success, hence the negation; every
                // store write in these tests follows the same pattern.
                QVERIFY(!store.write(settings::keys::kPrizeNumbers[static_cast<size_t>(slot)],
                                     stored[slot].toStdString()));
            }
        }
        if (!mode.isNull()) {
            QVERIFY(!store.write(settings::keys::kDrawMode, mode.toStdString()));
        }

        // The boxes are compared straight after construction, without show, so the window must
        // fill them from the store before it is ever shown.
        PrizeSettingsWindow window(store, {}, {});

        QCOMPARE(shownNumbers(window), shown);
        QCOMPARE(radio(window, 1)->isChecked(), !probability);
        QCOMPARE(radio(window, 2)->isChecked(), probability);
    }

    // Each of the eight picture boxes must carry the sample picture of its slot (slot 1 gets
    // pictures[0]) on a background of RGB 0, 128, 0.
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
        // Traced: an empty text and "abc" give 0, "12abc" keeps its leading 12, " 7" skips the
        // space, "-2.7" and "3.9" drop the fraction toward zero (-2 and 3), "１５" reads as 15 and
        // "1e3" as 1000.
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
        // The mode and a win count are set before opening, so the test can check that confirm
        // keeps the mode as "真" and leaves a key outside this window untouched.
        QVERIFY(!store.write(settings::keys::kDrawMode, "真"));
        QVERIFY(!store.write(settings::keys::kWinCounts[0], "4"));
        services::ScopedMessageBoxHook messages;
        Confirmations confirmations;
        PrizeSettingsWindow window(store, {}, confirmations.receiver());
        // Shown so that isVisible after the click proves the window closed itself.
        window.show();
        for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
            numberBox(window, slot)->setText(typed[slot - 1]);
        }

        QTest::mouseClick(confirmButton(window), Qt::LeftButton);

        // Reads config.a directly, so the stored text can be compared character for character with
        // what was typed even where the table differs; "12abc" is stored as typed while the table
        // gets 12.
        const auto items = testing::rawItems(folder.filePath(QStringLiteral("config.a")));
        for (int slot = 0; slot < draw::kSlotCount; ++slot) {
            QVERIFY2(items.contains(kKeys[slot]), qPrintable(kKeys[slot]));
            QCOMPARE(items.value(kKeys[slot]), typed[slot]);
        }
        QCOMPARE(items.value(QStringLiteral("lx")), QStringLiteral("真"));
        QCOMPARE(store.read(settings::keys::kWinCounts[0]), std::string("4"));
        // Exactly one table per confirm; its values in slot order must match the row's parsed
        // numbers.
        QCOMPARE(confirmations.tables.size(), 1);
        QCOMPARE(QList<int>(confirmations.tables[0].begin(), confirmations.tables[0].end()), table);
        QCOMPARE(messageTexts(messages), QStringList{QStringLiteral("设置成功！")});
        // The success box is expected with no style flags at all.
        QCOMPARE(messages.requests()[0].flags, 0);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    // Names and values stand below the designed controls, one pair per slot in the slots'
    // order; "确定" stores them with the numbers, and the next opening shows them.
    void namesAndValuesAreEnteredBelowTheNumbers() {
        DataFolder folder;
        services::ScopedMessageBoxHook messages;
        // 243 + 125 = 368, the top plus the height of 分组框1 as listed in the layout test, so every
        // name box must start below that group.
        const int explanationBottom = 243 + 125;  // 分组框1
        {
            PrizeSettingsWindow window(folder.store(), {}, {});
            window.show();
            QLineEdit* previous = nullptr;
            for (int slot = 1; slot <= draw::kSlotCount; ++slot) {
                auto* name = window.findChild<QLineEdit*>(numbered("编辑框_名称", slot));
                auto* value = window.findChild<QLineEdit*>(numbered("编辑框_价值", slot));
                QVERIFY(name != nullptr && value != nullptr);
                QVERIFY(name->y() >= explanationBottom);
                QVERIFY(window.rect().contains(value->geometry()));
                QCOMPARE(name->text(), QString());
                QCOMPARE(name->placeholderText(), QStringLiteral("第%1号奖品").arg(slot));
                // Slots 1..4 down the left half, 5..8 down the right, like the numbers.
                QCOMPARE(name->x() < window.width() / 2, slot <= 4);
                // Slot 5 starts the right column at the top again, so its y is not compared with
                // slot 4; within each column the rows must go strictly down.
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
            // The window is destroyed at the end of this block, and a fresh store afterwards reads
            // only what reached the disk.
            confirmButton(window)->click();
        }
        const settings::SettingsStore store = folder.store();
        QCOMPARE(store.prizeName(1), std::string("平板电脑"));
        QCOMPARE(store.prizeValue(1), std::string("2999"));
        QCOMPARE(store.prizeName(8), std::string("电饭煲"));
        // Slot 2's name was never typed, yet it reads back as its placeholder text "第2号奖品".
        QCOMPARE(store.prizeName(2), std::string("第2号奖品"));
        QCOMPARE(store.read(settings::keys::kPrizeNumbers[0]), std::string("3"));

        // Reopening must show the trimmed name and the value, so both round-trip through the
        // store.
        PrizeSettingsWindow reopened(store, {}, {});
        QCOMPARE(reopened.findChild<QLineEdit*>(numbered("编辑框_名称", 1))->text(),
                 QStringLiteral("平板电脑"));
        QCOMPARE(reopened.findChild<QLineEdit*>(numbered("编辑框_价值", 1))->text(),
                 QStringLiteral("2999"));
    }

    // "确定" stores every box of the window: it stands below all of them.
    void theButtonStandsBelowEverythingItSaves() {
        DataFolder folder;
        PrizeSettingsWindow window(folder.store(), {}, {});
        window.show();
        const QRect button = confirmButton(window)->geometry();
        const auto boxes = window.findChildren<QLineEdit*>();
        // Three line edits per slot (number, name, value); any further line edit in the window
        // breaks this count.
        QCOMPARE(boxes.size(), 3 * draw::kSlotCount);
        for (const QLineEdit* box : boxes) {
            // Compared with each box's bottom, so the button cannot overlap even the lowest row of
            // names and values.
            QVERIFY2(button.top() > box->geometry().bottom(), qPrintable(box->objectName()));
        }
        QVERIFY(window.rect().contains(button));
    }

    // Typed text is never lost without a word: closing with changes asks whether to save
    // them (是), discard them (否) or go back to the window (取消).
    void closingWithTypedTextAsks_data() {
        QTest::addColumn<bool>("byEsc");  // else by the close box
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("storedName");  // of slot 2

        const QString typed = QStringLiteral("TV 55");
        const QString before = QStringLiteral("第2号奖品");
        // Six rows: each close path combined with 是, 否 and 取消; only 是 stores the typed name and
        // only 取消 keeps the window open.
        for (const bool byEsc : {true, false}) {
            const char* how = byEsc ? "Esc" : "close box";
            QTest::addRow("%s, save", how)
                << byEsc << int(services::MessageBoxButton::Yes) << true << typed;
            QTest::addRow("%s, discard", how)
                << byEsc << int(services::MessageBoxButton::No) << true << before;
            QTest::addRow("%s, go back", how)
                << byEsc << int(services::MessageBoxButton::Cancel) << false << before;
        }
    }
    void closingWithTypedTextAsks() {
        QFETCH(bool, byEsc);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(QString, storedName);
        DataFolder folder;
        const settings::SettingsStore store = folder.store();
        // Answers the save question with the row's button but answers "设置成功！" with Ok, so the save
        // after 是 can finish.
        services::ScopedMessageBoxHook messages([answer](const services::MessageBoxRequest& box) {
            return box.text == QStringLiteral("设置成功！") ? int(services::MessageBoxButton::Ok)
                                                            : answer;
        });
        PrizeSettingsWindow window(store, {}, {});
        window.show();
        // Waits until the window is on screen so the key clicks reach the name box.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* name = window.findChild<QLineEdit*>(numbered("编辑框_名称", 2));
        QTest::keyClicks(name, QStringLiteral("TV 55"));

        if (byEsc) {
            QTest::keyClick(name, Qt::Key_Escape);
        } else {
            window.close();
        }

        // The save question must be the first box asked, ahead of any success message.
        QVERIFY(!messages.requests().isEmpty());
        const services::MessageBoxRequest question = messages.requests()[0];
        QCOMPARE(question.caption, QStringLiteral("保存修改吗？"));
        // Only the low four bits are compared with YesNoCancel, so other flags in the request do
        // not affect the check.
        QCOMPARE(question.flags & 0xF, int(services::MessageBoxStyle::YesNoCancel));
        QVERIFY(question.text.contains(QStringLiteral("还没有保存")));
        QCOMPARE(window.isVisible(), !closed);
        QCOMPARE(QString::fromStdString(store.prizeName(2)), storedName);
        if (!closed) {
            // After 取消 the typed text must still be in the box.
            QCOMPARE(name->text(), QStringLiteral("TV 55"));
        }
    }

    // Nothing typed, or typing taken back: the window closes without a question.
    void closingUnchangedAsksNothing() {
        DataFolder folder;
        services::ScopedMessageBoxHook messages;
        PrizeSettingsWindow window(folder.store(), {}, {});
        window.show();
        // Slot 3 opens as "4" (kDefaults), so typing 9 and then 4 ends where it began; the window
        // must compare with the opening texts rather than merely notice that an edit happened.
        numberBox(window, 3)->setText(QStringLiteral("9"));
        numberBox(window, 3)->setText(QStringLiteral("4"));
        window.close();
        QVERIFY(!window.isVisible());
        QVERIFY(messages.requests().isEmpty());
    }

    // The settings file holds GBK; a character outside it would come back as "?". Such text,
    // and a value a spreadsheet cannot sum ("nan", "inf"), is refused where it was typed:
    // nothing is stored, the window stays with the box selected, and the message names it.
    void refusesWhatTheSettingsFileCannotHold_data() {
        // Each row gives the object name of the box typed into, the text typed, and how the
        // refusal message must begin.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("told");  // the message begins so; empty: stored

        const QString snowman = QStringLiteral("\u2603");
        const QString party = QStringLiteral("\U0001F389");
        // The emoji is typed twice but named once in the message, so each refused character is
        // listed only once.
        QTest::newRow("name with an emoji")
            << QStringLiteral("编辑框_名称3") << QStringLiteral("礼包") + party + party
            << QStringLiteral("第3号奖品的名称里有无法保存的字符：“") + party +
                   QStringLiteral("”。");
        QTest::newRow("value with a snowman")
            << QStringLiteral("编辑框_价值6") << QStringLiteral("99") + snowman
            << QStringLiteral("第6号奖品的价值里有无法保存的字符：“") + snowman +
                   QStringLiteral("”。");
        // Two refused characters are named in the order typed, joined by "”、“".
        QTest::newRow("number with two")
            << QStringLiteral("编辑框8") << snowman + QStringLiteral("5") + party
            << QStringLiteral("第8号奖品的中奖概率(奖品数量)里有无法保存的字符：“") + snowman +
                   QStringLiteral("”、“") + party + QStringLiteral("”。");
        // Spellings of not-a-number and infinity in mixed case and with spaces; the message quotes
        // the value trimmed, so " INF " appears as "INF".
        for (const char* nan : {"nan", "NaN", "inf", "-Infinity", " INF "}) {
            QTest::addRow("value %s", nan)
                << QStringLiteral("编辑框_价值2") << QString::fromUtf8(nan)
                << QStringLiteral("第2号奖品的价值“%1”不是金额，无法保存。")
                       .arg(QString::fromUtf8(nan).trimmed());
        }
        // Symbols such as "￥", curly quotes and "《》" lie within GBK and must be stored.
        QTest::newRow("name in GBK") << QStringLiteral("编辑框_名称3")
                                     << QStringLiteral("电饭煲 ￥399 “特价”《新款》") << QString();
        // "infinite" is not one of the refused spellings and is kept as text.
        QTest::newRow("value as text")
            << QStringLiteral("编辑框_价值2") << QStringLiteral("infinite") << QString();
        // "1e400" is accepted as well, although it lies beyond a double's range.
        QTest::newRow("value 1e400")
            << QStringLiteral("编辑框_价值2") << QStringLiteral("1e400") << QString();
    }
    void refusesWhatTheSettingsFileCannotHold() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, told);
        DataFolder folder;
        const settings::SettingsStore store = folder.store();
        services::ScopedMessageBoxHook messages;
        Confirmations confirmations;
        PrizeSettingsWindow window(store, {}, confirmations.receiver());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* typedInto = window.findChild<QLineEdit*>(box);
        QVERIFY(typedInto != nullptr);
        typedInto->setText(typed);
        // A valid first number is set, so the presence of the "一" key tells whether confirm stored
        // anything at all.
        numberBox(window, 1)->setText(QStringLiteral("7"));

        confirmButton(window)->click();

        const auto items = testing::rawItems(folder.filePath(QStringLiteral("config.a")));
        if (told.isEmpty()) {
            QCOMPARE(messageTexts(messages), QStringList{QStringLiteral("设置成功！")});
            QCOMPARE(items.value(QStringLiteral("一")), QStringLiteral("7"));
            return;
        }
        // A refusal shows only its own message, with no "设置成功！" after it.
        QCOMPARE(messages.requests().size(), 1);
        QVERIFY2(messages.requests()[0].text.startsWith(told),
                 qPrintable(messages.requests()[0].text));
        // No "一" key means nothing was stored, not even the valid boxes.
        QVERIFY(!items.contains(QStringLiteral("一")));
        QVERIFY(confirmations.tables.isEmpty());
        QVERIFY(window.isVisible());
        // QTRY_COMPARE keeps polling, because focus may only move after the message box returns
        // and events are processed.
        QTRY_COMPARE(QApplication::focusWidget(), typedInto);
        // The refused box's whole text is selected, so typing replaces it.
        QCOMPARE(typedInto->selectedText(), typedInto->text());
    }

    // An empty first number marks the prizes as never set: the next opening shows the
    // defaults again.
    void anEmptyFirstNumberShowsTheDefaultsNextTime() {
        DataFolder folder;
        services::ScopedMessageBoxHook messages;
        {
            PrizeSettingsWindow window(folder.store(), {}, {});
            window.show();
            // The first box is emptied while slot 8 gets 99: the empty first number decides, and
            // 99 is not shown next time.
            numberBox(window, 1)->clear();
            numberBox(window, 8)->setText(QStringLiteral("99"));
            confirmButton(window)->click();
        }
        // prizeTable holds no value when the first number is empty, although other numbers were
        // stored.
        QVERIFY(!folder.store().prizeTable().has_value());

        PrizeSettingsWindow reopened(folder.store(), {}, {});

        QCOMPARE(shownNumbers(reopened), kDefaults);
    }

    // Clicking a mode radio writes kDrawMode at once, apart from 确定, and Esc afterwards does not
    // undo it.
    void theModeIsStoredAtOnceAndSurvivesEsc() {
        DataFolder folder;
        const settings::SettingsStore store = folder.store();
        // Closing with the typed number asks; 否 discards it.
        services::ScopedMessageBoxHook messages(services::MessageBoxButton::No);
        Confirmations confirmations;
        {
            PrizeSettingsWindow window(store, {}, confirmations.receiver());
            window.show();
            // Typing makes the window count as changed, so the Esc below brings up the save
            // question.
            QTest::keyClicks(numberBox(window, 1), QStringLiteral("77"));

            QTest::mouseClick(radio(window, 2), Qt::LeftButton);
            QCOMPARE(store.read(settings::keys::kDrawMode), std::string("真"));
            QVERIFY(radio(window, 2)->isChecked());
            QVERIFY(!radio(window, 1)->isChecked());

            // Esc answered with 否 discards the typed number: kPrizeNumbers[0] stays unwritten, no
            // table is passed on, and the result is Rejected.
            QTest::keyClick(numberBox(window, 1), Qt::Key_Escape);
            QVERIFY(!window.isVisible());
            QCOMPARE(window.result(), int(QDialog::Rejected));
        }
        QCOMPARE(store.read(settings::keys::kDrawMode), std::string("真"));
        QCOMPARE(store.read(settings::keys::kPrizeNumbers[0]), std::string());
        QVERIFY(confirmations.tables.isEmpty());
        // The save question is the only box; the mode click itself shows nothing.
        QCOMPARE(messages.requests().size(), 1);
        QCOMPARE(messages.requests()[0].caption, QStringLiteral("保存修改吗？"));

        PrizeSettingsWindow reopened(store, {}, {});
        QVERIFY(radio(reopened, 2)->isChecked());
        reopened.show();
        // Switching back writes "假" just as promptly.
        QTest::mouseClick(radio(reopened, 1), Qt::LeftButton);
        QCOMPARE(store.read(settings::keys::kDrawMode), std::string("假"));
        QVERIFY(radio(reopened, 1)->isChecked());
        QVERIFY(!radio(reopened, 2)->isChecked());
    }

    void aFailedWriteIsReportedAndLosesNothing_data() {
        // A null row points the store at a "missing" subfolder that is never created; otherwise
        // the named part is created as a folder inside the data folder, so config.a cannot be
        // written as a file.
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
        // writeFailureProblem gives an empty string when the box carries the expected heading and
        // reason, else a description that QVERIFY2 prints.
        const QString problem =
            testing::writeFailureProblem(failure, QStringLiteral("设置未能保存"), reason);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The message must also name the settings file's path.
        QVERIFY(failure.text.contains(QString::fromStdString(store.settingsPath())));
        QVERIFY(window.isVisible());
        QVERIFY(confirmations.tables.isEmpty());
        // The window stays open with the typed text, so the failed save loses nothing.
        QCOMPARE(numberBox(window, 1)->text(), QStringLiteral("7"));

        // The mode write fails too: a second message appears, and the radios must return to radio
        // 1, as they were before the click.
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
