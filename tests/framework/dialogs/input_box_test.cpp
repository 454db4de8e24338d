/*
 * Drives the input box service through a real QInputDialog and through hooks. Each test that needs
 * the real dialog first arms whenModalShown, whose callback runs inside the dialog's exec() to
 * read it, type into it or close it; only then does it call inputBox, which blocks until that
 * callback ends the dialog. The answer is an optional string: a value for any acceptance, even of
 * empty text, and nothing for every way of cancelling. Hook tests check that inputBox records each
 * request and returns the hook's answer with no modal widget up.
 */
#include "framework/dialogs/input_box.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "framework/dialogs/scoped_hooks.h"
#include "modal_answer.h"

namespace services = rotafor::services;
using rotafor::services::InputKind;
using rotafor::testing::whenModalShown;

using Answer = std::optional<QString>;

namespace {

// Returns the first QLineEdit child, which in a text-mode QInputDialog is its input field.
QLineEdit* editOf(QWidget* dialog) {
    return dialog->findChild<QLineEdit*>();
}

}  // namespace

class InputBoxTest : public QObject {
    Q_OBJECT

private slots:
    void showsCaptionPromptAndSelectedInitialText() {
        QString title;
        QStringList labels;
        QString selected;
        bool editHasFocus = false;
        // All reads happen inside the callback because the dialog exists only while inputBox's
        // exec() runs; reject() then ends it so the call returns.
        whenModalShown<QInputDialog>([&](QInputDialog* dialog) {
            title = dialog->windowTitle();
            for (const QLabel* label : dialog->findChildren<QLabel*>()) {
                labels << label->text();
            }
            selected = editOf(dialog)->selectedText();
            editHasFocus = dialog->focusWidget() == editOf(dialog);
            dialog->reject();
        });
        // Argument order is prompt, caption, initial text: the second string, trailing space
        // included, becomes the window title, and the first appears among the labels.
        services::inputBox(QStringLiteral("请输入主标题"), QStringLiteral("请输入主标题 "),
                           QStringLiteral("购物有奖活动"));
        QCOMPARE(title, QStringLiteral("请输入主标题 "));
        QVERIFY(labels.contains(QStringLiteral("请输入主标题")));
        // The initial text arrives fully selected in a focused edit, so the first keystroke
        // replaces it, as the next test relies on.
        QCOMPARE(selected, QStringLiteral("购物有奖活动"));
        QVERIFY(editHasFocus);
    }

    void typingReplacesTheInitialText() {
        whenModalShown<QInputDialog>([](QInputDialog* dialog) {
            // Because the initial text is selected, keyClicks overwrites it rather than appending;
            // Return then accepts the dialog.
            QTest::keyClicks(editOf(dialog), QStringLiteral("Grand draw 2"));
            QTest::keyClick(editOf(dialog), Qt::Key_Return);
        });
        QCOMPARE(services::inputBox(QStringLiteral("p"), QStringLiteral("c"),
                                    QStringLiteral("购物有奖活动")),
                 Answer(QStringLiteral("Grand draw 2")));
    }

