// The password in front of the prize settings and the results, and changing it.
#include "settings_ui/windows/password_gate.h"

#include <algorithm>
#include <cctype>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "framework/dialogs/scoped_hooks.h"
#include "framework/text/gbk.h"
#include "settings_ui/password.h"
#include "settings_ui/windows/fixed_window.h"
#include "settings_ui/windows/password_check.h"
#include "support/window_checks.h"
#include "window_test_support.h"

using namespace rotafor;
using rotafor::testing::DataFolder;
using rotafor::testing::kFixturePassword;
using rotafor::testing::messageTexts;
using rotafor::testing::ScopedWindowAnswer;

namespace {

// Object names of the three windows, which ScopedWindowAnswer matches to act on a window as it
// opens and anyWindowNamed checks to find one left open.
const QString kPrizeWindow = QStringLiteral("设置");
const QString kResultsWindow = QStringLiteral("中奖结果");
const QString kPasswordWindow = QStringLiteral("密码设置！");
const QString kNoPassword = QStringLiteral("<none>");  // no "password" key at all
const QString kFixture = QStringLiteral("<fixture>");  // the fixture's settings file

// A data folder whose stored password is `password`, or as `kNoPassword` / `kFixture` say.
void storePassword(const DataFolder& folder, const QString& password) {
    if (password == kFixture) {
        folder.copyFixture(QStringLiteral("config.a"));
    } else if (password != kNoPassword) {
        // writeStoredPassword gives a false-testing result on success, which is why the check is
        // negated here and in the tests below.
        QVERIFY(!folder.store().writeStoredPassword(password::toStored(password.toStdString())));
    }
}

// The password, prize settings and results windows all give their text field this object name, so
// one lookup serves every window in these tests.
QLineEdit* entryOf(QWidget& window) {
    return window.findChild<QLineEdit*>(QStringLiteral("编辑框1"));
}

QPushButton* buttonOf(QWidget& window, const char* name) {
    return window.findChild<QPushButton*>(QString::fromUtf8(name));
}

// Looks through every top-level widget, so a test can tell whether a window it expected to close
// is still around after the gate returns.
bool anyWindowNamed(const QString& name) {
    const auto windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [&](QWidget* window) { return window->objectName() == name; });
}

// The scrambled form of `password` with the letters after the salt in lower case: it reads
// back as the same password, but the scrambler never writes it, so a rewrite shows.
std::string lowerCaseStored(const QString& password) {
    std::string stored = password::toStored(password.toStdString());
    // Starting at index 2 leaves the two salt characters as they are; every later character is
    // lowered, so the string differs from what toStored writes while fromStored still gives back
    // the password.
    for (size_t i = 2; i < stored.size(); ++i) {
        // The unsigned char cast keeps tolower defined for byte values above 127, such as GBK
        // bytes.
        stored[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(stored[i])));
    }
    return stored;
}

}  // namespace

// Drives PasswordWindow, openResultsGate and openPrizeSettingsGate with message and input boxes
// hooked and each opening window answered by a ScopedWindowAnswer callback, so the tests run
// without anyone clicking.
class PasswordGateTest : public QObject {
    Q_OBJECT

private slots:
    // The fixture's password was scrambled with this key.
    void initTestCase() { qputenv("ROTAFOR_SCRAMBLER_KEY", "qelvodin"); }

    // Each row gives the stored password, or kNoPassword or kFixture, then the typed entry and
    // whether the prize settings window should open; with none set only an empty entry opens it,
    // and case counts.
    void enterSettingsOpensThePrizeSettingsOnlyForThePassword_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("opens");

