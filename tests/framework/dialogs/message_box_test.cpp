/*
 * Checks the message box service against a real QMessageBox and against hooks. The flags integer
 * packs a button set as a low value from 0 to 5, an icon as 16, 32, 48 or 64, a default-button
 * choice, and 4096 for a box that stays on top. messageBox returns a number for the pressed
 * button: Ok 0, Cancel 1, Abort 2, Retry 3, Ignore 4, Yes 5, No 6. Real-box tests arm
 * whenModalShown before each call so a callback inside the box's exec() can inspect the box and
 * close it. Hook tests check the recorded requests, default caption and flags included, and that
 * no box appears.
 */
#include "framework/dialogs/message_box.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "framework/dialogs/scoped_hooks.h"
#include "modal_answer.h"

namespace services = rotafor::services;
using rotafor::services::MessageBoxButton;
using rotafor::services::MessageBoxStyle;
using rotafor::testing::whenModalShown;

using StandardButtons = QList<QMessageBox::StandardButton>;

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    // Each row lists the expected standard buttons in order with their captions; 7 is no known set
    // and falls back to OK alone, and adding an icon value leaves the set unchanged.
    void buttonSets_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<StandardButtons>("buttons");  // the first is the default one
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("OK") << 0 << StandardButtons{QMessageBox::Ok} << QStringList{"确定"};
        QTest::newRow("OK Cancel") << 1 << StandardButtons{QMessageBox::Ok, QMessageBox::Cancel}
                                   << QStringList{"确定", "取消"};
        QTest::newRow("Abort Retry Ignore")
            << 2 << StandardButtons{QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}
            << QStringList{"中止", "重试", "忽略"};
        QTest::newRow("Yes No Cancel")
            << 3 << StandardButtons{QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}
            << QStringList{"是", "否", "取消"};
        QTest::newRow("Yes No") << 4 << StandardButtons{QMessageBox::Yes, QMessageBox::No}
                                << QStringList{"是", "否"};
        QTest::newRow("Retry Cancel")
            << 5 << StandardButtons{QMessageBox::Retry, QMessageBox::Cancel}
            << QStringList{"重试", "取消"};
        QTest::newRow("unknown set")
            << 7 << StandardButtons{QMessageBox::Ok} << QStringList{"确定"};
        QTest::newRow("OK Cancel with icon")
            << 1 + MessageBoxStyle::IconExclamation
            << StandardButtons{QMessageBox::Ok, QMessageBox::Cancel} << QStringList{"确定", "取消"};
    }
    void buttonSets() {
        QFETCH(int, flags);
        QFETCH(StandardButtons, buttons);
        QFETCH(QStringList, captions);
        StandardButtons shown;
        QStringList shownCaptions;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        qsizetype buttonCount = 0;
        whenModalShown<QMessageBox>([&](QMessageBox* box) {
            // Only buttons that exist are collected, so a missing button shows up as a difference
            // from the expected list, and an extra one in the count.
            for (const StandardButtons::value_type standard : buttons) {
                if (QAbstractButton* button = box->button(standard)) {
                    shown << standard;
                    shownCaptions << button->text();
                }
            }
            buttonCount = box->buttons().size();
            // standardButton maps the default push button back to its enum; with no style bits the
            // first button of each set must be the default.
            defaultButton = box->standardButton(box->defaultButton());
            // Clicking the first button closes the box, so messageBox returns and the test can go
            // on.
            box->button(buttons.front())->click();
        });
        services::messageBox(QStringLiteral("text"), flags);
        QCOMPARE(buttonCount, buttons.size());
        QCOMPARE(shown, buttons);
        QCOMPARE(shownCaptions, captions);
        QCOMPARE(defaultButton, buttons.front());
    }

    // Rows trace the return numbers: Cancel is 1 in every set that has it, and Yes and No keep 5
    // and 6 in both sets that contain them.
    void buttonNumbers_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QMessageBox::StandardButton>("clicked");
        QTest::addColumn<int>("number");
        QTest::newRow("OK") << 0 << QMessageBox::Ok << 0;
        QTest::newRow("OK of OK Cancel") << 1 << QMessageBox::Ok << 0;
        QTest::newRow("Cancel of OK Cancel") << 1 << QMessageBox::Cancel << 1;
        QTest::newRow("Abort") << 2 << QMessageBox::Abort << 2;
        QTest::newRow("Retry") << 2 << QMessageBox::Retry << 3;
        QTest::newRow("Ignore") << 2 << QMessageBox::Ignore << 4;
        QTest::newRow("Yes") << 3 << QMessageBox::Yes << 5;
        QTest::newRow("No") << 3 << QMessageBox::No << 6;
        QTest::newRow("Cancel of Yes No Cancel") << 3 << QMessageBox::Cancel << 1;
        QTest::newRow("No of Yes No") << 4 << QMessageBox::No << 6;
        QTest::newRow("Retry of Retry Cancel") << 5 << QMessageBox::Retry << 3;
        QTest::newRow("Cancel of Retry Cancel") << 5 << QMessageBox::Cancel << 1;
    }
    void buttonNumbers() {
        QFETCH(int, flags);
        QFETCH(QMessageBox::StandardButton, clicked);
        QFETCH(int, number);
        whenModalShown<QMessageBox>(
            [&](QMessageBox* box) { QTest::mouseClick(box->button(clicked), Qt::LeftButton); });
        QCOMPARE(services::messageBox(QStringLiteral("text"), flags), number);
    }

    // Esc answers the Cancel button where there is one, and otherwise a fixed button of the set:
    // OK on OK alone, Abort (2) on Abort Retry Ignore, No (6) on Yes No; Return and Enter both
    // press the default button.
    void keys_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("number");
        QTest::newRow("Esc on OK Cancel") << 1 << Qt::Key_Escape << 1;
        QTest::newRow("Enter on OK Cancel") << 1 << Qt::Key_Return << 0;
        QTest::newRow("Esc on OK") << 0 << Qt::Key_Escape << 0;
        QTest::newRow("Enter on OK") << 0 << Qt::Key_Enter << 0;
        QTest::newRow("Esc on Yes No Cancel") << 3 << Qt::Key_Escape << 1;
        QTest::newRow("Enter on Yes No Cancel") << 3 << Qt::Key_Return << 5;
        QTest::newRow("Esc on Abort Retry Ignore") << 2 << Qt::Key_Escape << 2;
        QTest::newRow("Esc on Yes No") << 4 << Qt::Key_Escape << 6;
        QTest::newRow("Enter on Retry Cancel") << 5 << Qt::Key_Return << 3;
        // A confirmation of what cannot be undone makes Cancel the default: a stray Return
        // from a presenter's remote must not confirm it.
        QTest::newRow("Enter on OK Cancel, second default")
            << 1 + MessageBoxStyle::DefaultButton2 << Qt::Key_Return << 1;
        QTest::newRow("Enter on OK Cancel with icon, second default")
            << 1 + MessageBoxStyle::IconQuestion + MessageBoxStyle::DefaultButton2 << Qt::Key_Enter
            << 1;
        // Moving the default does not change what Esc answers.
        QTest::newRow("Esc on OK Cancel, second default")
            << 1 + MessageBoxStyle::DefaultButton2 << Qt::Key_Escape << 1;
        QTest::newRow("Enter on Yes No Cancel, third default")
            << 3 + MessageBoxStyle::DefaultButton3 << Qt::Key_Return << 1;
        QTest::newRow("Enter on Yes No, second default")
            << 4 + MessageBoxStyle::DefaultButton2 << Qt::Key_Return << 6;
        // A default beyond the set falls back to the first button: DefaultButton2 on OK alone
        // gives 0, and DefaultButton3 on Yes No gives Yes, 5.
        QTest::newRow("Enter on OK, no second button")
            << 0 + MessageBoxStyle::DefaultButton2 << Qt::Key_Return << 0;
        QTest::newRow("Enter on Yes No, no third button")
            << 4 + MessageBoxStyle::DefaultButton3 << Qt::Key_Return << 5;
    }
    void keys() {
        QFETCH(int, flags);
        QFETCH(Qt::Key, key);
        QFETCH(int, number);
        whenModalShown<QMessageBox>([&](QMessageBox* box) { QTest::keyClick(box, key); });
        QCOMPARE(services::messageBox(QStringLiteral("text"), flags), number);
        // defaultButtonOf must agree with the real box only for Return and Enter, because Esc
        // follows its own rule.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // What the tests of the callers answer for a Return.
            QCOMPARE(services::defaultButtonOf(flags), number);
        }
    }

    void closeBoxOfOkCancelIsCancel() {
        // The title bar's close box on an OK Cancel box counts as Cancel, like Esc.
        whenModalShown<QMessageBox>([](QMessageBox* box) { box->close(); });
        QCOMPARE(services::messageBox(QStringLiteral("text"), MessageBoxStyle::OkCancel),
                 int{MessageBoxButton::Cancel});
    }

    // Icon values add to a button set without changing the icon: 32 + 4 is Question over Yes No,
    // and 64 + 1 is Information over OK Cancel.
    void icons_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::newRow("none") << 0 << QMessageBox::NoIcon;
        QTest::newRow("stop") << 16 << QMessageBox::Critical;
        QTest::newRow("question") << 32 + 4 << QMessageBox::Question;
        QTest::newRow("exclamation") << 48 << QMessageBox::Warning;
        QTest::newRow("information") << 64 + 1 << QMessageBox::Information;
    }
    void icons() {
        QFETCH(int, flags);
        QFETCH(QMessageBox::Icon, icon);
        QMessageBox::Icon shown = QMessageBox::NoIcon;
        whenModalShown<QMessageBox>([&](QMessageBox* box) {
            shown = box->icon();
            // reject() is enough to end the box here, because only the icon is compared, not the
            // answer.
            box->reject();
        });
        services::messageBox(QStringLiteral("text"), flags);
        QCOMPARE(shown, icon);
    }

    void textCaptionAndModality() {
        QString text;
        QString caption;
        Qt::TextFormat format = Qt::AutoText;
        Qt::WindowModality modality = Qt::NonModal;
        bool ownerless = false;
        whenModalShown<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            caption = box->windowTitle();
            format = box->textFormat();
            modality = box->windowModality();
            ownerless = box->parentWidget() == nullptr;
            box->accept();
        });
        // The CRLF pair becomes a single newline and the markup is shown as typed, because the box
        // uses plain text; with no caption given, the default one is used.
        services::messageBox(QStringLiteral("1.<b>双击</b>\r\n2.右键"));
        QCOMPARE(text, QStringLiteral("1.<b>双击</b>\n2.右键"));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(caption, QStringLiteral("信息："));
        QCOMPARE(modality, Qt::ApplicationModal);
        // With no parent and application modality, the box blocks every window of the program, not
        // just one.
        QVERIFY(ownerless);
    }

    void systemModalStaysOnTop_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("onTop");
        QTest::newRow("task modal") << 48 << false;
        // Adding 4096 to a warning box's flags sets the stay-on-top hint; without it the hint
        // stays off.
        QTest::newRow("system modal") << 48 + 4096 << true;
    }
    void systemModalStaysOnTop() {
        QFETCH(int, flags);
        QFETCH(bool, onTop);
        // Starts at the opposite of the expected value, so a callback that never ran fails the
        // comparison.
        bool shownOnTop = !onTop;
        whenModalShown<QMessageBox>([&](QMessageBox* box) {
            shownOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            box->accept();
        });
        services::messageBox(QStringLiteral("text"), flags, QStringLiteral("标题"));
        QCOMPARE(shownOnTop, onTop);
    }

    // A title bar with a close box only, and wide enough that its caption is not cut, even
    // where the text is shorter than the caption.
    void titleBarIsCompleteAndReadable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("short text") << QStringLiteral("设置成功！") << QStringLiteral("信息：");
        QTest::newRow("long caption")
            << QStringLiteral("好") << QStringLiteral("中奖结果已全部清空，请重新开始抽奖");
    }
    void titleBarIsCompleteAndReadable() {
        QFETCH(QString, text);
        QFETCH(QString, caption);
        Qt::WindowFlags flags;
        int width = 0;
        int captionWidth = 0;
        // The width is read inside exec(), after the box has been laid out and shown.
        whenModalShown<QMessageBox>([&](QMessageBox* box) {
            flags = box->windowFlags();
            width = box->width();
            // The caption is measured with the box's font; the 100 extra pixels the check demands
            // leave room for the icon and the close box.
            captionWidth = QFontMetrics(box->font()).horizontalAdvance(caption);
            box->accept();
        });
        services::messageBox(text, 0, caption);
        QVERIFY2(!flags.testFlag(Qt::WindowMinimizeButtonHint), "minimise box");
        QVERIFY2(!flags.testFlag(Qt::WindowMaximizeButtonHint), "maximise box");
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        // Caption, icon and close box side by side.
        QVERIFY2(
            width >= captionWidth + 100,
            qPrintable(
                QStringLiteral("box %1 px for a caption of %2 px").arg(width).arg(captionWidth)));
    }

    void hookAnswersWithoutABox() {
        bool boxShown = false;
        {
            // The hook returns Yes for every request and notes whether any modal widget is up
            // while it answers.
            services::ScopedMessageBoxHook hook([&](const services::MessageBoxRequest&) {
                boxShown = QApplication::activeModalWidget() != nullptr;
                return int{MessageBoxButton::Yes};
            });
            QCOMPARE(services::messageBox(QStringLiteral("确定要清空中奖结果吗？"), 1,
                                          QStringLiteral("确定清空吗？")),
                     int{MessageBoxButton::Yes});
            // With only text given, the request carries the default caption and flags 0, as the
            // checks below confirm.
            QCOMPARE(services::messageBox(QStringLiteral("设置成功！")),
                     int{MessageBoxButton::Yes});
            QCOMPARE(hook.requests().size(), 2);
            QCOMPARE(hook.requests()[0].text, QStringLiteral("确定要清空中奖结果吗？"));
            QCOMPARE(hook.requests()[0].caption, QStringLiteral("确定清空吗？"));
            QCOMPARE(hook.requests()[0].flags, 1);
            QCOMPARE(hook.requests()[1].caption, QStringLiteral("信息："));
            QCOMPARE(hook.requests()[1].flags, 0);
        }
        QVERIFY(!boxShown);

        // Gone with its scope: a real box again.
        bool realBox = false;
        whenModalShown<QMessageBox>([&](QMessageBox* box) {
            realBox = true;
            // A real OK Cancel box must give 1 for Cancel, proving the hook no longer intercepts.
            box->button(QMessageBox::Cancel)->click();
        });
        QCOMPARE(services::messageBox(QStringLiteral("text"), 1), int{MessageBoxButton::Cancel});
        QVERIFY(realBox);
    }

    void fixedAnswerHook() {
        // Built from a fixed button, the hook returns that button and still records the call.
        services::ScopedMessageBoxHook hook(MessageBoxButton::Cancel);
        QCOMPARE(services::messageBox(QStringLiteral("a"), 1), int{MessageBoxButton::Cancel});
        QCOMPARE(hook.requests().size(), 1);
    }
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