    void okWithoutTypingGivesTheInitialText() {
        whenModalShown<QInputDialog>([](QInputDialog* dialog) {
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("确定")) {
                    button->click();
                }
            }
        });
        // A whitespace-only initial text is returned as given, not trimmed, when OK is pressed
        // without editing.
        QCOMPARE(services::inputBox(QStringLiteral("p"), QStringLiteral("c"), QStringLiteral("　")),
                 Answer(QStringLiteral("　")));
    }

    void okWithEmptyTextGivesEmptyText() {
        whenModalShown<QInputDialog>([](QInputDialog* dialog) {
            // Delete on the fully selected text empties the edit; accepting must then give a
            // present but empty string, which a caller can tell apart from a cancel.
            QTest::keyClick(editOf(dialog), Qt::Key_Delete);
            dialog->accept();
        });
        const Answer answer =
            services::inputBox(QStringLiteral("p"), QStringLiteral("c"), QStringLiteral("old"));
        QVERIFY(answer.has_value());
        QCOMPARE(*answer, QString());
    }

    void cancelGivesNothing_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("Esc") << 0;
        QTest::newRow("Cancel button") << 1;
        QTest::newRow("close box") << 2;
    }
    void cancelGivesNothing() {
        QFETCH(int, way);
        whenModalShown<QInputDialog>([way](QInputDialog* dialog) {
            // Text is typed first so each row shows that cancelling discards an edited value too;
            // rows are 0 for Esc, 1 for the 取消 button and 2 for closing the window.
            QTest::keyClicks(editOf(dialog), QStringLiteral("typed"));
            if (way == 0) {
                QTest::keyClick(editOf(dialog), Qt::Key_Escape);
            } else if (way == 1) {
                for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                    if (button->text() == QStringLiteral("取消")) {
                        button->click();
                    }
                }
            } else {
                dialog->close();
            }
        });
        // Cancel yields an empty optional, not an empty string.
        QCOMPARE(services::inputBox(QStringLiteral("p"), QStringLiteral("c"), QString()), Answer());
    }

    void masking_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << 1 << "ab1";
        QTest::newRow("integer") << 2 << "ab1";
        QTest::newRow("decimal") << 3 << "ab1";
        QTest::newRow("password") << 4 << "***";
        QTest::newRow("below 1 is text") << 0 << "ab1";
        QTest::newRow("above 4 is password") << 9 << "***";
    }
    void masking() {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        QString displayed;
        whenModalShown<QInputDialog>([&](QInputDialog* dialog) {
            QTest::keyClicks(editOf(dialog), QStringLiteral("ab1"));
            // displayText is what the operator sees: kinds 4 and above mask the characters, while
            // integer and decimal kinds still accept and show letters.
            displayed = editOf(dialog)->displayText();
            dialog->accept();
        });
        // The answer is the typed text whatever the kind: numbers are the caller's business.
        QCOMPARE(services::inputBox(QStringLiteral("请输入密码"), QStringLiteral("请输入密码"),
                                    QString(), kind),
                 Answer(QStringLiteral("ab1")));
        QCOMPARE(displayed, shown);
    }

    void kindFromNumber_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<InputKind>("kind");
        QTest::newRow("-1") << -1 << InputKind::Text;
        QTest::newRow("0") << 0 << InputKind::Text;
        QTest::newRow("1") << 1 << InputKind::Text;
        QTest::newRow("2") << 2 << InputKind::Integer;
        QTest::newRow("3") << 3 << InputKind::Decimal;
        QTest::newRow("4") << 4 << InputKind::Password;
        QTest::newRow("5") << 5 << InputKind::Password;
    }
    void kindFromNumber() {
        QFETCH(int, number);
        QFETCH(InputKind, kind);
        // Numbers up to 1, negatives included, map to Text, and numbers from 4 upward map to
        // Password; for example -1 gives Text and 5 gives Password.
        QCOMPARE(services::inputKindFromNumber(number), kind);
    }

    void hookAnswersWithoutADialog() {
        bool dialogShown = false;
        {
            // While this hook lives, inputBox passes it an InputBoxRequest and returns its answer;
            // the lambda records whether a modal widget is up at that moment, which proves no
            // dialog is shown.
            services::ScopedInputBoxHook hook([&](const services::InputBoxRequest& request) {
                dialogShown = QApplication::activeModalWidget() != nullptr;
                return request.kind == InputKind::Password ? Answer() : Answer("answer");
            });
            QCOMPARE(services::inputBox(QStringLiteral("请输入主标题"), QStringLiteral("c"),
                                        QStringLiteral("init")),
                     Answer(QStringLiteral("answer")));
            // Kind 7 becomes Password, so this hook answers nothing for it.
            QCOMPARE(
                services::inputBox(QStringLiteral("请输入密码"), QStringLiteral("c"), QString(), 7),
                Answer());
            // Each call is recorded in order, with its fields as passed and its kind already
            // converted.
            QCOMPARE(hook.requests().size(), 2);
            QCOMPARE(hook.requests()[0].prompt, QStringLiteral("请输入主标题"));
            QCOMPARE(hook.requests()[0].caption, QStringLiteral("c"));
            QCOMPARE(hook.requests()[0].initialText, QStringLiteral("init"));
            QCOMPARE(hook.requests()[0].kind, InputKind::Text);
            QCOMPARE(hook.requests()[1].kind, InputKind::Password);
        }
        QVERIFY(!dialogShown);

        bool realDialog = false;
        // Once the hook's scope has ended, the real dialog is back; without this arming the next
        // inputBox would block.
        whenModalShown<QInputDialog>([&](QInputDialog* dialog) {
            realDialog = true;
            dialog->reject();
        });
        QCOMPARE(services::inputBox(QStringLiteral("p"), QStringLiteral("c"), QString()), Answer());
        QVERIFY(realDialog);
    }

    void fixedAnswerHook() {
        // A hook built from a fixed answer returns that answer for every call and still records
        // the request.
        services::ScopedInputBoxHook hook(std::nullopt);
        QCOMPARE(services::inputBox(QStringLiteral("p"), QStringLiteral("c"), QStringLiteral("x")),
                 Answer());
        QCOMPARE(hook.requests().size(), 1);
    }
};

QTEST_MAIN(InputBoxTest)
#include "input_box_test.moc"