        QTest::newRow("none set, empty entry") << kNoPassword << QString() << true;
        QTest::newRow("none set, an entry") << kNoPassword << QStringLiteral("abc") << false;
        QTest::newRow("abc") << QStringLiteral("abc") << QStringLiteral("abc") << true;
        QTest::newRow("case counts") << QStringLiteral("abc") << QStringLiteral("ABC") << false;
        QTest::newRow("Chinese") << QStringLiteral("新年好") << QStringLiteral("新年好") << true;
        QTest::newRow("fixture") << kFixture << kFixturePassword << true;
        // Kept as the GBK bytes, where a character GBK lacks is a question mark.
        QTest::newRow("character outside GBK")
            << QStringLiteral("a\U0001F600") << QStringLiteral("a\U0001F600") << true;
        // An empty entry must not pass once a password is stored.
        QTest::newRow("fixture, empty entry") << kFixture << QString() << false;
    }
    void enterSettingsOpensThePrizeSettingsOnlyForThePassword() {
        QFETCH(QString, password);
        QFETCH(QString, entry);
        QFETCH(bool, opens);
        DataFolder folder;
        storePassword(folder, password);
        // The hook collects each message box request so the test can read the texts back through
        // messages.requests() and messageTexts.
        services::ScopedMessageBoxHook messages;
        PasswordWindow window(folder.store(), {}, {});
        QWidget* settingsParent = nullptr;
        // Runs when the prize settings window opens: it records the parent and rejects the window,
        // so its modal run ends and control comes back to the click.
        ScopedWindowAnswer prizeWindow(kPrizeWindow, [&](QDialog& settingsWindow) {
            settingsParent = settingsWindow.parentWidget();
            settingsWindow.reject();
        });
        window.show();
        entryOf(window)->setText(entry);

        QTest::mouseClick(buttonOf(window, "按钮_登陆"), Qt::LeftButton);

        // A match opens the settings window exactly once; a mismatch opens it never.
        QCOMPARE(prizeWindow.openings(), opens ? 1 : 0);
        if (opens) {
            // On success the settings window is parented to the password window, no message
            // appears, and the password window is hidden.
            QCOMPARE(settingsParent, &window);
            QVERIFY(messages.requests().isEmpty());
            QVERIFY(!window.isVisible());
        } else {
            // On a mismatch exactly one message appears, the window stays visible and the typed
            // entry is left as it was.
            QCOMPARE(messageTexts(messages),
                     QStringList{QStringLiteral("密码不正确！请重新输入。")});
            QVERIFY(window.isVisible());
            QCOMPARE(entryOf(window)->text(), entry);
        }
    }

    // After a wrong password the operator types again at once: the field has the focus and
    // its text is selected, so typing replaces it.
    void aWrongPasswordLeavesTheFieldReadyToRetype() {
        DataFolder folder;
        storePassword(folder, QStringLiteral("xyz"));
        services::ScopedMessageBoxHook messages;
        PasswordWindow window(folder.store(), {}, {});
        window.show();
        // Focus checks only work in an active window, so the test waits up to 2000 ms for
        // activation before acting.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window, 2000));
        entryOf(window)->setText(QStringLiteral("abc"));
        // Focus starts on the button, so focus found on the field afterwards can only come from
        // the wrong-password handling.
        buttonOf(window, "按钮_登陆")->setFocus();

        QTest::mouseClick(buttonOf(window, "按钮_登陆"), Qt::LeftButton);

        QCOMPARE(messages.requests().size(), 1);
        // Polls for up to 2000 ms, since focus may move only after the click and its message box
        // have been handled.
        QTRY_VERIFY_WITH_TIMEOUT(entryOf(window)->hasFocus(), 2000);
        QCOMPARE(entryOf(window)->selectedText(), QStringLiteral("abc"));
        // Typing over the selected abc replaces it, which leaves xy.
        QTest::keyClicks(entryOf(window), QStringLiteral("xy"));
        QCOMPARE(entryOf(window)->text(), QStringLiteral("xy"));
    }

    void escClosesThePasswordWindow() {
        DataFolder folder;
        services::ScopedMessageBoxHook messages;
        PasswordWindow window(folder.store(), {}, {});
        window.show();
        entryOf(window)->setFocus();
        // Esc in the field closes the dialog as a rejection and raises no message box.
        QTest::keyClick(entryOf(window), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QVERIFY(messages.requests().isEmpty());
    }

    // Enter in the field does what a click on 进入设置 does.
    void enterInTheFieldActsAsEnterSettings_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("opens");
        // The stored password is xyz, so xy fails and exactly one message is expected.
        QTest::newRow("right password") << QStringLiteral("xyz") << true;
        QTest::newRow("wrong password") << QStringLiteral("xy") << false;
    }
    void enterInTheFieldActsAsEnterSettings() {
        QFETCH(QString, entry);
        QFETCH(bool, opens);
        DataFolder folder;
        storePassword(folder, QStringLiteral("xyz"));
        services::ScopedMessageBoxHook messages;
        PasswordWindow window(folder.store(), {}, {});
        ScopedWindowAnswer prizeWindow(kPrizeWindow,
                                       [](QDialog& settingsWindow) { settingsWindow.reject(); });
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window, 2000));
        entryOf(window)->setFocus();
        entryOf(window)->setText(entry);

        QTest::keyClick(entryOf(window), Qt::Key_Return);

        QCOMPARE(prizeWindow.openings(), opens ? 1 : 0);
        // On a match no message appears and the window hides; on a mismatch one message appears
        // and the window stays visible.
        QCOMPARE(messages.requests().size(), opens ? 0 : 1);
        QCOMPARE(window.isVisible(), !opens);
    }

    // The modal windows have a close box but no minimise or maximise box, and stand in the
    // middle of the screen, not of the window that opened them.
    void theWindowsAreFixedAndCentredOnTheScreen() {
        DataFolder folder;
        QWidget owner;
        // The owner sits at the screen's corner at 300 by 200, so centring on the owner would give
        // a different position from centring on the screen.
        owner.setGeometry(0, 0, 300, 200);
        PasswordWindow window(folder.store(), {}, {}, &owner);
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        const QRect screen = window.screen()->geometry();
        // The outer size adds kFixedFrameExtent to the client size; for example, a 1920 by 1080
        // screen at the origin with a 400 by 300 outer size expects the position (760, 390).
        const QSize outer = window.size() + kFixedFrameExtent;
        QCOMPARE(window.pos(), QPoint(screen.x() + (screen.width() - outer.width()) / 2,
                                      screen.y() + (screen.height() - outer.height()) / 2));
    }

    // Each row gives the stored password, the entry typed, whether the new-password box is
    // cancelled, the text it returns, the single expected message, the password stored afterwards
    // and whether the window stays open.
    void changePassword_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("cancel");  // the new-password box
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("passwordAfter");
        QTest::addColumn<bool>("staysOpen");

        const QString abc = QStringLiteral("abc");
        const QString success = QStringLiteral("设置成功！请牢记您的密码！");
        const QString none = QStringLiteral("您没有设置任何密码！");
        // With none set an empty entry counts as the old password, so the fixture password gets
        // stored and the window closes.
        QTest::newRow("first password") << kNoPassword << QString() << false << kFixturePassword
                                        << success << kFixturePassword << false;
        // Cancelling the box keeps abc, still reports success and closes the window.
        QTest::newRow("cancel keeps the old one")
            << abc << abc << true << QString() << success << abc << false;
        // An empty new password leaves an empty one stored, shows the no-password message and
        // keeps the window open.
        QTest::newRow("new empty password")
            << abc << abc << false << QString() << none << QString() << true;
        QTest::newRow("cancel with none set")
            << kNoPassword << QString() << true << QString() << none << QString() << true;
    }
    void changePassword() {
        QFETCH(QString, password);
        QFETCH(QString, entry);
        QFETCH(bool, cancel);
        QFETCH(QString, newPassword);
        QFETCH(QString, message);
        QFETCH(QString, passwordAfter);
        QFETCH(bool, staysOpen);
        DataFolder folder;
        const settings::SettingsStore store = folder.store();
        // The old password is written in its lowered form, so any rewrite, even of the same
        // password after a cancel, changes the stored string and the storedAfter check below can
        // see it.
        const std::string storedBefore =
            password == kNoPassword ? std::string() : lowerCaseStored(password);
        if (!storedBefore.empty()) {
            QVERIFY(!store.writeStoredPassword(storedBefore));
            // Confirms that fromStored still reads the lowered form as the same password before
            // the test relies on it.
            QCOMPARE(QString::fromStdString(password::fromStored(storedBefore)), password);
        }
        services::ScopedMessageBoxHook messages;
        // An empty optional makes the input hook answer as a cancel; otherwise it answers with
        // newPassword.
        services::ScopedInputBoxHook input(cancel ? std::nullopt
                                                  : std::optional<QString>(newPassword));
        PasswordWindow window(store, {}, {});
        // Rejects the prize window should it open, which the test requires never to happen during
        // a change.
        ScopedWindowAnswer prizeWindow(kPrizeWindow, [](QDialog& dialog) { dialog.reject(); });
        window.show();
        entryOf(window)->setText(entry);

        QTest::mouseClick(buttonOf(window, "按钮_修改密码"), Qt::LeftButton);

        QCOMPARE(input.requests().size(), 1);
        QCOMPARE(input.requests()[0].prompt, QStringLiteral("请输入密码"));
        QCOMPARE(input.requests()[0].caption, QStringLiteral("请输入密码"));
        QCOMPARE(input.requests()[0].initialText, QString());
        QCOMPARE(input.requests()[0].kind, services::InputKind::Text);
        QCOMPARE(messageTexts(messages), QStringList{message});
        QCOMPARE(messages.requests()[0].flags, 0);
        const std::string storedAfter = store.storedPassword();
        QVERIFY(storedAfter != storedBefore);
        // The stored form is two leading characters plus two per GBK byte, so abc gives 2 + 2 × 3
        // = 8 and an empty password gives 2.
        QCOMPARE(storedAfter.size(), 2 + 2 * text::utf8ToGbk(passwordAfter.toStdString()).size());
        QCOMPARE(QString::fromStdString(password::fromStored(storedAfter)), passwordAfter);
        QCOMPARE(window.isVisible(), staysOpen);
        QCOMPARE(prizeWindow.openings(), 0);
    }

    void changeNeedsTheOldPasswordInTheBox() {
        DataFolder folder;
        storePassword(folder, kFixture);
        const std::string storedBefore = folder.store().storedPassword();
        services::ScopedMessageBoxHook messages;
        // The hook would answer new, but the input box must never be asked for because the entry
        // is wrong.
        services::ScopedInputBoxHook input(QStringLiteral("new"));
        PasswordWindow window(folder.store(), {}, {});
        window.show();
        // This entry does not match the fixture password, so the change stops before any input
        // box.
        entryOf(window)->setText(QStringLiteral("春节快乐ABC"));

        buttonOf(window, "按钮_修改密码")->click();

        QCOMPARE(messageTexts(messages),
                 QStringList{QStringLiteral("请在密码框输入原始密码后再修改！")});
        QVERIFY(input.requests().isEmpty());
        // The refused change leaves the stored string exactly as it was.
        QCOMPARE(folder.store().storedPassword(), storedBefore);
        QVERIFY(window.isVisible());
    }

    // GBK has no emoji: storing one would keep "?", which "?" would then open.
    void aPasswordGbkCannotHoldIsRefused_data() {
        QTest::addColumn<QString>("newPassword");
        QTest::newRow("emoji") << QStringLiteral("ab\U0001F600");
        QTest::newRow("only emoji") << QStringLiteral("\U0001F389\U0001F389");
        QTest::newRow("Hangul") << QStringLiteral("\uD55C\uAE00");
    }
    void aPasswordGbkCannotHoldIsRefused() {
        QFETCH(QString, newPassword);
        DataFolder folder;
        storePassword(folder, QStringLiteral("abc"));
        const std::string storedBefore = folder.store().storedPassword();
        services::ScopedMessageBoxHook messages;
        services::ScopedInputBoxHook input(newPassword);
        PasswordWindow window(folder.store(), {}, {});
        window.show();
        entryOf(window)->setText(QStringLiteral("abc"));

        buttonOf(window, "按钮_修改密码")->click();

        QCOMPARE(messages.requests().size(), 1);
        QVERIFY2(messages.requests()[0].text.contains(QStringLiteral("原密码仍然有效")),
                 qPrintable(messages.requests()[0].text));
        QCOMPARE(folder.store().storedPassword(), storedBefore);
        QVERIFY(window.isVisible());
        // Fills the field with one question mark per UTF-16 unit, four for ab plus the emoji,
        // which must not match, so the refused password was not stored in a lossy form either.
        entryOf(window)->setText(QString(newPassword.size(), QLatin1Char('?')));
        QVERIFY(!isStoredPassword(folder.store(), entryOf(window)->text()));
    }

    // The folder disappears while the new password is being typed.
    void aChangeThatCannotBeStoredKeepsTheOldPassword() {
        DataFolder folder;
        const QString data = folder.filePath(QStringLiteral("data"));
        const QString away = folder.filePath(QStringLiteral("away"));
        QVERIFY(QDir().mkdir(data));
        // The store points at a subfolder so the test can rename that folder away partway through
        // a change.
        const settings::SettingsStore store(data.toStdString());
        QVERIFY(!store.writeStoredPassword(lowerCaseStored(QStringLiteral("abc"))));
        const std::string storedBefore = store.storedPassword();
        services::ScopedMessageBoxHook messages;
        // The input hook moves the data folder away before answering xyz, so the write that
        // follows has no folder to write into.
        services::ScopedInputBoxHook input([&](const services::InputBoxRequest&) {
            QDir().rename(data, away);
            return std::optional<QString>(QStringLiteral("xyz"));
        });
        PasswordWindow window(store, {}, {});
        window.show();
        entryOf(window)->setText(QStringLiteral("abc"));

        buttonOf(window, "按钮_修改密码")->click();

        QCOMPARE(messages.requests().size(), 1);
        // An empty problem string means the message carried the expected wording; anything else is
        // printed as the reason for the failure.
        const QString problem =
            testing::writeFailureProblem(messages.requests()[0], QStringLiteral("密码未能保存"),
                                         QStringLiteral("数据文件夹不存在"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(window.isVisible());
        // The folder is moved back before reading, so the old stored password can be compared.
        QVERIFY(QDir().rename(away, data));
        QCOMPARE(store.storedPassword(), storedBefore);
    }

    void theResultsGateAsksOnce_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QStringList>("messages");

        const QStringList wrong{QStringLiteral("密码不正确！")};
        QTest::newRow("none set, empty entry")
            << kNoPassword << false << QString() << true << QStringList();
        QTest::newRow("fixture") << kFixture << false << kFixturePassword << true << QStringList();
        // Case counts at this gate too, so this entry is refused with the short wrong-password
        // message.
        QTest::newRow("fixture, wrong case")
            << kFixture << false << QStringLiteral("春节快乐ABC") << false << wrong;
        QTest::newRow("fixture, empty entry") << kFixture << false << QString() << false << wrong;
        // Cancelling the input box opens nothing and shows no message at all.
        QTest::newRow("cancelled") << kFixture << true << QString() << false << QStringList();
    }
    void theResultsGateAsksOnce() {
        QFETCH(QString, password);
        QFETCH(bool, cancel);
        QFETCH(QString, entry);
        QFETCH(bool, opens);
        QFETCH(QStringList, messages);
        DataFolder folder;
        storePassword(folder, password);
        // The results fixture gives the results window its data, whose field then reads 1 when the
        // window opens.
        folder.copyFixture(QStringLiteral("jieguo.a"));
        services::ScopedMessageBoxHook messageBoxes;
        services::ScopedInputBoxHook input(cancel ? std::nullopt : std::optional<QString>(entry));
        // The stage stands in for the calling window; the results window must be modal over it.
        QWidget stage;
        stage.show();
        bool modalOverStage = false;
        QString firstCount;
        ScopedWindowAnswer results(kResultsWindow, [&](QDialog& window) {
            modalOverStage =
                QApplication::activeModalWidget() == &window && window.parentWidget() == &stage;
            firstCount = entryOf(window)->text();
            // Closes the results window with Esc; stuck() must be zero afterwards, which shows the
            // key closed it.
            QTest::keyClick(&window, Qt::Key_Escape);
        });

        // The gate asks once for the password in password mode through the input hook and opens
        // the results window only on a match.
        openResultsGate(&stage, folder.store(), {});

        QVERIFY2(results.stuck() == 0, "the results window did not close on Esc");
        QCOMPARE(input.requests().size(), 1);
        QCOMPARE(input.requests()[0].prompt,
                 QStringLiteral("请输入密码（这里密码与奖项设置是同一个密码，初始密码为空！）"));
        QCOMPARE(input.requests()[0].caption, QStringLiteral("请输入密码"));
        QCOMPARE(input.requests()[0].initialText, QString());
        QCOMPARE(input.requests()[0].kind, services::InputKind::Password);
        QCOMPARE(results.openings(), opens ? 1 : 0);
        QCOMPARE(modalOverStage, opens);
        QCOMPARE(firstCount, opens ? QStringLiteral("1") : QString());
        QCOMPARE(messageTexts(messageBoxes), messages);
        QVERIFY(!anyWindowNamed(kResultsWindow));
    }

    // The whole way through the gate with the windows modal as the stage opens them.
    void thePrizeGateOpensBothWindowsModally() {
        DataFolder folder;
        storePassword(folder, kFixture);
        services::ScopedMessageBoxHook messages;
        QWidget stage;
        stage.show();
        QList<draw::PrizeTable> tables;
        bool passwordModalOverStage = false;
        bool settingsModalOverPassword = false;
        // Sets the first prize field to 5 and presses 按钮1, which saves the table, reports 设置成功！
        // and ends the window.
        ScopedWindowAnswer prizeWindow(kPrizeWindow, [&](QDialog& window) {
            settingsModalOverPassword = QApplication::activeModalWidget() == &window &&
                                        window.parentWidget()->objectName() == kPasswordWindow;
            entryOf(window)->setText(QStringLiteral("5"));
            buttonOf(window, "按钮1")->click();
        });
        // Tries abc first, which gives one wrong-password message, then the fixture password,
        // whose click opens the prize window nested inside this callback.
        ScopedWindowAnswer gate(kPasswordWindow, [&](QDialog& window) {
            passwordModalOverStage =
                QApplication::activeModalWidget() == &window && window.parentWidget() == &stage;
            QTest::keyClicks(entryOf(window), QStringLiteral("abc"));
            QTest::mouseClick(buttonOf(window, "按钮_登陆"), Qt::LeftButton);
            entryOf(window)->setText(kFixturePassword);
            QTest::mouseClick(buttonOf(window, "按钮_登陆"), Qt::LeftButton);
        });

        // Collects every prize table the settings window hands back, so the test can count and
        // compare them.
        openPrizeSettingsGate(&stage, folder.store(), testing::samplePictures(),
                              [&](const draw::PrizeTable& table) { tables << table; });

        QVERIFY2(gate.stuck() == 0, "the password window did not close after the password");
        QVERIFY2(prizeWindow.stuck() == 0, "the prize settings window did not close");
        QCOMPARE(gate.openings(), 1);
        QCOMPARE(prizeWindow.openings(), 1);
        QVERIFY(passwordModalOverStage);
        QVERIFY(settingsModalOverPassword);
        QCOMPARE(messageTexts(messages), (QStringList{QStringLiteral("密码不正确！请重新输入。"),
                                                      QStringLiteral("设置成功！")}));
        QCOMPARE(tables.size(), 1);
        // The first value is the 5 typed into the field; the rest are the values the window held
        // unchanged.
        QCOMPARE(tables[0], (draw::PrizeTable{5, 2, 5, 10, 20, 30, 50, 100}));
        // The save also writes 5 to the store under the first prize number key.
        QCOMPARE(folder.store().read(settings::keys::kPrizeNumbers[0]), std::string("5"));
        QVERIFY(!anyWindowNamed(kPrizeWindow));
        QVERIFY(!anyWindowNamed(kPasswordWindow));
    }
};

// QTEST_MAIN builds the application object and runs each private slot as a test, with every _data
// slot supplying the rows for its test.
QTEST_MAIN(PasswordGateTest)
#include "password_gate_test.moc"
